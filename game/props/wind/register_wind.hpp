#pragma once
// Registers every wind prop's component type under its data-file name.
void RegisterWindPropsComponents();
