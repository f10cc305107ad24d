#pragma once
// dragonVolume: a dinosaur's cry that loops silently and is heard only while the helicopter is
// inside the dinosaur's trigger area.
#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"
#include "engine/physics/contact.hpp"

#include <string>

class dragonVolume : public sky::Component, public sky::ContactListener {
public:
    std::string audioName = "purple_cry1";
    /// The looping voice (first frame).
    sky::Ref<sky::AudioSource> myAs;

    static void Reflect(sky::FieldList<dragonVolume>& f) { f.Field("audioName", &dragonVolume::audioName); }
    void Start() override;
    void OnTriggerEnter2D(sky::Collider2D* other) override;
    void OnTriggerExit2D(sky::Collider2D* other) override;
};
