/*
 * Turns a list of points into a smooth curve and answers position and direction queries by
 * distance travelled. The constructor walks each segment in small steps and stores the running
 * length in a table. At and Tangent turn a fraction into a distance, Locate searches the table for
 * the segment and parameter at that distance, and Point or Derivative evaluates the cubic there.
 */
#include "engine/tween/spline_path.hpp"

#include <algorithm>

namespace sky {

SplinePath::SplinePath(std::vector<Vec3> points) : points_(std::move(points)) {
    // An empty list becomes one point at the origin, so the lines below can read points_[0].
    if (points_.empty()) points_.push_back(Vec3(0));
    std::size_t n = points_.size();
    if (n >= 2) {
        // With first points 0 and 3 on an axis the ghost is -3, and the slope at the start is (3 -
        // -3) / 2 = 3, straight towards the second point.
        headGhost_ = 2.0f * points_[0] - points_[1];
        tailGhost_ = 2.0f * points_[n - 1] - points_[n - 2];
    } else {
        headGhost_ = tailGhost_ = points_[0];
    }
    int segments = static_cast<int>(n) - 1;
    // Three points make 2 segments and 65 entries; entry s * 32 + k is the length at parameter k /
    // 32 of segment s, and entry 0 stays 0.
    cumulative_.assign(static_cast<std::size_t>(segments * kSamples + 1), 0.0f);
    Vec3 previous = points_[0];
    float total = 0;
    for (int s = 0; s < segments; ++s) {
        for (int k = 1; k <= kSamples; ++k) {
            Vec3 p = Point(s, static_cast<float>(k) / kSamples);
            total += glm::length(p - previous);
            previous = p;
            cumulative_[static_cast<std::size_t>(s * kSamples + k)] = total;
        }
    }
}

const Vec3& SplinePath::Control(int i) const {
    if (i < 0) return headGhost_;
    if (i >= static_cast<int>(points_.size())) return tailGhost_;
    return points_[static_cast<std::size_t>(i)];
}

Vec3 SplinePath::Point(int s, float u) const {
    if (points_.size() < 2) return points_[0];
    const Vec3 &p0 = Control(s - 1), &p1 = Control(s), &p2 = Control(s + 1), &p3 = Control(s + 2);
    float u2 = u * u, u3 = u2 * u;
    return 0.5f * (2.0f * p1 + (p2 - p0) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * u3);
}

Vec3 SplinePath::Derivative(int s, float u) const {
    if (points_.size() < 2) return Vec3(0);
    const Vec3 &p0 = Control(s - 1), &p1 = Control(s), &p2 = Control(s + 1), &p3 = Control(s + 2);
    return 0.5f * ((p2 - p0) + 2.0f * (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u +
                   3.0f * (3.0f * p1 - p0 - 3.0f * p2 + p3) * u * u);
}

void SplinePath::Locate(float distance, int& segment, float& u) const {
    int segments = static_cast<int>(points_.size()) - 1;
    if (segments <= 0) { segment = 0; u = 0; return; }
    float total = Length();
    if (distance <= 0 || total <= 0) { segment = 0; u = 0; return; }
    if (distance >= total) { segment = segments - 1; u = 1; return; }
    // First sample at or beyond the distance; the curve parameter is interpolated within that step.
    auto it = std::lower_bound(cumulative_.begin(), cumulative_.end(), distance);
    std::size_t k = static_cast<std::size_t>(it - cumulative_.begin());
    if (k == 0) k = 1;
    float a = cumulative_[k - 1], b = cumulative_[k];
    float within = b > a ? (distance - a) / (b - a) : 0;
    float sample = static_cast<float>(k - 1) + within;
    // For k = 40 and a distance halfway into that step, sample is 39.5, the segment is 39 / 32 = 1
    // and u is 39.5 / 32 - 1, about 0.23.
    segment = std::min(static_cast<int>(k - 1) / kSamples, segments - 1);
    u = std::clamp(sample / kSamples - static_cast<float>(segment), 0.0f, 1.0f);
}

Vec3 SplinePath::At(float fraction) const {
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    // The ends are returned as stored, so rounding in the cubic cannot leave an object just short
    // of its goal.
    if (fraction == 0) return points_.front();
    if (fraction == 1) return points_.back();
    int s;
    float u;
    Locate(fraction * Length(), s, u);
    return Point(s, u);
}

Vec3 SplinePath::Tangent(float fraction) const {
    int s;
    float u;
    Locate(std::clamp(fraction, 0.0f, 1.0f) * Length(), s, u);
    Vec3 d = Derivative(s, u);
    float len = glm::length(d);
    return len > 1e-6f ? d / len : Vec3(0);
}

float SplinePath::FractionOfPoint(std::size_t i) const {
    float total = Length();
    if (total <= 0 || points_.size() < 2) return 0;
    if (i >= points_.size() - 1) return 1;
    return cumulative_[i * kSamples] / total;
}

void SplinePath::Offset(const Vec3& offset) {
    for (auto& p : points_) p += offset;
    // The ghosts must move too, or the end segments would bend; the length table stays valid
    // because shifting changes no distances.
    headGhost_ += offset;
    tailGhost_ += offset;
}

} // namespace sky
