#pragma once
// Registers every snow and ice prop's component type under its data-file name.
void RegisterSnowPropsComponents();
