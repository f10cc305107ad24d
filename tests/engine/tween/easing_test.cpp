// Easing curves: the value of every curve at the start, middle and end, and the symmetries that tie
// the in, out and in-out forms of a family together (a slip in one formula breaks one of them).
#include "engine/tween/easing.hpp"
#include "engine/tween/spline_path.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace sky;

namespace {

struct Family {
    const char* name;
    Ease in, out, inOut;
    float inHalf, outHalf; // worked out by hand from each curve's formula
    bool squeezed = true;  // the in-out curve is made of the in and out curves themselves
};

// In-out curves are 0.5 at the middle for every family.
const Family kFamilies[] = {
    {"quad", Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, 0.25f, 0.75f},
    {"cubic", Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, 0.125f, 0.875f},
    {"quart", Ease::InQuart, Ease::OutQuart, Ease::InOutQuart, 0.0625f, 0.9375f},
    {"quint", Ease::InQuint, Ease::OutQuint, Ease::InOutQuint, 0.03125f, 0.96875f},
    {"sine", Ease::InSine, Ease::OutSine, Ease::InOutSine, 1 - std::sqrt(0.5f), std::sqrt(0.5f)},
    {"expo", Ease::InExpo, Ease::OutExpo, Ease::InOutExpo, 0.03125f, 0.96875f},
    {"circ", Ease::InCirc, Ease::OutCirc, Ease::InOutCirc, 1 - std::sqrt(0.75f), std::sqrt(0.75f)},
    // 2.70158 / 8 - 1.70158 / 4: the back curve dips below 0 before it sets off.
    {"back", Ease::InBack, Ease::OutBack, Ease::InOutBack, -0.0876975f, 1.0876975f, false},
    // -2^-5 * sin(-5.75 * 2pi/3) = -1/64.
    {"elastic", Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, -0.015625f, 1.015625f, false},
    // 7.5625 * (0.5 - 1.5/2.75)^2 + 0.75 for the out curve.
    {"bounce", Ease::InBounce, Ease::OutBounce, Ease::InOutBounce, 0.234375f, 0.765625f},
};

TEST(Easing, EveryCurveAtStartMiddleAndEnd) {
    EXPECT_EQ(Evaluate(Ease::Linear, 0), 0);
    EXPECT_FLOAT_EQ(Evaluate(Ease::Linear, 0.5f), 0.5f);
    EXPECT_EQ(Evaluate(Ease::Linear, 1), 1);
    for (const Family& f : kFamilies) {
        SCOPED_TRACE(f.name);
        for (Ease e : {f.in, f.out, f.inOut}) {
            EXPECT_EQ(Evaluate(e, 0), 0) << EaseName(e);
            EXPECT_EQ(Evaluate(e, 1), 1) << EaseName(e);
        }
        EXPECT_NEAR(Evaluate(f.in, 0.5f), f.inHalf, 1e-5f);
        EXPECT_NEAR(Evaluate(f.out, 0.5f), f.outHalf, 1e-5f);
        EXPECT_NEAR(Evaluate(f.inOut, 0.5f), 0.5f, 1e-5f);
    }
}

TEST(Easing, InIsOutTurnedRoundAndInOutIsSymmetric) {
    for (const Family& f : kFamilies) {
        SCOPED_TRACE(f.name);
        for (float t = 0.05f; t < 1; t += 0.1f) {
            EXPECT_NEAR(Evaluate(f.in, t), 1 - Evaluate(f.out, 1 - t), 2e-5f) << "t=" << t;
            EXPECT_NEAR(Evaluate(f.inOut, t), 1 - Evaluate(f.inOut, 1 - t), 2e-5f) << "t=" << t;
            // The first half of an in-out curve is its in curve, squeezed into half the time.
            if (f.squeezed && t < 0.5f) EXPECT_NEAR(Evaluate(f.inOut, t), Evaluate(f.in, 2 * t) / 2, 2e-5f) << "t=" << t;
        }
    }
}

TEST(Easing, TimeOutsideTheTweenIsClampedAndNamesReadBack) {
    EXPECT_EQ(Evaluate(Ease::OutBack, -1), 0);
    EXPECT_EQ(Evaluate(Ease::InBack, 2), 1);
    EXPECT_STREQ(EaseName(Ease::OutExpo), "outExpo");
    EXPECT_STREQ(EaseName(Ease::InOutBounce), "inOutBounce");
    EXPECT_EQ(kDefaultEase, Ease::OutExpo);
}

// ---- the curve through a path's points --------------------------------------------------------------

TEST(SplinePath, PassesThroughEveryPointInOrderAtAnEvenSpeed) {
    std::vector<Vec3> pts{{0, 0, 0}, {2, 3, 0}, {5, 3, 0}, {6, -1, 0}, {10, 0, 0}};
    SplinePath path(pts);
    float last = -1;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        float f = path.FractionOfPoint(i);
        EXPECT_GT(f, last) << "point " << i << " comes after the one before";
        last = f;
        Vec3 at = path.At(f);
        EXPECT_NEAR(glm::length(at - pts[i]), 0, 1e-4f) << "point " << i;
    }
    EXPECT_EQ(path.FractionOfPoint(0), 0);
    EXPECT_EQ(path.FractionOfPoint(pts.size() - 1), 1);

    // Equal steps of fraction cover equal lengths of curve, however unevenly the points are spaced.
    const int steps = 200;
    float step = path.Length() / steps;
    Vec3 prev = path.At(0);
    for (int k = 1; k <= steps; ++k) {
        Vec3 p = path.At(static_cast<float>(k) / steps);
        EXPECT_NEAR(glm::length(p - prev), step, step * 0.015f) << "step " << k;
        prev = p;
    }
    // Longer than the straight line through the points, but not by much for such a gentle curve.
    float polyline = 0;
    for (std::size_t i = 1; i < pts.size(); ++i) polyline += glm::length(pts[i] - pts[i - 1]);
    EXPECT_GE(path.Length(), polyline);
    EXPECT_LT(path.Length(), polyline * 1.2f);
}

TEST(SplinePath, TwoPointsMakeAStraightLineAndRepeatedPointsDoNoHarm) {
    SplinePath line({{1, 1, 0}, {5, 1, 0}});
    EXPECT_NEAR(line.Length(), 4, 1e-4f);
    EXPECT_NEAR(line.At(0.25f).x, 2, 1e-3f);
    EXPECT_NEAR(line.At(0.25f).y, 1, 1e-5f);
    Vec3 d = line.Tangent(0.5f);
    EXPECT_NEAR(d.x, 1, 1e-5f);

    SplinePath repeated({{0, 0, 0}, {0, 0, 0}, {4, 0, 0}});
    for (float f = 0; f <= 1; f += 0.125f) EXPECT_TRUE(IsFinite(repeated.At(f))) << f;
    EXPECT_NEAR(repeated.At(1).x, 4, 1e-5f);

    SplinePath still({{3, 3, 3}, {3, 3, 3}});
    EXPECT_EQ(still.Length(), 0);
    EXPECT_EQ(still.At(0.5f), Vec3(3, 3, 3));
    EXPECT_EQ(still.Tangent(0.5f), Vec3(0));
}

} // namespace
