#pragma once
// Easing curves on a normalised time t in [0, 1]. A tween computes how far through it is and passes
// that through one of these; the curve decides how the value gets from start to end.
//
// Every curve gives exactly 0 at t = 0 and exactly 1 at t = 1. Back and elastic overshoot on the
// way (values below 0 or above 1), so a tween must not clamp what comes out.
#include "engine/core/reflect.hpp"

namespace sky {

enum class Ease {
    Linear,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InSine, OutSine, InOutSine,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

/// What a tween that names no easing uses.
inline constexpr Ease kDefaultEase = Ease::OutExpo;

/// The eased value of `t`; t outside [0, 1] is clamped first.
float Evaluate(Ease ease, float t);

/// The name data files use ("outQuad", "linear"), or "" for a value outside the enum.
const char* EaseName(Ease ease);

// Data files name easings by the same words as EaseName.
SKY_ENUM(Ease, {"linear", 0},
         {"inQuad", 1}, {"outQuad", 2}, {"inOutQuad", 3},
         {"inCubic", 4}, {"outCubic", 5}, {"inOutCubic", 6},
         {"inQuart", 7}, {"outQuart", 8}, {"inOutQuart", 9},
         {"inQuint", 10}, {"outQuint", 11}, {"inOutQuint", 12},
         {"inSine", 13}, {"outSine", 14}, {"inOutSine", 15},
         {"inExpo", 16}, {"outExpo", 17}, {"inOutExpo", 18},
         {"inCirc", 19}, {"outCirc", 20}, {"inOutCirc", 21},
         {"inBack", 22}, {"outBack", 23}, {"inOutBack", 24},
         {"inElastic", 25}, {"outElastic", 26}, {"inOutElastic", 27},
         {"inBounce", 28}, {"outBounce", 29}, {"inOutBounce", 30})

} // namespace sky
