#pragma once
// Vector, colour and rotation types shared by every engine piece (glm underneath).
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace sky {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// Linear RGBA colour, each channel 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

/// Rotation from Euler angles in degrees, applied about z, then x, then y.
Quat QuatFromEuler(const Vec3& degrees);
/// Euler angles in degrees, each in [0, 360), the inverse of QuatFromEuler.
Vec3 EulerFromQuat(const Quat& q);
/// An angle in degrees brought into [0, 360).
float WrapDegrees(float degrees);

inline bool IsFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool IsFinite(const Quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

} // namespace sky
