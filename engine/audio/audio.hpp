#pragma once
// The audio piece: sound output (speakers, silent, loopback), clips decoded from WAV and OGG, and
// the components that play them. Game code includes this header.
//
//     sky::RegisterAudioComponents();                                   // once, with the others
//     engine.AddSystem(std::make_unique<sky::AudioSystem>(engine));      // once per engine
//     auto* src = go->AddComponent<sky::AudioSource>();
//     src->SetClip("Audios/thunder");
//     src->SetLoop(true);
//     src->Play();
#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"

namespace sky {

/// Registers the audio piece's component types: "AudioSource" and "AudioListener".
void RegisterAudioComponents();

} // namespace sky
