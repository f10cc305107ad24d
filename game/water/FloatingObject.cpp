/*
 * Holds the settings side of a floating body: the reflected fields, the world point at which depth
 * is measured, and the repair of values the water's force formula cannot take. Water::WaterPhysics
 * calls CheckSettings before it reads the fields and then asks for m_Pos. The repair runs once per
 * component, so values set later are used as they stand.
 */
#include "game/water/FloatingObject.hpp"

#include "engine/core/log.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"

#include <cmath>
#include <sstream>

void FloatingObject::Reflect(sky::FieldList<FloatingObject>& f) {
    f.Field("_Center", &FloatingObject::_Center)
        .Field("_Size", &FloatingObject::_Size)
        .Field("_Density", &FloatingObject::_Density)
        .Field("_SinikDepth", &FloatingObject::_SinikDepth)
        .Field("_FixRotation", &FloatingObject::_FixRotation);
}

sky::Vec2 FloatingObject::m_Pos() const {
    const sky::Vec3 p = GetTransform().TransformPoint({_Center.x, _Center.y, 0});
    return {p.x, p.y};
}

void FloatingObject::CheckSettings() {
    if (checked_) return;
    checked_ = true;
    auto num = [](float v) {
        std::ostringstream s;
        s << v;
        return s.str();
    };
    const std::string who = "FloatingObject \"" + Go().Path() + "\": ";
    // Written as a negated test so that NaN fails too. A width of 0 passes, because only the
    // height is divided by.
    if (!(_Size.y > 0 && std::isfinite(_Size.y) && _Size.x >= 0 && std::isfinite(_Size.x))) {
        // The body's own outline is the best guess at what floats.
        sky::Vec2 lo{0, 0}, hi{0, 0};
        bool any = false;
        const auto* body = Go().GetComponentInParent<sky::Rigidbody2D>();
        std::vector<sky::Collider2D*> colliders;
        if (body) colliders = body->AttachedColliders();
        // A collider may be in both lists; that does no harm, since a union of boxes ignores
        // repeats.
        for (auto* c : Go().GetComponents<sky::Collider2D>()) colliders.push_back(c);
        for (auto* c : colliders) {
            sky::Vec2 a, b;
            if (!c || c->IsTrigger() || !c->Bounds(a, b)) continue;
            // The first box replaces the zeros, which would otherwise stretch the result to the
            // world origin.
            lo = any ? glm::min(lo, a) : a;
            hi = any ? glm::max(hi, b) : b;
            any = true;
        }
        const sky::Vec2 to = any && hi.y > lo.y ? hi - lo : sky::Vec2(1, 1);
        sky::Log::Error(who + "_Size (" + num(_Size.x) + ", " + num(_Size.y) + ") has no height; using (" + num(to.x) +
                        ", " + num(to.y) + ")" + (any ? ", the size of its colliders" : ""));
        _Size = to;
    }
    // Buoyancy is divided by this: 0.05 already gives 20 times the weight.
    if (!(_Density >= 0.05f && std::isfinite(_Density))) {
        sky::Log::Error(who + "_Density " + num(_Density) + " is not above 0.05 (it would be thrown out of the water); using 1");
        _Density = 1;
    }
    if (!std::isfinite(_SinikDepth)) {
        sky::Log::Error(who + "_SinikDepth is not a finite number; using 0");
        _SinikDepth = 0;
    }
}
