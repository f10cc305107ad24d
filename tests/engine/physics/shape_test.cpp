// Outlines to convex pieces: every piece is something Box2D accepts, and together they cover the
// outline exactly; bad outlines are refused with a reason.
#include "engine/physics/shape.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace sky;

namespace {

float PieceArea(const ShapePiece& p) {
    std::vector<Vec2> v(p.points.begin(), p.points.begin() + p.count);
    return shape::SignedArea(v);
}

/// What Box2D needs of a polygon: 3..8 corners, counter-clockwise, strictly convex, no two corners
/// within its weld distance.
void ExpectBox2DSafe(const ShapePiece& p) {
    ASSERT_EQ(p.kind, ShapePiece::Kind::Polygon);
    ASSERT_GE(p.count, 3);
    ASSERT_LE(p.count, shape::kMaxPolygonVertices);
    for (int i = 0; i < p.count; ++i) {
        Vec2 a = p.points[i], b = p.points[(i + 1) % p.count], c = p.points[(i + 2) % p.count];
        Vec2 e1 = b - a, e2 = c - b;
        EXPECT_GT(e1.x * e2.y - e1.y * e2.x, 0) << "corner " << (i + 1) % p.count << " is not convex";
        for (int j = i + 1; j < p.count; ++j) EXPECT_GT(glm::length(p.points[i] - p.points[j]), 0.0025f);
    }
    EXPECT_GT(PieceArea(p), shape::kMinArea);
}

bool InsideAnyPiece(const ShapePieces& pieces, Vec2 q) {
    for (auto& p : pieces) {
        bool in = true;
        for (int i = 0; i < p.count && in; ++i) {
            Vec2 a = p.points[i], b = p.points[(i + 1) % p.count];
            in = (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x) >= -1e-6f;
        }
        if (in) return true;
    }
    return false;
}

std::vector<Vec2> Star(int tips, float outer, float inner) {
    std::vector<Vec2> v;
    for (int i = 0; i < tips * 2; ++i) {
        float a = 3.14159265f * i / tips;
        float r = i % 2 ? inner : outer;
        v.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return v;
}

std::vector<Vec2> Comb(int teeth) {
    // A base 1 high with teeth 0.5 wide and 2 high on top (tooth t spans x = t + 0.5 .. t + 1);
    // its area is teeth * 1 + teeth * 0.5 * 2.
    std::vector<Vec2> v{{0, 0}, {float(teeth), 0}};
    for (int t = teeth - 1; t >= 0; --t) {
        v.push_back({t + 1.0f, 3});
        v.push_back({t + 0.5f, 3});
        v.push_back({t + 0.5f, 1});
        v.push_back({float(t), 1});
    }
    return v;
}

struct Outline {
    const char* name;
    std::vector<Vec2> points;
    float area;
    Vec2 inside, outside;
};

void PrintTo(const Outline& o, std::ostream* os) { *os << o.name; }

class Concave : public ::testing::TestWithParam<Outline> {};

TEST_P(Concave, SplitsIntoSafeConvexPiecesThatCoverTheOutline) {
    const Outline& o = GetParam();
    for (bool clockwise : {false, true}) {
        auto pts = o.points;
        if (clockwise) std::reverse(pts.begin(), pts.end());
        ShapePieces pieces;
        std::string problem;
        ASSERT_TRUE(shape::MakePolygonPieces(pts, pieces, problem)) << problem;
        float total = 0;
        for (auto& p : pieces) {
            ExpectBox2DSafe(p);
            total += PieceArea(p);
        }
        EXPECT_NEAR(total, o.area, 1e-3f * o.area);
        EXPECT_TRUE(InsideAnyPiece(pieces, o.inside));
        EXPECT_FALSE(InsideAnyPiece(pieces, o.outside));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Outlines, Concave,
    ::testing::Values(
        Outline{"L", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 3, {0.5f, 1.5f}, {1.5f, 1.5f}},
        Outline{"star", Star(5, 2, 0.8f), 5 * 2 * 0.8f * std::sin(3.14159265f / 5), {0, 0}, {1.2f, 0.9f}},
        Outline{"comb", Comb(12), 12 + 12 * 1.0f, {3.75f, 2.5f}, {3.25f, 2.5f}},
        // Forty points on a circle: convex, but five times over Box2D's corner limit.
        Outline{"40-gon",
                [] {
                    std::vector<Vec2> v;
                    for (int i = 0; i < 40; ++i)
                        v.push_back({std::cos(6.2831853f * i / 40), std::sin(6.2831853f * i / 40)});
                    return v;
                }(),
                20 * std::sin(6.2831853f / 40), {0.9f, 0}, {0.8f, 0.8f}}),
    [](const auto& info) { return std::string(info.param.name == std::string("40-gon") ? "circle40" : info.param.name); });

TEST(Shape, CleansRepeatedAndCollinearPointsBeforeSplitting) {
    // A square with a repeated corner, a point halfway along one side and the first point again.
    ShapePieces pieces;
    std::string problem;
    ASSERT_TRUE(shape::MakePolygonPieces({{0, 0}, {1, 0}, {1, 0}, {1, 0.5f}, {1, 1}, {0, 1}, {0, 0}}, pieces, problem));
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].count, 4);
}

TEST(Shape, RefusesBadOutlinesWithAReason) {
    const float nan = std::nanf("");
    struct Case {
        std::vector<Vec2> points;
        const char* reason;
    } cases[] = {
        {{{0, 0}, {1, 0}}, "fewer than three points"},
        {{{0, 0}, {1, 1}, {1, 0}, {0, 1}}, "self-crossing"},                 // a bow tie
        {{{0, 0}, {2, 0}, {2, 2}, {1, -1}, {0, 2}}, "self-crossing"},        // a side dips through the base
        {{{0, 0}, {1, 1}, {2, 2}, {3, 3}}, "no area"},                       // all on one line
        {{{0, 0}, {0.001f, 0}, {0, 0.001f}}, "no area"},                     // smaller than the weld distance
        {{{0, 0}, {1, 0}, {nan, 1}}, "not a finite number"},
        {{{0, 0}, {1, 0}, {0, 2e7f}}, "not a finite number"},                // far beyond any level
    };
    for (auto& c : cases) {
        ShapePieces pieces;
        std::string problem;
        EXPECT_FALSE(shape::MakePolygonPieces(c.points, pieces, problem));
        EXPECT_NE(problem.find(c.reason), std::string::npos) << "got: " << problem;
        EXPECT_TRUE(pieces.empty());
    }
}

TEST(Shape, EdgesAndCircles) {
    ShapePieces pieces;
    std::string problem;
    ASSERT_TRUE(shape::MakeEdgePieces({{0, 0}, {1, 0}, {1, 0}, {2, 1}}, pieces, problem));
    EXPECT_EQ(pieces.size(), 2u); // the repeated point makes no zero-length segment
    EXPECT_FALSE(shape::MakeEdgePieces({{1, 1}, {1, 1}}, pieces, problem));
    EXPECT_NE(problem.find("two distinct points"), std::string::npos);
    EXPECT_FALSE(shape::MakeCirclePiece({0, 0}, 0, pieces, problem));
    EXPECT_TRUE(shape::MakeCirclePiece({0, 0}, 0.5f, pieces, problem));
}

TEST(Affine2, FrameAngleIgnoresMirroringInX) {
    // A figure turned round by a mirror in x keeps the angle it leans at.
    Affine2 turned = Affine2::Pose({3, 4}, 0.5f);
    Affine2 mirror;
    mirror.c0 = {-1, 0};
    Affine2 both = turned * mirror;
    EXPECT_NEAR(FrameAngle(turned), 0.5f, 1e-6f);
    EXPECT_NEAR(FrameAngle(both), 0.5f, 1e-6f);
    Affine2 back = both.Inverse() * both;
    EXPECT_TRUE(back.NearlyEqual(Affine2(), 1e-6f));
}

} // namespace
