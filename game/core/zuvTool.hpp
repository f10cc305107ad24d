#pragma once
// Shared helpers used all over the game: stepping towards a target, angles and direction tests,
// delayed calls tied to a component, small list operations, web requests and background timers.
// No state: every function is static.
//
// Vectors are the engine's (x, y, z); the play plane is x-y.
#include "engine/core/engine.hpp"
#include "engine/net/web_client.hpp"
#include "engine/render/camera.hpp"
#include "game/core/zuvTimer.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class zuvTool {
public:
    zuvTool() = delete;

    // Movement and geometry ----------------------------------------------------------------------

    /// One step of at most `speeds` from `starPos` towards `targetPos`; a step that would pass the
    /// target lands exactly on it. Pass speed x frame (or physics-step) time.
    static sky::Vec3 TargetMove(const sky::Vec3& starPos, const sky::Vec3& targetPos, float speeds);
    /// Exact equality of x, y and z, without tolerance.
    static bool IsEquals(const sky::Vec3& a, const sky::Vec3& b);
    /// The eight corners, in world space, of a box of `size` centred on `center` in the object's own
    /// space (what a box collider's centre and size describe), in this order of signs (x, y, z):
    /// + - +, - - +, - - -, + - -, + + +, - + +, - + -, + + -.
    static std::array<sky::Vec3, 8> GetBoxColliderVertexPositions(const sky::Transform& transform,
                                                                   const sky::Vec3& center, const sky::Vec3& size);
    /// The angle from `a` to `b` in degrees, (0, 360]: the plain angle (0..180) when the y component
    /// of a x b is positive, else 360 minus it (so two vectors pointing the same way give 360).
    static float GetAngleIn360(const sky::Vec3& a, const sky::Vec3& b);
    /// As GetAngleIn360, deciding by the z component: anticlockwise in the x-y plane from `a` to `b`.
    static float GetAngleIn3602D(const sky::Vec3& a, const sky::Vec3& b);
    /// `a` + 360 when `a` is negative, else `a`.
    static float GetAngleToStraight(float a);
    /// Whether the y component of (forward of `selfObj`) x (world position of `targetObj`) is
    /// positive. The target's position is taken from the world origin, not relative to `selfObj`.
    static bool IsRightDir(const sky::GameObject* selfObj, const sky::GameObject* targetObj);
    /// Whether (forward of `selfObj`) . (world position of `targetObj`) is positive (position from
    /// the world origin, as in IsRightDir).
    static bool IsForWardDir(const sky::GameObject* selfObj, const sky::GameObject* targetObj);
    /// Whether `wordPos` is in the camera's view: its viewport point has 0 <= x < 1, 0 <= y < 1 and
    /// the near clip distance <= z <= the far clip distance. A point exactly on the right or top edge
    /// is outside; one on the left or bottom edge is inside.
    static bool IsPointInCamera(const sky::Camera* cam, const sky::Vec3& wordPos);

    // Delayed calls tied to a component ----------------------------------------------------------
    // The routine runs on `target`: destroying the component or deactivating its object cancels the
    // call. Nothing is ever called synchronously inside these functions.

    /// Calls `method` (if set) after `yieldTime` seconds of game time.
    static sky::RoutineHandle YieldMethod(sky::Component* target, float yieldTime, std::function<void()> method);
    /// Calls `method` (if set) at the end of the current frame, after drawing.
    static sky::RoutineHandle YieldMethod(sky::Component* target, std::function<void()> method);
    /// Stops every routine running on `target`, its pending delayed calls included.
    static void StopAllMethiod(sky::Component* target);

    // List operations ----------------------------------------------------------------------------
    // Those that change a list change it in place and return it; on an error they write it to the
    // log and return nullptr (no list) without changing anything. Positions run from `startPos` up
    // to but excluding `endPos`; 0 and 0 mean the whole list.

    /// For each element of `ListObj1` in order, removes its first occurrence from `ListObj`.
    static std::vector<std::string>* compactStringList(std::vector<std::string>& ListObj,
                                                       const std::vector<std::string>& ListObj1);
    static std::vector<std::int32_t>* compactIntList(std::vector<std::int32_t>& ListObj,
                                                     const std::vector<std::int32_t>& ListObj1);
    /// Removes the first `count` elements.
    static std::vector<std::string>* dropStringList(std::vector<std::string>& ListObj, int count);
    static std::vector<std::int32_t>* dropIntList(std::vector<std::int32_t>& ListObj, int count);
    /// Removes the last `count` elements.
    static std::vector<std::string>* dropLastStringList(std::vector<std::string>& ListObj, int count);
    /// Sets the elements from `startPos` up to `endPos` to `value`.
    static std::vector<std::string>* fillStringList(std::vector<std::string>& ListObj, const std::string& value,
                                                    int startPos, int endPos);
    static std::vector<std::int32_t>* fillIntList(std::vector<std::int32_t>& ListObj, std::int32_t value,
                                                  int startPos, int endPos);
    /// A new list of the elements from `startPos` up to `endPos`; nothing on an error.
    static std::optional<std::vector<std::string>> sliceStringList(const std::vector<std::string>& ListObj,
                                                                   int startPos, int endPos);
    static std::optional<std::vector<std::int32_t>> sliceIntList(const std::vector<std::int32_t>& ListObj,
                                                                 int startPos, int endPos);

    // Web requests -------------------------------------------------------------------------------
    // Each returns a routine for the caller to start on one of its components; it ends when the
    // answer is in. `callback(error, text)` is then called once: an empty error and the answer's
    // body on success, or the error (also written to the log) and an empty text on failure. If the
    // routine's component goes away first, the request is cancelled and the callback never runs.
    // Requests go through the engine's NetSystem.

    using WebCallback = std::function<void(const std::string& error, const std::string& text)>;
    using Form = sky::WebClient::Form;

    /// GETs `_url`, with the form's fields appended as a query ("?k=v&k2=v2&", keys and values
    /// percent-encoded) when a form is given.
    static sky::Routine SendGet(std::string _url, std::optional<Form> _wForm, WebCallback callback);
    /// POSTs the form to `_url`.
    static sky::Routine SendPost(std::string _url, Form _wForm, WebCallback callback);
    /// The address SendGet asks for.
    static std::string BuildGetUrl(const std::string& url, const std::optional<Form>& form);

    // Background timers --------------------------------------------------------------------------
    // Counted on the timer thread of the engine's zuvToolSystem; the actions run on the main thread
    // in the frame after each elapse (see zuvTimer.hpp). `interval` is in milliseconds and must be
    // a positive number no larger than 2147483647; otherwise the timer is refused with an error and
    // nullptr is returned, as it is when no zuvToolSystem is installed.

    /// A timer that elapses once after `interval` ms, switches off and calls `action`.
    static std::shared_ptr<zuvTimer> SetTimeout(double interval, zuvTimer::OnceAction action);
    /// A timer that elapses every `interval` ms and calls `action` each time with the elapse.
    static std::shared_ptr<zuvTimer> SetInterval(double interval, zuvTimer::RepeatAction action);
    /// Stops the timer and lets go of its action; an elapse not yet delivered is never delivered.
    /// Does nothing for nullptr or a timer already cleared.
    static void ClearTimer(const std::shared_ptr<zuvTimer>& time);
};
