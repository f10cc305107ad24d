#pragma once
// Registers the rope folder's component types by their data-file names.
void RegisterRopeComponents();
