#pragma once
// The on-screen log panel of the debug console: a scrolling list of entries drawn over everything
// through the render piece's overlay. Entries are shared by every panel (one list for the run).
//
// Each frame counts as one drawing of the panel: when there are more than TestConsole::messagesNum
// entries the second one is dropped (the start-up entry stays on top), so a burst of messages drains
// one per frame. Text is drawn only when a render system runs.
#include "engine/core/engine.hpp"
#include "engine/render/draw.hpp"

#include <string>
#include <vector>

class MyDebug : public sky::Component {
public:
    static std::vector<std::string> names;
    static std::vector<std::string> messages;
    /// Kept with the panel's data; the panel draws whenever a console is in the scene.
    static bool isShow;
    /// Scroll position of the panel's content, pixels.
    sky::Vec2 ScrollPos{0, 0};

    /// Appends one entry. Safe from any thread (log subscribers are called on the logging thread).
    static void Add(const std::string& name, const std::string& message);
    /// Forgets every entry (a new test, a new run).
    static void ClearAll();
    static std::size_t Count();

    /// The size unit of the panel on a screen `screenWidth` pixels wide: whole multiples of 720
    /// pixels, and at least 1 so that narrow screens still get readable text.
    static int ScaleFor(int screenWidth);
    /// How an entry's text is laid out on that screen: font size 10·k, boxes 600·k wide.
    static sky::TextStyle EntryStyle(int screenWidth);
    /// " <i> name : message", i counting from 1.
    static std::string EntryText(std::size_t index, const std::string& name, const std::string& message);

    /// One drawing of the panel (see above).
    void LateUpdate() override;

private:
    void Draw(int width, int height);
    int dragFinger_ = -1;
    float dragLastY_ = 0;
};
