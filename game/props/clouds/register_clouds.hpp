#pragma once
// Registers every cloud prop's component type under its data-file name.
void RegisterCloudsPropsComponents();
