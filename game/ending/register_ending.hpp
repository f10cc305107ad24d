#pragma once
// Registers the end of a level and the ending screen's component types under their data-file names.
void RegisterEndingComponents();
