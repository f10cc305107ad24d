#pragma once
// Registers the object sound controllers (game/audio/objects) under the names the data files use.
// Called once with the other registrations, before the first scene loads.
void RegisterAudioObjectComponents();
