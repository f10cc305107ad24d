#pragma once
// endMainControl: the ending screen of "endscene". It reads what the last level delivered from the
// session, opens the window, lets the character at the window blow its horn twice, parades one
// dinosaur of the island for every dinosaur rescued, awards one to three stars and goes back to
// "title". The island's best result so far is kept in the settings store ("BestStars_ex1" ...
// "BestStars_ex6"), raised only, so the island select can show it after a restart.
#include "engine/animation/animator.hpp"
#include "engine/animation/skeleton_animation.hpp"
#include "engine/core/engine.hpp"
#include "engine/render/sprite_renderer.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace sky {
class SettingsStore;
}

class endMainControl : public sky::Component {
public:
    /// Dinosaurs rescued in the level just played (from the session when the screen is created).
    std::int32_t saveCount = 0;
    /// Which island's dinosaur to show, 0 to 5 (from the session).
    std::int32_t dragonIndex = 0;
    /// The three stars; they grow to 1.4 and settle at 1 as they are awarded.
    sky::Ref<sky::SpriteRenderer> starLeft, starCenter, starRight;
    /// The places where the rescued dinosaurs appear, in order; each rises to local y -1.
    std::vector<sky::Ref<sky::GameObject>> showPosition;
    /// One dinosaur template per island index.
    std::vector<sky::TemplateRef> dragonPrefabs;
    /// Per island index, the dinosaur's local position on its place.
    std::vector<sky::Vec3> repairPos;
    /// Time unit of the star animation, seconds.
    float starChangeTime = 0.5f;
    /// The window; the trigger "openWindow" opens it.
    sky::Ref<sky::Animator> windowAnima;
    /// The character at the window ("1blow", "2breathe").
    sky::Ref<sky::SkeletonAnimation> sa;
    /// Horn sounds, picked at random.
    std::vector<std::string> hornList{"horn1", "horn2", "horn3"};
    /// Horns blown so far.
    std::int32_t playCount = 0;

    /// Stars for a count of rescued dinosaurs: fewer than 5 (none included) one, 5 to 7 two, 8 or
    /// more three.
    static int StarsFor(std::int32_t rescued);
    /// The settings key of an island's best stars, island 1 to 6: "BestStars_ex1".
    static std::string BestStarsKey(int island);
    /// Writes `stars` as the island's best when it beats what is stored, and saves the store at once
    /// (a phone may end a game on the title screen without a word). False, with an error, for an
    /// island outside 1 to 6 or stars outside 1 to 3; false when nothing had to change.
    static bool RecordBestStars(sky::SettingsStore& store, int island, int stars);

    static void Reflect(sky::FieldList<endMainControl>& f);

    void Awake() override;
    void Start() override;

    /// Window, character and horns, then the parade.
    sky::Routine opening();
    /// Two horns after a piano chord.
    sky::Routine playAudio();
    /// One dinosaur per rescued one, place by place, then the stars.
    sky::Routine dragonShow();
    /// The stars by the count, then back to "title".
    sky::Routine endAnimation();

    /// Drawing order of the first five dinosaurs, and of the sixth on (they stand in front).
    static constexpr int kFrontRowOrder = 48;
    static constexpr int kBackRowOrder = 68;

private:
    sky::GameObject* ShowDinosaur(sky::GameObject& place, int number);
    sky::Routine StarPop(sky::Ref<sky::SpriteRenderer> star);
    void BackToTitle();
    void RecordBest();
};
