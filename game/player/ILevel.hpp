#pragma once
// What level code (the helicopter, the cameras, the tip arrow, the dinosaurs, the props) asks of
// the level it plays in. GameController implements it; everyone else reads the level through
// ILevel::Current(), so no folder reaches into the controller's class.
//
// Objects come back as Refs (or a raw pointer valid for this call only): keep the Ref, never the
// pointer, across frames. Outside a level scene Current() is null.
#include "engine/core/engine.hpp"
#include "engine/physics/collider2d.hpp"

#include <cstdint>
#include <string>
#include <vector>

class ArrowMove;
class FingerHelper;
class helicopterMove;

class ILevel {
public:
    virtual ~ILevel() = default;
    /// The level of the current scene, or null.
    static ILevel* Current();
    /// The level behind a held handle (RoutineHost()), or null once it is gone.
    static ILevel* Of(const sky::Ref<sky::Component>& level) { return dynamic_cast<ILevel*>(level.Get()); }

    /// Flight area: [0] = (left x, top y), [1] = (right x, bottom y). Zones change it in place.
    virtual std::vector<sky::Vec3>& FlightCorners() = 0;
    /// Camera limits: top y, bottom y, left x, right x.
    virtual const std::vector<float>& CameraLimits() const = 0;
    /// The collider under the finger (all: default layer within 100 units; else every layer but
    /// the ignore-ray layer), or null.
    virtual sky::Collider2D* getInputObject(bool all) = 0;
    /// The waiting ("idle") dinosaur nearest to the helicopter, or null.
    virtual sky::GameObject* getShortTarget() = 0;

    virtual sky::Ref<FingerHelper> GetFingerHelper() const = 0;
    virtual sky::Ref<helicopterMove> GetHelicopter() const = 0;
    /// The template name the helicopter was made from ("helicopter-ladder1").
    virtual const std::string& GetHelicopterName() const = 0;
    virtual sky::Ref<sky::GameObject> GetMainCamera() const = 0;
    virtual sky::Ref<sky::GameObject> GetLateCamera() const = 0;
    virtual sky::Ref<ArrowMove> GetTipArrow() const = 0;
    virtual sky::Ref<sky::GameObject> GetEndObject() const = 0;
    /// Where the end zone flies the helicopter home to, and the x at which it counts as arrived.
    virtual sky::Vec3 GetEndTargetPosition() const = 0;
    virtual float GetEndPosition() const = 0;
    /// Which island this level is (0 for the first), for the ending's dinosaurs and stars.
    virtual std::int32_t GetDragonIndex() const = 0;
    /// The analytics event sent when the helicopter is home.
    virtual const std::string& GetEndEvent() const = 0;
    /// The level's dinosaurs, in authored order.
    virtual const std::vector<sky::Ref<sky::GameObject>>& GetHelpers() const = 0;
    /// Dinosaurs saved so far; a saved dinosaur adds one.
    virtual std::int32_t GetHelperCount() const = 0;
    virtual void AddHelperCount() = 0;
    /// A component that lives as long as the level: routines that must outlive a dinosaur or a
    /// hazard are started on it.
    virtual sky::Component* RoutineHost() = 0;
};
