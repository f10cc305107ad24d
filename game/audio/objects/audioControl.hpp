#pragma once
// audioControl: a looping sound that is heard while an object is on screen. It starts silently on
// the first frame (so it is already running when the object first appears) and fades in while the
// object VRVisit is seen and out while it is not, through that object's VisibleEvent relay.
#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"

#include <string>

class audioControl : public sky::Component {
public:
    sky::Ref<sky::GameObject> VRVisit;
    std::string audioName;
    float maxVolume = 1;
    bool isSee = false;
    sky::Ref<sky::AudioSource> myAs;

    static void Reflect(sky::FieldList<audioControl>& f);

    void BecameVisible();
    void BecameInvisible();

    void Start() override;
    void OnDestroy() override;

private:
    sky::Routine FadeIn();
    sky::Routine FadeOut();
    sky::RoutineHandle fade_;
    int visibleId_ = 0, invisibleId_ = 0;
};
