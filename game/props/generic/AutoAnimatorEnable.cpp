#include "game/props/generic/AutoAnimatorEnable.hpp"

#include "engine/animation/animator.hpp"

void AutoAnimatorEnable::Reflect(sky::FieldList<AutoAnimatorEnable>& f) {
    f.Field("m_Animator", &AutoAnimatorEnable::m_Animator);
}

void AutoAnimatorEnable::Start() {
    if (!m_Animator) m_Animator = GetComponent<sky::Animator>();
    if (auto* a = m_Animator.Get()) {
        // Already seen before the first frame (a renderer drawn the frame it appeared): keep it on.
        auto* rd = GetComponent<sky::Renderer>();
        a->SetEnabled(rd && rd->isVisible());
    }
    started_ = true;
}

void AutoAnimatorEnable::OnBecameVisible() {
    if (!started_) return; // Start looks at the renderer itself
    if (auto* a = m_Animator.Get()) a->SetEnabled(true);
}

void AutoAnimatorEnable::OnBecameInvisible() {
    if (!started_) return;
    if (auto* a = m_Animator.Get()) a->SetEnabled(false);
}
