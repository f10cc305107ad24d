/*
 * Drives a white full-screen cover whose alpha runs between 0 and 1. FadeOut and FadeIn find or
 * create the single component and reset it through Init; LateUpdate then moves the alpha each
 * frame and passes the colour to the render overlay, opening one when it has none.
 */
#include "game/content/FadeScene.hpp"

#include "engine/render/render_system.hpp"

#include <algorithm>

sky::Ref<FadeScene> FadeScene::_Fade;

FadeScene* FadeScene::Fade() {
    if (FadeScene* f = _Fade.Get()) return f;
    sky::Engine* engine = sky::Engine::Current();
    if (!engine) return nullptr;
    sky::GameObject* go = engine->CreateGameObject("Fade Scene");
    _Fade = go->AddComponent<FadeScene>();
    return _Fade.Get();
}

void FadeScene::FadeOut() {
    if (FadeScene* f = Fade()) f->Init(0, +1);
}

void FadeScene::FadeIn() {
    if (FadeScene* f = Fade()) f->Init(1, -1);
}

void FadeScene::Init(float startA, float dir) {
    GetEngine().DontDestroyOnLoad(GetGameObject());
    m_Color = sky::Color{1, 1, 1, startA};
    m_Dir = dir;
    m_Tex = nullptr;
}

void FadeScene::LateUpdate() {
    const float dt = sky::Time::DeltaTime();
    // At 60 frames a second each pass moves the alpha by 0.05, so a full fade takes ten frames;
    // the clamp then holds the end value.
    for (int pass = 0; pass < kPassesPerFrame; ++pass) m_Color.a = std::clamp(m_Color.a + m_Dir * kRate * dt, 0.0f, 1.0f);
    sky::RenderSystem* render = sky::RenderSystem::Current();
    if (!render) return;
    if (!overlayId_) overlayId_ = render->GetOverlay().ShowFullScreen(m_Tex, m_Color, sky::kScreenPassFade);
    else render->GetOverlay().SetFullScreenColor(overlayId_, m_Color);
}

void FadeScene::OnDisable() {
    if (overlayId_)
        if (sky::RenderSystem* render = sky::RenderSystem::Current()) render->GetOverlay().HideFullScreen(overlayId_);
    // Zero stands for no overlay, so LateUpdate opens a new one if the component is enabled again.
    overlayId_ = 0;
}
