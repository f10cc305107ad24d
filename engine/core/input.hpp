#pragma once
// Raw pointer and key input, from real devices or from the scripted input file of a headless run.
// Both go through the same queue, so a scripted run exercises the same game code a finger does.
// Gestures (tap, drag) are recognised on top of this by the input piece.
#include "engine/core/math.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace sky {

struct InputEvent {
    enum class Type { Down, Move, Up, Key };
    Type type = Type::Down;
    /// Unscaled seconds since the run started at which the event happens.
    double time = 0;
    int finger = 0;
    /// Screen pixels, origin at the top left, y down (as the window reports them).
    Vec2 position{0, 0};
    std::string key; // for Key: "back", "space", "f1", a letter ...
};

struct Touch {
    int finger = 0;
    Vec2 position{0, 0};
    Vec2 startPosition{0, 0};
    double startTime = 0;
};

class InputQueue {
public:
    /// Queues an event (a device event is stamped with the current unscaled time).
    void Push(InputEvent e);
    /// Reads a scripted input file: a JSON list of {"t", "type": "down"|"move"|"up"|"key", "x", "y",
    /// "finger", "key"}. On error returns false and sets `error` naming the file and the entry.
    bool LoadScript(const std::string& file, std::string& error);
    /// The same from a script's text; `name` stands for the file in errors.
    bool LoadScriptText(std::string_view text, const std::string& name, std::string& error);
    /// Moves every event due by `now` into this frame's list and updates the touch list.
    void Deliver(double now);
    const std::vector<InputEvent>& ThisFrame() const { return frame_; }
    const std::vector<Touch>& Touches() const { return touches_; }
    const Touch* FindTouch(int finger) const;
    bool KeyPressedThisFrame(std::string_view key) const;
    bool Pending() const { return !pending_.empty(); }
    /// Ends the frame: lifted fingers leave the touch list.
    void EndFrame();
    void Clear();

    /// Size of the screen in pixels (window size, or the headless run's off-screen size).
    Vec2 ScreenSize() const { return screenSize_; }
    void SetScreenSize(Vec2 s) { screenSize_ = s; }

private:
    std::vector<InputEvent> pending_; // sorted by time, stable
    std::vector<InputEvent> frame_;
    std::vector<Touch> touches_;
    Vec2 screenSize_{1280, 720};
};

} // namespace sky
