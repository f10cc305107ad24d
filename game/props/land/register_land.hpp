#pragma once
// Registers every land creature's component type (and the UI frame player) under its data-file name.
void RegisterLandPropsComponents();
