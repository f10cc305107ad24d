#pragma once
// Registers the player folder's component types under the names the data files use.
// The app calls it once with the other registrations, before the first scene loads.
void RegisterPlayerComponents();
