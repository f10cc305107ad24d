/*
 * Runs the splash as one coroutine launched by Start: sounds, logo slide, then the load request.
 * The pauses and the slide time go through MenuWaits::Of, so skipping waits removes the delays but
 * keeps the order. A missing audio service or logo does not keep the load from being requested.
 */
#include "game/menu/SplashScreen.hpp"

#include "engine/tween/tween.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/content/MgrLevel.hpp"
#include "game/core/App.hpp"
#include "game/menu/MenuWaits.hpp"

void SplashScreen::Start() { StartRoutine(Jingle()); }

sky::Routine SplashScreen::Jingle() {
    // Each sound is given the time it needs before the next one comes in (3.6 s in all).
    struct Note {
        const char* clip;
        float wait;
    };
    static constexpr Note kJingle[] = {
        {"olvenmar_idea", 0.7f}, {"olvenmar_aha", 0.6f},  {"olvenmar_water", 0.5f},
        {"olvenmar_new_brand", 1.5f}, {"olvenmar_end", 0.3f},
    };
    for (const Note& n : kJingle) {
        if (MgrAudio* audio = App::MgrAudio()) audio->Play(n.clip, false);
        co_await sky::WaitSeconds{MenuWaits::Of(n.wait)};
    }
    const float slide = MenuWaits::Of(0.5f);
    if (sky::GameObject* logo = _Olven.Get()) {
        const sky::Vec3 down = logo->GetTransform().Position() - sky::Vec3(0, kSlide, 0);
        // A slide time of 0 bypasses the tween and puts the logo at its end position directly.
        if (slide > 0) sky::Tween::Move(logo, down, slide);
        else logo->GetTransform().SetPosition(down);
    } else {
        App::LogWarning("SplashScreen: no _Olven brand logo to slide away");
    }
    co_await sky::WaitSeconds{slide};
    if (MgrLevel* level = App::MgrLevel()) level->Load(kNextScene, MenuWaits::Of(0.1f), LoadType::StreamAsync);
}
