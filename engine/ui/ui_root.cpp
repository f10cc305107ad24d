/*
 * Keeps the UI system's list of roots in step with which ones are enabled, and picks from it the
 * root that belongs to the current scene.
 */
#include "engine/ui/ui_root.hpp"

#include "engine/core/engine.hpp"
#include "engine/ui/ui_system.hpp"

namespace sky {

UIRoot* UIRoot::Find(Engine& engine) {
    UIRoot* any = nullptr;
    if (UISystem* sys = UISystem::Find(engine)) {
        for (UIRoot* r : sys->Roots()) {
            if (!r->GetGameObject()->Root()->Persistent()) return r;
            if (!any) any = r;
        }
        return any;
    }
    // Without a UI system no root has been registered, so inactive ones must be filtered out here.
    for (UIRoot* r : engine.FindObjectsOfType<UIRoot>()) {
        if (!r->IsActiveAndEnabled()) continue;
        if (!r->GetGameObject()->Root()->Persistent()) return r;
        if (!any) any = r;
    }
    return any;
}

void UIRoot::OnEnable() {
    if (UISystem* sys = UISystem::Find(GetEngine())) sys->AddRoot(this);
}

void UIRoot::OnDisable() {
    if (UISystem* sys = UISystem::Find(GetEngine())) sys->RemoveRoot(this);
}

} // namespace sky
