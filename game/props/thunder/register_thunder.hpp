#pragma once
// Registers every storm hazard's component type under its data-file name.
void RegisterThunderPropsComponents();
