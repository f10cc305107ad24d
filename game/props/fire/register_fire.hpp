#pragma once
// Registers every fire, volcano and water-jet prop's component type under its data-file name.
void RegisterFirePropsComponents();
