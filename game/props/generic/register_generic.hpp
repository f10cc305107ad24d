#pragma once
// Registers the generic level behaviours (game/props/generic) under the names the data files use.
// Called once with the other registrations, before the first scene loads.
void RegisterGenericPropsComponents();
