#pragma once
// jiechuhaimian: a zone at the sea surface where the helicopter hears the water. The loop
// "air_water" runs silently for the whole level; the helicopter ("Player") entering the zone fades
// it in, leaving fades it out. A newer fade takes over from an older one at the older one's next
// step.
#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"
#include "engine/physics/contact.hpp"

class jiechuhaimian : public sky::Component, public sky::ContactListener {
public:
    sky::Ref<sky::AudioSource> myAs;
    bool isEnter = false;

    static constexpr const char* kClip = "air_water";

    static void Reflect(sky::FieldList<jiechuhaimian>& f);

    void Start() override;
    void OnTriggerEnter2D(sky::Collider2D* other) override;
    void OnTriggerExit2D(sky::Collider2D* other) override;

private:
    sky::Routine Fade(float volume, bool entering);
};
