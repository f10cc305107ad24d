#pragma once
// Registers the dinosaur folder's component types under the names the data files use.
void RegisterDinosaurComponents();
