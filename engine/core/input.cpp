/*
 * Holds input events in time order until they are due, then turns them into the frame's event list
 * and a list of touches. Script events are checked first and enter through Push, the same way as
 * others. Deliver has to run before the frame's readers and EndFrame after them: a lifted finger
 * stays in the touch list between the two, so readers still see where it ended.
 */
#include "engine/core/input.hpp"

#include "engine/core/json_read.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>

namespace sky {

namespace {
// Also keeps a checked finger number well inside the range of int.
constexpr std::int64_t kMaxScriptFinger = 1000;
} // namespace

void InputQueue::Push(InputEvent e) {
    // Keep the queue in time order; equal times keep their order of arrival.
    auto it = std::upper_bound(pending_.begin(), pending_.end(), e.time,
                               [](double t, const InputEvent& x) { return t < x.time; });
    // With events at 1.0 and 2.0 queued, a new one at 1.0 lands between them. Deliver depends on
    // this order, as it stops at the first event that is not due.
    pending_.insert(it, std::move(e));
}

bool InputQueue::LoadScript(const std::string& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file + ": cannot read the input file";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return LoadScriptText(text.str(), file, error);
}

bool InputQueue::LoadScriptText(std::string_view text, const std::string& file, std::string& error) {
    auto parsed = ParseJsonText(text, file, error);
    if (!parsed) return false;
    nlohmann::json j = std::move(*parsed);
    if (!j.is_array()) {
        error = file + ": expected a list of input events";
        return false;
    }
    // Events collect here and reach the queue only once the whole script has passed, so an error
    // in a late entry leaves the queue as it was.
    std::vector<InputEvent> events;
    for (std::size_t i = 0; i < j.size(); ++i) {
        const auto& ev = j[i];
        std::string at = file + ": event " + std::to_string(i) + ": ";
        // `contains` has to be tested before each lookup: `ev` is const, and operator[] on a const
        // JSON object must not be given a missing key.
        if (!ev.is_object() || !ev.contains("t") || !ev["t"].is_number() || !ev.contains("type") ||
            !ev["type"].is_string()) {
            error = at + "needs a number \"t\" and a text \"type\"";
            return false;
        }
        InputEvent e;
        e.time = ev["t"].get<double>();
        std::string type = ev["type"].get<std::string>();
        if (type == "down") e.type = InputEvent::Type::Down;
        else if (type == "move") e.type = InputEvent::Type::Move;
        else if (type == "up") e.type = InputEvent::Type::Up;
        else if (type == "key") e.type = InputEvent::Type::Key;
        else {
            error = at + "unknown type \"" + type + "\" (down, move, up or key)";
            return false;
        }
        if (e.type == InputEvent::Type::Key) {
            if (!ev.contains("key") || !ev["key"].is_string()) {
                error = at + "a key event needs a text \"key\"";
                return false;
            }
            e.key = ev["key"].get<std::string>();
        } else {
            if (!ev.contains("x") || !ev.contains("y") || !ev["x"].is_number() || !ev["y"].is_number()) {
                error = at + "a finger event needs numbers \"x\" and \"y\" (screen pixels)";
                return false;
            }
            e.position = Vec2(ev["x"].get<float>(), ev["y"].get<float>());
            if (ev.contains("finger")) {
                // Finger 0 is the mouse, 1, 2 ... touches; anything else is a typing slip.
                const auto& f = ev["finger"];
                // The range is tested in 64 bits before the conversion to int, where 4294967296
                // could otherwise turn into finger 0. A value written as 1.0 is a float to the
                // parser and is refused.
                if (!f.is_number_integer() || f.get<std::int64_t>() < 0 || f.get<std::int64_t>() > kMaxScriptFinger) {
                    error = at + "\"finger\" must be a whole number from 0 to " + std::to_string(kMaxScriptFinger) +
                            " (0 is the mouse), not " + f.dump();
                    return false;
                }
                e.finger = f.get<int>();
            }
        }
        events.push_back(e);
    }
    for (auto& e : events) Push(e);
    return true;
}

void InputQueue::Deliver(double now) {
    frame_.clear();
    // Counts the due events at the front. The small slack lets an event through when rounding
    // leaves `now` just below its time. With times 0.10, 0.12 and 0.20 and `now` at 0.12, two are
    // delivered.
    std::size_t n = 0;
    while (n < pending_.size() && pending_[n].time <= now + 1e-9) ++n;
    frame_.assign(pending_.begin(), pending_.begin() + static_cast<long>(n));
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(n));
    for (auto& e : frame_) {
        auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.finger == e.finger; });
        switch (e.type) {
        case InputEvent::Type::Down:
            // A finger has at most one entry. A Down for a finger still listed, as after an Up
            // earlier in the same frame, restarts that touch with a new start position and time.
            if (it == touches_.end()) touches_.push_back(Touch{e.finger, e.position, e.position, e.time});
            else *it = Touch{e.finger, e.position, e.position, e.time};
            break;
        case InputEvent::Type::Move:
            if (it != touches_.end()) it->position = e.position;
            break;
        case InputEvent::Type::Up:
            // Only the position changes here; EndFrame removes the entry, so a tap that begins and
            // ends within one frame is still visible as a touch.
            if (it != touches_.end()) it->position = e.position;
            break;
        // Key events from a script keep the default finger 0, so the lookup above may have found
        // that finger's touch; it must not be changed.
        case InputEvent::Type::Key: break;
        }
    }
}

void InputQueue::EndFrame() {
    // A finger lifted during the frame leaves the touch list now, unless it came down again later in
    // the same frame: only its last Down or Up counts.
    for (std::size_t i = 0; i < frame_.size(); ++i) {
        // For Up, Down, Up of one finger, the first Up is passed over because a Down follows, and
        // the last one removes the touch.
        const InputEvent& e = frame_[i];
        if (e.type != InputEvent::Type::Up) continue;
        bool downAgain = std::any_of(frame_.begin() + static_cast<long>(i) + 1, frame_.end(), [&](const InputEvent& later) {
            return later.finger == e.finger && later.type == InputEvent::Type::Down;
        });
        if (!downAgain) std::erase_if(touches_, [&](const Touch& t) { return t.finger == e.finger; });
    }
}

// The pointer leads into the touch list, so it must not be kept past the next Deliver, EndFrame or
// Clear.
const Touch* InputQueue::FindTouch(int finger) const {
    for (auto& t : touches_)
        if (t.finger == finger) return &t;
    return nullptr;
}

bool InputQueue::KeyPressedThisFrame(std::string_view key) const {
    for (auto& e : frame_)
        if (e.type == InputEvent::Type::Key && e.key == key) return true;
    return false;
}

void InputQueue::Clear() {
    pending_.clear();
    frame_.clear();
    touches_.clear();
}

} // namespace sky
