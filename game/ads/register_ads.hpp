#pragma once
// Registers the cross-promotion components (game/ads) under the names the data files use. Called
// once with the other registrations, before the first scene loads.
void RegisterAdsComponents();
