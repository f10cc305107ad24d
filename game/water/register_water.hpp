#pragma once
// Registers the water's components (game/water) under the names the data files use. Called once
// with the other registrations, before the first scene loads.
void RegisterWaterComponents();
