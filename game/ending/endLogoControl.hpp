#pragma once
// endLogoControl: a star display that runs by itself, for a screen that celebrates without a
// result to count: the mask dims the background, the group grows into view, the character blows
// its horn and all three stars pop in turn while sparkles fly off each of them. It plays no sound,
// counts nothing and never leaves its scene.
#include "engine/animation/skeleton_animation.hpp"
#include "engine/core/engine.hpp"
#include "engine/render/sprite_renderer.hpp"

#include <vector>

class endLogoControl : public sky::Component {
public:
    /// The dimming mask: it fades to its own colour at alpha 0.6.
    sky::Ref<sky::SpriteRenderer> zhezhao;
    /// The character ("1blow", looping).
    sky::Ref<sky::SkeletonAnimation> dragonAnimation_;
    sky::Ref<sky::SpriteRenderer> starLeft, starCenter, starRight;
    /// Sparkles of each star, switched off until they fly.
    std::vector<sky::Ref<sky::GameObject>> smallLightStarLeft, smallLightStarCenter, smallLightStarRight;
    /// The group that grows into view (to scale 1).
    sky::Ref<sky::GameObject> allTarget;
    /// An effect switched on with the character.
    sky::Ref<sky::GameObject> par;
    /// Time unit of the stars and sparkles, seconds.
    float starChangeTime = 0.5f;

    /// Sideways offset of the first sparkle of a star, and the step to the next one.
    static constexpr float kFirstSparkleOffset = -1.5f;
    static constexpr float kSparkleStep = 1.5f;
    /// Flight time of one sparkle, seconds.
    static constexpr float kSparkleFlight = 2;

    static void Reflect(sky::FieldList<endLogoControl>& f);

    void Start() override;

    sky::Routine show();
    sky::Routine stars();
    sky::Routine sparkles();
    /// One sparkle's flight: up by 0.5 and sideways by `offsetX` over `flightTime`, then it falls
    /// away and fades.
    sky::Routine jumpTarget(sky::Ref<sky::GameObject> sparkle, float offsetX, float flightTime);

private:
    sky::Routine StarPop(sky::Ref<sky::SpriteRenderer> star);
    void Fly(const std::vector<sky::Ref<sky::GameObject>>& list);
};
