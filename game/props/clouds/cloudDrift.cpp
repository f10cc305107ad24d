/*
 * Moves decoration clouds. One component only sets a random depth at start; the other picks a
 * speed and height, finds the main camera and then checks at each physics step how far it is from
 * that camera. Past half the band width it is put at the opposite edge, sometimes after a hidden
 * pause in which m_HideFlag stops the drifting.
 */
#include "game/props/clouds/cloudDrift.hpp"

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/core/App.hpp"
#include "game/core/MgrTool.hpp"

// cloudMove --------------------------------------------------------------------------------------

void cloudMove::Reflect(sky::FieldList<cloudMove>&) {}

void cloudMove::Start() {
    sky::Vec3 p = GetTransform().Position();
    p.z = sky::Random::Range(1.0f, 3.0f);
    GetTransform().SetPosition(p);
}

// CloudSmartMove ---------------------------------------------------------------------------------

void CloudSmartMove::Reflect(sky::FieldList<CloudSmartMove>& f) {
    f.Field("MoveWidth", &CloudSmartMove::MoveWidth)
        .Field("MinSpeed", &CloudSmartMove::MinSpeed)
        .Field("MaxSpeed", &CloudSmartMove::MaxSpeed)
        .Field("m_Speed", &CloudSmartMove::m_Speed)
        .Field("m_Transform", &CloudSmartMove::m_Transform)
        .Field("m_Camera", &CloudSmartMove::m_Camera)
        .Field("m_Y", &CloudSmartMove::m_Y)
        .Field("m_HideFlag", &CloudSmartMove::m_HideFlag)
        .Field("m_Sprite", &CloudSmartMove::m_Sprite);
}

void CloudSmartMove::Start() {
    m_Transform = &Go();
    if (!m_Sprite) m_Sprite = GetComponent<sky::SpriteRenderer>();
    m_Speed = sky::Random::Range(MinSpeed, MaxSpeed);
    // Used only on re-entry; until then the cloud keeps its authored height.
    m_Y = sky::Random::Range(-6.0f, 11.0f);
    sky::Camera* cam = sky::Camera::Main();
    if (!cam) {
        sky::Log::Error("CloudSmartMove on \"" + Go().Path() + "\" found no main camera: it stays where it is");
        return;
    }
    m_Camera = &cam->Go();
    // The band was authored for a 4:3 screen; wider screens see more sky, so it widens with them.
    MoveWidth = MoveWidth / 1.3333334f * cam->Aspect();
    // Set only once the camera and the band are known; without it FixedUpdate returns at once. On
    // a 16:9 view a width of 80 becomes 80 / 1.3333 * 1.7778, about 106.7, so the cloud wraps some
    // 53.3 from the camera.
    ready_ = true;
}

void CloudSmartMove::FixedUpdate() {
    if (!ready_ || m_HideFlag || !m_Camera) return;
    sky::Transform& t = GetTransform();
    t.SetPosition(t.Position() + t.Right() * (sky::Time::FixedDeltaTime() * m_Speed));
    // The distance is signed: past the right edge the cloud re-enters on the left, and when the
    // camera outruns it to the right it re-enters on the right.
    const float d = t.Position().x - m_Camera->GetTransform().Position().x;
    if (d > MoveWidth / 2)
        reEnter(-0.5f);
    else if (-d > MoveWidth / 2)
        reEnter(0.5f);
}

void CloudSmartMove::reEnter(float a) {
    auto place = [this, a] {
        if (!m_Camera) return;
        const sky::Vec3 cam = m_Camera->GetTransform().Position();
        sky::Transform& t = GetTransform();
        t.SetPosition(sky::Vec3(cam.x + MoveWidth * a, m_Y + cam.y, t.Position().z));
        m_Speed = sky::Random::Range(MinSpeed, MaxSpeed);
        t.SetLocalScale(sky::Vec3(sky::Random::Range(0.8f, 1.2f)));
    };
    place();
    // About three re-entries in ten go on to hide the cloud; the others are finished here.
    if (sky::Random::Value() <= 0.7f) return;
    MgrTool* tool = App::MgrTool();
    if (!tool) return; // nothing to bring it back later: it keeps drifting rather than vanish for good
    m_HideFlag = true;
    if (m_Sprite) m_Sprite->SetEnabled(false);
    sky::Ref<CloudSmartMove> self(this);
    tool->YieldMethod(kHideSeconds, [self, place] {
        CloudSmartMove* c = self.Get();
        if (!c) return;
        // Placed again because the camera may have moved during the wait. The check of c has to
        // come first, since place uses the raw this pointer.
        place();
        if (c->m_Sprite) c->m_Sprite->SetEnabled(true);
        c->m_HideFlag = false;
    });
}
