#pragma once
// Registers every stone, fruit and balloon prop's component type under its data-file name.
void RegisterStonesPropsComponents();
