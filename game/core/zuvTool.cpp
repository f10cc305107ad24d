/*
 * Collects stateless helpers: vector and angle maths, direction and camera tests, delayed calls,
 * list edits, web requests and timers. Delayed calls run as routines on a component the caller
 * names, requests are routines the caller has to start, and timers are handed to the installed
 * zuvToolSystem. Refused arguments are logged and answered with false, an empty handle, a null
 * pointer or no value, so callers need to check results. The list functions share templates that
 * check before touching anything, so a refused call leaves the list as it was.
 */
#include "game/core/zuvTool.hpp"

#include "engine/core/log.hpp"
#include "engine/net/net_system.hpp"
#include "game/core/zuvToolSystem.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

using sky::Vec3;

// ---- movement and geometry ---------------------------------------------------------------------

Vec3 zuvTool::TargetMove(const Vec3& starPos, const Vec3& targetPos, float speeds) {
    // speeds is the length of this one step, not a rate: from x = 0 towards x = 10 with 3 the
    // result is x = 3. A caller that wants a speed per second has to multiply by the frame time
    // first.
    const Vec3 d = targetPos - starPos;
    // Normalised in double so that a last tiny remainder still points somewhere: only a true zero
    // gives no direction, and then the step stays where it is (on the target).
    const glm::dvec3 dd(d);
    const double length = glm::length(dd);
    const Vec3 n = length > 0 ? Vec3(dd / length) : Vec3(0);
    const Vec3 next = starPos + n * speeds;
    // The dot product turns negative once the remaining way points against the original one. From
    // x = 8 to 10 with a step of 3, next is 11 and 2 * -1 is below 0, so the target itself is
    // returned and the mover does not swing around it.
    if (glm::dot(d, targetPos - next) < 0) return targetPos; // the step went past the target
    return next;
}

