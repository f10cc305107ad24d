#pragma once
// The full-screen white cover the level loader (and the level controller) fade in and out. One
// overlay for the whole run: made on the first fade, kept across scene loads, keeping its last
// alpha, drawn through the render piece's overlay over the UI.
#include "engine/core/engine.hpp"
#include "engine/render/draw.hpp"

class FadeScene : public sky::Component {
public:
    /// The picture stretched over the screen; empty draws plain white (what a 1x1 white picture is).
    sky::TexturePtr m_Tex;
    /// White, with the current alpha.
    sky::Color m_Color{1, 1, 1, 0};
    /// +1 towards opaque, -1 towards clear, 0 before the first fade.
    float m_Dir = 0;

    static sky::Ref<FadeScene> _Fade;
    /// The single overlay, made (on an object named "Fade Scene") when there is none.
    static FadeScene* Fade();
    /// From clear to opaque white.
    static void FadeOut();
    /// From opaque white to clear.
    static void FadeIn();

    /// Keeps the overlay across scene loads, sets alpha `startA` and direction `dir`.
    void Init(float startA, float dir);

    /// Alpha changes by 3 per second in each of the interface's two passes per frame (layout and
    /// paint), so a fade completes in a sixth of a second, well inside the 0.3 s the loader waits.
    static constexpr int kPassesPerFrame = 2;
    static constexpr float kRate = 3;

    /// The interface pass: moves the alpha and draws the cover.
    void LateUpdate() override;
    void OnDisable() override;

private:
    int overlayId_ = 0;
};
