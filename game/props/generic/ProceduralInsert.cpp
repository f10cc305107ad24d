/*
 * Edits the terrain from the presses of the current frame. Each finger that goes down either
 * resets the outline, when another finger is present, or casts a ray through the press and adds
 * the point where it meets z = 0. Both ways end in a Build, so the shape follows at once.
 */
#include "game/props/generic/ProceduralInsert.hpp"

#include "engine/render/camera.hpp"
#include "game/props/generic/PolygonTerrain.hpp"

#include <cmath>

void ProceduralInsert::Reflect(sky::FieldList<ProceduralInsert>& f) { f.Field("terrain", &ProceduralInsert::terrain); }

void ProceduralInsert::Update() {
    PolygonTerrain* t = terrain.Get();
    if (!t) return;
    auto& input = GetEngine().Input();
    for (auto& e : input.ThisFrame()) {
        if (e.type != sky::InputEvent::Type::Down) continue;
        bool another = false;
        for (auto& touch : input.Touches())
            if (touch.finger != e.finger) another = true;
        if (another) {
            // The order matters to AddAutoPoint: three corners are appended, and the fourth lies 8
            // from the top edge but about 7.76 from the closing diagonal, so it also goes last.
            t->ClearPoints();
            for (sky::Vec2 p : {sky::Vec2(-kHalfWidth, kHalfHeight), sky::Vec2(kHalfWidth, kHalfHeight),
                                sky::Vec2(kHalfWidth, -kHalfHeight), sky::Vec2(-kHalfWidth, -kHalfHeight)})
                t->AddAutoPoint(p);
            t->Build();
            continue;
        }
        sky::Camera* cam = sky::Camera::Main();
        if (!cam) continue;
        sky::Vec2 s = cam->ScreenPointFromInput(e.position);
        sky::Vec3 a = cam->ScreenToWorldPoint(sky::Vec3(s.x, s.y, cam->nearClipPlane));
        sky::Vec3 b = cam->ScreenToWorldPoint(sky::Vec3(s.x, s.y, cam->farClipPlane));
        if (std::fabs(b.z - a.z) < 1e-6f) continue; // a camera looking along the plane
        // With a.z = -10 and b.z = 90 the factor is 10 / 100 = 0.1 of the way along the ray.
        sky::Vec3 hit = a + (b - a) * (-a.z / (b.z - a.z));
        sky::Vec3 origin = t->GetTransform().Position();
        t->AddAutoPoint(sky::Vec2(hit.x - origin.x, hit.y - origin.y));
        t->Build();
    }
}
