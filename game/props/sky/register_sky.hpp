#pragma once
// Registers every sky prop's component type (rainbow, puffs, chimney, star cloud, stars) under its
// data-file name.
void RegisterSkyPropsComponents();
