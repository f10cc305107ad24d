#pragma once
// Registers every sea creature's component type under its data-file name.
void RegisterSeaPropsComponents();
