#include "game/core/Detection.hpp"

// Every device gets the same layout: the hooks stay so that the screens that call them need not
// know that.
void Detection::DetectionDeviceModel(sky::GameObject*, DeviceType) {}
void Detection::DetectionDeviceModel(sky::GameObject*, std::function<void()>, bool) {}
