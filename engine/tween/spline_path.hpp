#pragma once
// A smooth curve through a list of points (uniform Catmull-Rom), walked at an even speed.
//
// The curve passes through every point in order. Its ends are continued by mirroring the neighbouring
// point, so it leaves the first point heading for the second and arrives at the last from the one
// before. Positions are looked up by the fraction of the curve's length travelled, not by the raw
// curve parameter, so an object moving along it keeps a steady speed whatever the spacing of points.
#include "engine/core/math.hpp"

#include <vector>

namespace sky {

class SplinePath {
public:
    SplinePath() = default;
    /// At least one point; with a single point the path has length 0 and stays there.
    explicit SplinePath(std::vector<Vec3> points);

    /// The point at `fraction` of the length (0 = first point, 1 = last point); clamped to [0, 1].
    Vec3 At(float fraction) const;
    /// The direction of travel at `fraction` (unit length, or zero where the path has no length).
    Vec3 Tangent(float fraction) const;
    /// Length of the curve in world units (as measured on a fine polyline along it).
    float Length() const { return cumulative_.empty() ? 0 : cumulative_.back(); }
    /// The fraction at which the path passes through point `i`.
    float FractionOfPoint(std::size_t i) const;
    const std::vector<Vec3>& Points() const { return points_; }
    /// Moves every point by `offset` (a relative path, placed where the object starts).
    void Offset(const Vec3& offset);

private:
    // The segment and curve parameter in it for a distance along the path.
    void Locate(float distance, int& segment, float& u) const;
    Vec3 Point(int segment, float u) const;
    Vec3 Derivative(int segment, float u) const;
    const Vec3& Control(int i) const;

    std::vector<Vec3> points_;
    Vec3 headGhost_{0}, tailGhost_{0};
    // Samples per segment of the length table; 32 keeps the speed within about 1 % even round a
    // sharp bend (the error shrinks with the square of the count).
    static constexpr int kSamples = 32;
    std::vector<float> cumulative_; // length from the start at each sample, kSamples per segment
};

} // namespace sky
