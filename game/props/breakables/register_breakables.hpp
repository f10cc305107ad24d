#pragma once
// Registers every breakable prop's component type under its data-file name.
void RegisterBreakablesPropsComponents();
