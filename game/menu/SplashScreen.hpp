#pragma once
// SplashScreen: the brand splash, the first scene of the game. On its first frame it plays the
// studio's jingle as five sounds one after another, slides the brand logo down out of sight and
// asks for the logo scene. Nothing here listens to the child: the splash is short and fixed.
#include "engine/core/engine.hpp"

class SplashScreen : public sky::Component {
public:
    /// The brand logo object that slides away at the end (lowered by kSlide on y).
    sky::Ref<sky::GameObject> _Olven;

    /// How far the logo slides down, world units: well past the bottom of any view.
    static constexpr float kSlide = 15;
    /// The scene after the splash.
    static constexpr const char* kNextScene = "logo";

    static void Reflect(sky::FieldList<SplashScreen>& f) { f.Field("_Olven", &SplashScreen::_Olven); }

    void Start() override;

private:
    sky::Routine Jingle();
};
