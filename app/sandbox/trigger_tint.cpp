#include "app/sandbox/trigger_tint.hpp"

#include "engine/core/log.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/render/draw.hpp"

namespace sky::sandbox {

void TriggerTint::Reflect(FieldList<TriggerTint>& f) {
    f.Field("target", &TriggerTint::target).Field("tint", &TriggerTint::tint).Field("onlyTag", &TriggerTint::onlyTag);
}

Colored* TriggerTint::Target() const {
    // A target that was set and has since been destroyed leaves nothing to colour (never this
    // object instead).
    GameObject* go = target.LifeBlockPtr() ? target.Get() : GetGameObject();
    return go ? go->GetComponent<Colored>() : nullptr;
}

void TriggerTint::Awake() {
    const std::string who = "TriggerTint on \"" + Go().Path() + "\": ";
    bool hasTrigger = false;
    for (Collider2D* c : Go().GetComponents<Collider2D>()) hasTrigger = hasTrigger || c->IsTrigger();
    if (!hasTrigger) {
        Log::Error(who + "the object has no trigger collider (a collider with \"isTrigger\": true), so nothing can "
                         "enter the zone");
        broken_ = true;
    }
    if (!Target()) {
        GameObject* go = target.LifeBlockPtr() ? target.Get() : GetGameObject();
        Log::Error(who + "\"" + (go ? go->Path() : std::string("(destroyed target)")) +
                   "\" has nothing to tint (no sprite, label, line or other coloured component)");
        broken_ = true;
    }
}

bool TriggerTint::Counts(const Collider2D* other) const {
    return other && (onlyTag.empty() || other->Go().CompareTag(onlyTag));
}

void TriggerTint::OnTriggerEnter2D(Collider2D* other) {
    if (broken_ || !Counts(other)) return;
    inside_.insert(other->InstanceId());
    Refresh();
}

void TriggerTint::OnTriggerExit2D(Collider2D* other) {
    if (broken_ || !other) return;
    inside_.erase(other->InstanceId());
    Refresh();
}

void TriggerTint::OnDisable() {
    inside_.clear();
    Refresh();
}

void TriggerTint::Refresh() {
    const bool want = !inside_.empty();
    if (want == tinted_) return;
    Colored* c = Target();
    if (!c) return; // the target lost its picture since Awake: nothing left to colour
    if (want) {
        // Taken each time the zone fills, so a colour set on the picture in between is kept.
        restore_ = c->GetColor();
        c->SetColor(tint);
    } else {
        c->SetColor(restore_);
    }
    tinted_ = want;
}

} // namespace sky::sandbox
