#pragma once
// Registers every component type of the island select under its data-file name.
void RegisterIslandSelectComponents();
