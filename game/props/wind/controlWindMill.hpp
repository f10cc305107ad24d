#pragma once
// controlWindMill: the windmill's creak. It loops silently from the first frame; while the windmill
// (`VRVisit`) is seen, it rises to full volume (only while `myTR` is enabled), and once it is out of
// sight it falls silent again.
#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"

class VisibleEvent;
class windmill;

class controlWindMill : public sky::Component {
public:
    /// The object whose visibility counts (it needs a renderer).
    sky::Ref<sky::GameObject> VRVisit;
    /// Seen by a camera now.
    bool isSee = false;
    /// The windmill's turning: the sound only rises while it is enabled.
    sky::Ref<windmill> myTR;
    sky::Ref<sky::AudioSource> myAudioSource;

    static void Reflect(sky::FieldList<controlWindMill>& f);

    void Start() override;
    void OnDestroy() override;

    void OnSeen();
    void OnUnseen();

private:
    sky::Routine rise();
    sky::Routine fall();
    sky::Ref<VisibleEvent> relay_;
    int seenId_ = 0, unseenId_ = 0;
};
