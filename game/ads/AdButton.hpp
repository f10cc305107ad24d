#pragma once
// The small ad button on a menu screen: fetches the ad server's configuration, shows the picture of
// one of our other apps, and opens the ad wall ("Ad/AdView") when tapped.
//
// It removes itself when the device has no network connection or the build names no ad server, so a
// child's copy without a configured server never sends anything anywhere.
#include "engine/core/engine.hpp"
#include "engine/ui/ui.hpp"
#include "game/ads/AdSlideIn.hpp"

#include <cstdint>
#include <string>

class AdButton : public sky::Component {
public:
    /// The UI object with a UI texture that shows the picture and takes the taps.
    sky::Ref<sky::GameObject> _Button;
    /// Switched on when the picture has arrived (it slides the button in).
    sky::Ref<AdSlideIn> _Tween;

    static void Reflect(sky::FieldList<AdButton>& f);

    void Start() override;

    /// The app the button advertises; 0 when none was chosen.
    std::int32_t ChosenApp() const { return chosen_; }
    /// Whether the button's own picture has arrived.
    bool PictureShown() const { return pictureShown_; }
    /// Whether taps are being listened to right now.
    bool Listening() const { return listener_ != 0; }
    /// The first step is over (the button either listens, removed itself, or gave up).
    bool Ready() const { return ready_; }

    /// Waiting at most this long (unscaled seconds) for the first network check to answer.
    static constexpr float kReachabilityWait = 10;

    /// Chooses the button's app from the shared configuration (and draws the random selection):
    /// 0 when no app qualifies.
    static std::int32_t ChooseApp();

private:
    sky::Routine IE_Start();
    sky::Routine IE_Relisten();
    void Listen();
    void OnTap();
    int listener_ = 0;
    std::int32_t chosen_ = 0;
    bool pictureShown_ = false;
    bool ready_ = false;
};