// Exact comparison without tolerance: positions that differ by a rounding error are not equal.
bool zuvTool::IsEquals(const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

std::array<Vec3, 8> zuvTool::GetBoxColliderVertexPositions(const sky::Transform& transform, const Vec3& center,
                                                           const Vec3& size) {
    // Corners 0 to 3 form the face at the lower local y, 4 to 7 the upper one, and corner i + 4
    // lies straight above corner i. Callers that index the result depend on this order.
    static constexpr float kSigns[8][3] = {{+1, -1, +1}, {-1, -1, +1}, {-1, -1, -1}, {+1, -1, -1},
                                           {+1, +1, +1}, {-1, +1, +1}, {-1, +1, -1}, {+1, +1, -1}};
    std::array<Vec3, 8> corners;
    for (int i = 0; i < 8; ++i) {
        // The signs reach half the size to each side: size 2 around centre 0 gives -1 and +1. The
        // sum is made in local space, so TransformPoint applies the object's transform to centre
        // and extent alike.
        const Vec3 local = center + Vec3(size.x * kSigns[i][0], size.y * kSigns[i][1], size.z * kSigns[i][2]) * 0.5f;
        corners[i] = transform.TransformPoint(local);
    }
    return corners;
}

namespace {
// The unsigned angle between two vectors in degrees (0 to 180); 0 when either is (nearly) zero.
float UnsignedAngle(const Vec3& a, const Vec3& b) {
    const glm::dvec3 da(a), db(b);
    const double denominator = std::sqrt(glm::dot(da, da) * glm::dot(db, db));
    if (denominator < 1e-15) return 0.0f;
    // Rounding can push the quotient of parallel vectors slightly beyond 1, where acos would
    // return NaN.
    const double cosine = std::clamp(glm::dot(da, db) / denominator, -1.0, 1.0);
    return static_cast<float>(std::acos(cosine) * (180.0 / 3.14159265358979323846));
}
} // namespace

// The y sign of the cross product picks the side: from +z to +x is 90, from +x to +z is 270. Equal
// directions have a zero cross product and take the second branch, giving 360 rather than 0.
float zuvTool::GetAngleIn360(const Vec3& a, const Vec3& b) {
    const float angle = UnsignedAngle(a, b);
    return glm::cross(a, b).y > 0 ? angle : 360.0f - angle;
}

// The same in the xy plane, decided by z: from +x to +y is 90, from +y to +x is 270.
float zuvTool::GetAngleIn3602D(const Vec3& a, const Vec3& b) {
    const float angle = UnsignedAngle(a, b);
    return glm::cross(a, b).z > 0 ? angle : 360.0f - angle;
}

// Adds a single turn, enough for angles from -360 upwards: -90 becomes 270, but -400 becomes only
// -40. Values of 360 and more pass unchanged.
float zuvTool::GetAngleToStraight(float a) { return a < 0 ? a + 360.0f : a; }

bool zuvTool::IsRightDir(const sky::GameObject* selfObj, const sky::GameObject* targetObj) {
    if (!selfObj || !targetObj) {
        sky::Log::Error("zuvTool.IsRightDir: both objects are needed");
        return false;
    }
    return glm::cross(selfObj->GetTransform().Forward(), targetObj->GetTransform().Position()).y > 0;
}

bool zuvTool::IsForWardDir(const sky::GameObject* selfObj, const sky::GameObject* targetObj) {
    if (!selfObj || !targetObj) {
        sky::Log::Error("zuvTool.IsForWardDir: both objects are needed");
        return false;
    }
    return glm::dot(selfObj->GetTransform().Forward(), targetObj->GetTransform().Position()) > 0;
}

bool zuvTool::IsPointInCamera(const sky::Camera* cam, const Vec3& wordPos) {
    if (!cam || !cam->IsAlive()) {
        sky::Log::Error("zuvTool.IsPointInCamera: the camera is missing or destroyed");
        return false;
    }
    const Vec3 v = cam->WorldToViewportPoint(wordPos);
    // The viewport runs from 0 to 1, with the lower edges counted as inside and the upper ones as
    // outside. The depth has to lie between the clip planes, both included, which also rules out
    // points behind the camera.
    return v.x >= 0 && v.x < 1 && v.y >= 0 && v.y < 1 && v.z >= cam->nearClipPlane && v.z <= cam->farClipPlane;
}

// ---- delayed calls ------------------------------------------------------------------------------

namespace {
// The action is taken by value so that it lives in the routine's frame; a reference would dangle
// once the caller has returned and the routine is still waiting.
sky::Routine CallAfter(float seconds, std::function<void()> method) {
    co_await sky::WaitSeconds{seconds};
    if (method) method();
}

sky::Routine CallAtEndOfFrame(std::function<void()> method) {
    co_await sky::WaitEndOfFrame{};
    if (method) method();
}

bool CanRunOn(const sky::Component* target, const char* what) {
    if (!target || !target->IsAlive()) {
        sky::Log::Error(std::string("zuvTool.") + what + ": the target component is missing or destroyed");
        return false;
    }
    return true;
}
} // namespace

// The routine belongs to target, so the call is lost if target is destroyed first, unlike
// MgrTool's delayed calls, which outlive the caller's object. A refused target gives an empty
// handle.
sky::RoutineHandle zuvTool::YieldMethod(sky::Component* target, float yieldTime, std::function<void()> method) {
    if (!CanRunOn(target, "YieldMethod")) return {};
    return target->StartRoutine(CallAfter(yieldTime, std::move(method)));
}

sky::RoutineHandle zuvTool::YieldMethod(sky::Component* target, std::function<void()> method) {
    if (!CanRunOn(target, "YieldMethod")) return {};
    return target->StartRoutine(CallAtEndOfFrame(std::move(method)));
}

void zuvTool::StopAllMethiod(sky::Component* target) {
    if (!CanRunOn(target, "StopAllMethiod")) return;
    // Stops everything running on the component, including routines that were not started through
    // this class.
    target->StopAllRoutines();
}

// ---- lists --------------------------------------------------------------------------------------

namespace {
constexpr const char* kListIsNull = "List is NULL";
constexpr const char* kNegative = "StartPos & EndPos can not be negative";
constexpr const char* kStartNotBeforeEnd = "startPos is larger than the endPos";

template <class T> std::vector<T>* Compact(std::vector<T>& list, const std::vector<T>& remove) {
    if (list.empty()) {
        sky::Log::Error(kListIsNull);
        return nullptr;
    }
    // Each value removes only its first match, so duplicates need to be listed as often as they
    // should go: {1, 2, 2, 3} without {2, 4} leaves {1, 2, 3}. The two arguments must be different
    // vectors, since erasing would disturb a loop over the same one.
    for (const T& value : remove) {
        auto found = std::find(list.begin(), list.end(), value);
        if (found != list.end()) list.erase(found);
    }
    return &list;
}

// A count outside the list would cut into memory that is not there: refused, list untouched.
template <class T> bool CountFits(const std::vector<T>& list, int count, const char* what) {
    if (list.empty()) {
        sky::Log::Error(kListIsNull);
        return false;
    }
    // Both 0 and the full size pass, so a drop may remove nothing or leave the list empty.
    if (count < 0 || static_cast<std::size_t>(count) > list.size()) {
        sky::Log::Error(std::string(what) + ": count " + std::to_string(count) + " is outside the list of " +
                        std::to_string(list.size()) + " elements");
        return false;
    }
    return true;
}

// Checks a start/end range in the order the messages promise; on success `endPos` holds the real end.
template <class T> bool RangeFits(const std::vector<T>& list, int startPos, int& endPos, const char* what) {
    if (startPos < 0 || endPos < 0) {
        sky::Log::Error(kNegative);
        return false;
    }
    // 0, 0 stands for the whole list. For an empty list the end stays 0, so the next check refuses
    // it with the start/end message; the empty-list message appears for ranges such as 0, 3.
    if (startPos == 0 && endPos == 0) endPos = static_cast<int>(std::min<std::size_t>(list.size(), INT32_MAX));
    if (startPos >= endPos) {
        sky::Log::Error(kStartNotBeforeEnd);
        return false;
    }
    if (list.empty()) {
        sky::Log::Error(kListIsNull);
        return false;
    }
    // endPos is exclusive, so it may equal the size.
    if (static_cast<std::size_t>(endPos) > list.size()) {
        sky::Log::Error(std::string(what) + ": endPos " + std::to_string(endPos) + " is past the end of the list of " +
                        std::to_string(list.size()) + " elements");
        return false;
    }
    return true;
}

template <class T> std::vector<T>* Fill(std::vector<T>& list, const T& value, int startPos, int endPos, const char* what) {
    // endPos is a local copy that RangeFits may replace with the list's size, so the fill must
    // come after the check. {5, 6, 7, 8} filled with 0 from 1 to 3 becomes {5, 0, 0, 8}.
    if (!RangeFits(list, startPos, endPos, what)) return nullptr;
    std::fill(list.begin() + startPos, list.begin() + endPos, value);
    return &list;
}

template <class T>
std::optional<std::vector<T>> Slice(const std::vector<T>& list, int startPos, int endPos, const char* what) {
    // A slice that succeeds has at least one element, because the start must be below the end; no
    // value therefore means a refused range. {5, 6, 7, 8} from 1 to 3 gives {6, 7}, and the source
    // stays as it is.
    if (!RangeFits(list, startPos, endPos, what)) return std::nullopt;
    return std::vector<T>(list.begin() + startPos, list.begin() + endPos);
}
} // namespace

std::vector<std::string>* zuvTool::compactStringList(std::vector<std::string>& ListObj,
                                                     const std::vector<std::string>& ListObj1) {
    return Compact(ListObj, ListObj1);
}

std::vector<std::int32_t>* zuvTool::compactIntList(std::vector<std::int32_t>& ListObj,
                                                   const std::vector<std::int32_t>& ListObj1) {
    return Compact(ListObj, ListObj1);
}

std::vector<std::string>* zuvTool::dropStringList(std::vector<std::string>& ListObj, int count) {
    if (!CountFits(ListObj, count, "dropStringList")) return nullptr;
    ListObj.erase(ListObj.begin(), ListObj.begin() + count);
    return &ListObj;
}

std::vector<std::int32_t>* zuvTool::dropIntList(std::vector<std::int32_t>& ListObj, int count) {
    if (!CountFits(ListObj, count, "dropIntList")) return nullptr;
    ListObj.erase(ListObj.begin(), ListObj.begin() + count);
    return &ListObj;
}

std::vector<std::string>* zuvTool::dropLastStringList(std::vector<std::string>& ListObj, int count) {
    if (!CountFits(ListObj, count, "dropLastStringList")) return nullptr;
    ListObj.erase(ListObj.end() - count, ListObj.end());
    return &ListObj;
}

std::vector<std::string>* zuvTool::fillStringList(std::vector<std::string>& ListObj, const std::string& value,
                                                  int startPos, int endPos) {
    return Fill(ListObj, value, startPos, endPos, "fillStringList");
}

std::vector<std::int32_t>* zuvTool::fillIntList(std::vector<std::int32_t>& ListObj, std::int32_t value, int startPos,
                                                int endPos) {
    return Fill(ListObj, value, startPos, endPos, "fillIntList");
}

std::optional<std::vector<std::string>> zuvTool::sliceStringList(const std::vector<std::string>& ListObj,
                                                                 int startPos, int endPos) {
    return Slice(ListObj, startPos, endPos, "sliceStringList");
}

std::optional<std::vector<std::int32_t>> zuvTool::sliceIntList(const std::vector<std::int32_t>& ListObj, int startPos,
                                                               int endPos) {
    return Slice(ListObj, startPos, endPos, "sliceIntList");
}

// ---- web requests -------------------------------------------------------------------------------

std::string zuvTool::BuildGetUrl(const std::string& url, const std::optional<Form>& form) {
    // No form leaves the address alone, while an empty form still adds "?". Each pair ends in "&",
    // the last one too: a=1 and b=2 give "?a=1&b=2&".
    if (!form) return url;
    std::string address = url + "?";
    for (const auto& [key, value] : *form)
        address += sky::WebClient::EncodeComponent(key) + "=" + sky::WebClient::EncodeComponent(value) + "&";
    return address;
}

namespace {
// Cancels a request still in flight when the routine's frame goes (its component was destroyed).
struct CancelUnlessDone {
    sky::WebRequestPtr request;
    ~CancelUnlessDone() {
        if (request && !request->Done()) request->Cancel();
    }
};

sky::Routine AwaitRequest(std::function<sky::WebRequestPtr(sky::WebClient&)> start, std::string what,
                          zuvTool::WebCallback callback) {
    std::string error;
    std::string text;
    // Without a running engine net stays null as well, so both cases end in the same error.
    sky::Engine* engine = sky::Engine::Current();
    sky::NetSystem* net = engine ? engine->GetSystem<sky::NetSystem>() : nullptr;
    if (!net) {
        // Reported on a later frame like any other failure, never inside the caller's StartRoutine.
        co_await sky::NextFrame{};
        error = what + ": no web client (the engine has no NetSystem)";
    } else {
        // The guard has to exist before the wait: if the routine is dropped while suspended, its
        // destructor cancels the request. After a normal finish the request is done and the guard
        // does nothing.
        CancelUnlessDone guard{start(net->Client())};
        sky::WebRequestPtr request = guard.request;
        // A named awaiter: GCC 12 destroys a temporary one holding captures twice across the suspension.
        sky::WaitUntil answered{[request] { return request->Done(); }};
        co_await answered;
        if (request->Ok()) text = request->Body();
        else error = request->Error();
    }
    // Success and failure both end here with one callback. A successful answer may have an empty
    // body, so the callback should judge by error, not by text.
    if (!error.empty()) sky::Log::Error(error);
    if (callback) callback(error, text);
}
} // namespace

sky::Routine zuvTool::SendGet(std::string _url, std::optional<Form> _wForm, WebCallback callback) {
    // Not a coroutine itself: the address is built during the call, and the routine returned is
    // AwaitRequest's. The full address, form values included, is also the label in error messages.
    std::string address = BuildGetUrl(_url, _wForm);
    return AwaitRequest([address](sky::WebClient& client) { return client.GetText(address); }, "SendGet " + address,
                        std::move(callback));
}

sky::Routine zuvTool::SendPost(std::string _url, Form _wForm, WebCallback callback) {
    // _url is copied, not moved, because the label beside it reads it too and the order in which
    // arguments are evaluated is not fixed. The form is used once and can be moved.
    return AwaitRequest([url = _url, form = std::move(_wForm)](sky::WebClient& client) { return client.PostForm(url, form); },
                        "SendPost " + _url, std::move(callback));
}

// ---- timers -------------------------------------------------------------------------------------

namespace {
std::shared_ptr<zuvTimer> StartTimer(const char* what, double interval, bool repeat, zuvTimer::OnceAction once,
                                     zuvTimer::RepeatAction every) {
    // Written as negated comparisons so that NaN, for which every comparison is false, is refused
    // along with zero, negative and too large values.
    if (!(interval > 0) || !(interval <= static_cast<double>(std::numeric_limits<std::int32_t>::max()))) {
        sky::Log::Error(std::string("zuvTool.") + what + ": the interval must be a positive number of milliseconds up to 2147483647, got " +
                        std::to_string(interval));
        return nullptr;
    }
    zuvToolSystem* system = zuvToolSystem::Current();
    if (!system) {
        sky::Log::Error(std::string("zuvTool.") + what + ": no zuvToolSystem is installed in the engine, so no timer can run");
        return nullptr;
    }
    auto timer = std::make_shared<zuvTimer>(interval, repeat, std::move(once), std::move(every));
    system->Start(timer);
    return timer;
}
} // namespace

// Passes only the one-shot action and leaves the repeating one empty; SetInterval does the
// reverse.
std::shared_ptr<zuvTimer> zuvTool::SetTimeout(double interval, zuvTimer::OnceAction action) {
    return StartTimer("SetTimeout", interval, false, std::move(action), nullptr);
}

std::shared_ptr<zuvTimer> zuvTool::SetInterval(double interval, zuvTimer::RepeatAction action) {
    return StartTimer("SetInterval", interval, true, nullptr, std::move(action));
}

void zuvTool::ClearTimer(const std::shared_ptr<zuvTimer>& time) {
    // Clearing nothing, or the same timer twice, has no effect.
    if (!time || time->Closed()) return;
    // Closing comes first, so the timer is already marked when the system is told; Forget receives
    // no timer to look for. Without a system the timer is still closed and its action released.
    time->Close();
    if (zuvToolSystem* system = zuvToolSystem::Current()) system->Forget();
}
