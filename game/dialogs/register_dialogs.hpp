#pragma once
// Registers every component type of the dialogs and guides under its data-file name.
void RegisterDialogsComponents();
