/*
 * Plays one authored tween on its own object and can put the start value back. PlayForward and
 * ResetToBeginning both kill the running tween and write `from` through Apply, so neither leaves
 * two tweens of this component fighting over a value. Find picks the component by kind, as an
 * object may carry several.
 */
#include "game/dialogs/GuideTween.hpp"

#include "engine/core/log.hpp"
#include "engine/render/draw.hpp"

void GuideTween::Reflect(sky::FieldList<GuideTween>& f) {
    f.Field("kind", &GuideTween::kind)
        .Field("from", &GuideTween::from)
        .Field("to", &GuideTween::to)
        .Field("duration", &GuideTween::duration)
        .Field("delay", &GuideTween::delay)
        .Field("style", &GuideTween::style)
        .Field("ease", &GuideTween::ease)
        .Field("unscaled", &GuideTween::unscaled);
}

GuideTween* GuideTween::Find(sky::GameObject* go, GuideTweenKind kind) {
    if (!go) return nullptr;
    for (GuideTween* t : go->GetComponents<GuideTween>())
        if (t->kind == kind) return t;
    return nullptr;
}

void GuideTween::Apply(const sky::Vec3& value) {
    sky::GameObject* go = GetGameObject();
    switch (kind) {
    case GuideTweenKind::Scale: go->GetTransform().SetLocalScale(value); break;
    case GuideTweenKind::Position: go->GetTransform().SetLocalPosition(value); break;
    // Changes the first living colourable component and keeps its red, green and blue. An object
    // without one is left alone.
    case GuideTweenKind::Alpha:
        for (auto& c : go->Components())
            if (auto* colored = dynamic_cast<sky::Colored*>(c.get()); colored && c->IsAlive()) {
                sky::Color col = colored->GetColor();
                col.a = value.x;
                colored->SetColor(col);
                return;
            }
        break;
    }
}

void GuideTween::PlayForward() {
    m_Tween.Kill();
    // The tween calls below take only a target, so the start value has to be written first. It
    // shows at once, even during `delay`.
    Apply(from);
    sky::GameObject* go = GetGameObject();
    switch (kind) {
    case GuideTweenKind::Scale: m_Tween = sky::Tween::Scale(go, to, duration); break;
    case GuideTweenKind::Position: m_Tween = sky::Tween::LocalMove(go, to, duration); break;
    case GuideTweenKind::Alpha: m_Tween = sky::Tween::Alpha(go, to.x, duration); break;
    }
    if (!m_Tween.IsActive()) return; // refused: the tween piece has said why
    m_Tween.SetEase(ease).SetDelay(delay).SetUnscaled(unscaled);
    // Once sets no loops: the value runs a single pass and stays at `to`.
    if (style == GuideTweenStyle::Loop) m_Tween.SetLoops(-1, sky::LoopType::Restart);
    else if (style == GuideTweenStyle::PingPong) m_Tween.SetLoops(-1, sky::LoopType::PingPong);
}

void GuideTween::ResetToBeginning() {
    m_Tween.Kill();
    Apply(from);
}
