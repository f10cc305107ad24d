#pragma once
// Registers every menu component type (splash, logo, title, start button, home button, helicopter
// select) under its data-file name.
void RegisterMenuComponents();
