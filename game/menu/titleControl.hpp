#pragma once
// titleControl: the title screen. A landscape scrolls by for as long as the screen is up: the
// camera rides on `moveTarget` past a ring of backgrounds, each placed just ahead of the one on
// screen when the view's right edge reaches the one before, while the two sky layers blend towards
// the colours of the background that comes next. The game's title picture drops in shortly after
// the screen opens, in Chinese or in English by the device language.
//
// The scene needs a perspective main camera at a negative z looking along +z, riding on
// `moveTarget` (the view's corner is worked out from its field of view and its z).
#include "engine/core/engine.hpp"
#include "engine/render/camera.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace sky {
class SpriteRenderer;
}

class titleControl : public sky::Component {
public:
    /// Horizontal speed of `moveTarget`, units per second.
    float moveSpeed = 1;
    /// Rate (per second) at which the sky layers' colours move towards the next background's.
    float colorSpeed = 0.1f;
    /// The group that scrolls (it carries the camera).
    sky::Ref<sky::GameObject> moveTarget;
    /// The backgrounds, used in turn.
    std::vector<sky::Ref<sky::GameObject>> bgList;
    /// Per background, the colours of the front and the back sky layer.
    std::vector<sky::Color> bgFrontColor, bgBehindColor;
    sky::Ref<sky::SpriteRenderer> frontRenderer, behindRenderer;
    /// Per background, the x distance at which the following background is placed.
    std::vector<float> bgInterval;
    /// The title picture in Chinese and in English.
    sky::Ref<sky::GameObject> chineseTitle, englishTitle;
    /// Seconds before the title picture drops in.
    float deplayTime = 0.2f;

    /// The main camera and its object, and its z position; set when the screen is created.
    sky::Ref<sky::Camera> mCam;
    sky::Ref<sky::GameObject> tx;
    float distance = 0;
    /// The background on screen and the one that follows it.
    std::int32_t curNum = 0, nextNum = 0;

    static void Reflect(sky::FieldList<titleControl>& f);

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

    /// The corners of the camera's view at `distance`, the first being the one the backgrounds are
    /// checked against (the right edge of the view in the play plane).
    std::array<sky::Vec3, 4> GetCorners(float distance) const;
    /// Whether the scene's lists agree (a background's colours and interval for every background);
    /// false after the fault has been logged, and then nothing scrolls.
    bool Ready() const { return ready_; }

private:
    bool CheckLists();
    /// Places background `index` at the x of background `after` plus its interval.
    void PlaceAfter(int index, int after);
    int Following(int index) const { return index + 1 < static_cast<int>(bgList.size()) ? index + 1 : 0; }
    sky::Routine deplayTitle();
    bool ready_ = false;
};
