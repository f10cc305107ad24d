/*
 * Three independent helpers for level objects. One copies another object's position, one runs an
 * animator only while its object is seen, and one checks the sorting layers of an object's
 * renderers once at start.
 */
#include "game/props/generic/SmallBehaviours.hpp"

#include "engine/animation/animator.hpp"
#include "engine/core/log.hpp"
#include "engine/render/render_system.hpp"

void repairSavePosition::Reflect(sky::FieldList<repairSavePosition>& f) { f.Field("tar", &repairSavePosition::tar); }

void repairSavePosition::LateUpdate() {
    // Copies the world position outright, with no offset; without a target the object stays where
    // it is.
    if (auto* t = tar.Get()) GetTransform().SetPosition(t->GetTransform().Position());
}

void AutoAnimatorEnable::Reflect(sky::FieldList<AutoAnimatorEnable>& f) {
    f.Field("m_Animator", &AutoAnimatorEnable::m_Animator);
}

void AutoAnimatorEnable::Start() {
    // An animator set in the level wins over the one on this object.
    if (!m_Animator) m_Animator = GetComponent<sky::Animator>();
    if (auto* a = m_Animator.Get()) {
        // Already seen before the first frame (a renderer drawn the frame it appeared): keep it on.
        auto* rd = GetComponent<sky::Renderer>();
        // Without a renderer on this object the animator is switched off here.
        a->SetEnabled(rd && rd->isVisible());
    }
    // From here on the visibility calls take over; earlier ones are ignored because m_Animator may
    // not be filled in yet.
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

void ApplyCustomShader::Start() {
    // Both lists get one entry per renderer below, so the same index means the same renderer;
    // clearing them together keeps that true. m_Shaders is filled with sorting layer names.
    m_Materials.clear();
    m_Shaders.clear();
    auto* render = sky::RenderSystem::Current();
    for (sky::Renderer* rd : Go().GetComponents<sky::Renderer>()) {
        m_Materials.emplace_back(rd);
        if (!render) {
            // Nothing draws in this run (a logic-only test or benchmark): nothing to bind to.
            m_Shaders.emplace_back(rd->sortingLayerName);
            continue;
        }
        const auto& layers = render->SortingLayers();
        bool installed = false;
        for (const auto& name : layers)
            if (name == rd->sortingLayerName) {
                rd->sortingLayerName = name;
                installed = true;
                break;
            }
        if (installed) {
            m_Shaders.emplace_back(rd->sortingLayerName);
        } else {
            sky::Log::Warning("ApplyCustomShader on \"" + Go().Path() + "\": the " + rd->TypeName() +
                              " draws in the sorting layer \"" + rd->sortingLayerName +
                              "\", which this game does not have; it draws in \"Default\"");
            // The empty entry keeps the lists in step. The renderer's own layer name is left
            // unchanged.
            m_Shaders.emplace_back();
        }
    }
}
