#pragma once
// controlNearAudio: the volume of an audio source from how near the helicopter is: to a height
// (type 0: a band of heights round checkCenter), to an x position (type 1), or to this object
// (type 2: a circle of radius checkDistance). Loudest at the centre, silent at the band's edges.
#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"

#include <cstdint>

class controlNearAudio : public sky::Component {
public:
    sky::Ref<sky::GameObject> helicopterPlayer;
    float checkDistance = 14;
    float checkCenter = -28;
    sky::Ref<sky::AudioSource> nearAudio;
    /// 0: band of heights, 1: band of x positions, 2: circle round this object. Authored as
    /// "bandType" (a component's "type" key is its kind).
    std::int32_t type = 0;
    bool controlSwitch = true;

    static void Reflect(sky::FieldList<controlNearAudio>& f);

    /// Sets the volume for where the helicopter is now.
    void UpdateVolume();

    void OnEnable() override;
    void Start() override;
    void Update() override;
};
