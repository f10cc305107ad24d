#pragma once
// One card of the ad wall: a placeholder and a loading indicator until the app's big picture has
// arrived, then the picture itself, which opens the app's store page when tapped (behind the number
// lock except in the Google builds).
#include "engine/core/engine.hpp"
#include "engine/ui/ui.hpp"
#include "game/ads/AdItemMessage.hpp"
#include "game/ads/AdPictures.hpp"

class AdItem : public sky::Component {
public:
    /// Shown (at the card's height) until the picture arrives.
    sky::Ref<sky::UIWidget> _Empty;
    /// Turns while the picture is on its way.
    sky::Ref<sky::GameObject> _Loading;
    /// The picture; its object's hit area becomes the picture's size once shown.
    sky::Ref<sky::UITexture> m_Tex;
    /// Degrees per second the loading indicator turns (clockwise).
    float loadingSpin = 240;

    /// The app this card shows.
    AdItemMessage m_Message;

    static void Reflect(sky::FieldList<AdItem>& f);

    /// Remembers the entry and starts fetching its picture (retrying until it arrives or the card goes).
    void Setup(const AdItemMessage& message);
    /// The card's height in UI units for the current language.
    static std::int32_t HeightFor(const AdItemMessage& message);
    /// The card picture's address for the current language.
    static std::string PictureUrlFor(const AdItemMessage& message);

    bool PictureShown() const { return shown_; }
    /// How many times the picture has been asked for (the first try included).
    int Attempts() const { return attempts_; }

    /// Called when the card is tapped once its picture is shown: the button sound, then the store page
    /// (at once, or after the number lock).
    void OnTap();

    void Update() override;
    void OnDestroy() override;

    /// Waits between two tries of a picture that failed: 1 s, doubling, at most 30 s. A card that
    /// asked again at once would hammer a server that answers 404 sixty times a second.
    static float RetryDelay(int failures);

private:
    sky::Routine IE_Setup();
    AdPictureRequestPtr request_;
    bool shown_ = false;
    int attempts_ = 0;
};
