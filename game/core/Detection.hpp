#pragma once
// The device-model hook of the home screen, the rating prompt, the guide button and the helicopter
// select. Every device is treated alike here, so both forms do nothing (and never call the handler).
#include "engine/core/engine.hpp"

#include <functional>

enum class DeviceType { None = 0, Home = 1, Ad = 2, AdClose = 3, Rate = 4 };
SKY_ENUM(DeviceType, {"None", 0}, {"Home", 1}, {"Ad", 2}, {"AdClose", 3}, {"Rate", 4})

class Detection : public sky::Component {
public:
    DeviceType m_DeviceType = DeviceType::None;

    static void DetectionDeviceModel(sky::GameObject* go, DeviceType type);
    static void DetectionDeviceModel(sky::GameObject* go, std::function<void()> action, bool iphonex);

    static void Reflect(sky::FieldList<Detection>& f) { f.Field("m_DeviceType", &Detection::m_DeviceType); }
};
