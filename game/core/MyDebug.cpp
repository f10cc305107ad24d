/*
 * Keeps the log entries as two parallel lists, shared by all panels and guarded by one lock, and
 * draws them as a scrolling text panel. Log callbacks append from whatever thread logs, while
 * LateUpdate first drops at most one surplus entry and then, if a render system runs, has Draw
 * paint a copy. Index i of both lists is the same entry, so the two must change together under the
 * lock.
 */
#include "game/core/MyDebug.hpp"

#include "game/core/TestConsole.hpp"

#include "engine/platform/platform.hpp"
#include "engine/render/render_system.hpp"

#include <algorithm>
#include <mutex>

std::vector<std::string> MyDebug::names;
std::vector<std::string> MyDebug::messages;
bool MyDebug::isShow = false;

namespace {
std::mutex& EntriesLock() {
    static std::mutex m;
    return m;
}
} // namespace

void MyDebug::Add(const std::string& name, const std::string& message) {
    std::lock_guard lock(EntriesLock());
    names.push_back(name);
    messages.push_back(message);
}

void MyDebug::ClearAll() {
    std::lock_guard lock(EntriesLock());
    names.clear();
    messages.clear();
}

std::size_t MyDebug::Count() {
    std::lock_guard lock(EntriesLock());
    return names.size();
}

// Integer division rounds down: 1080 gives 1, 1440 gives 2, and 600 gives 0, which is raised to 1.
int MyDebug::ScaleFor(int screenWidth) { return std::max(1, screenWidth / 720); }

sky::TextStyle MyDebug::EntryStyle(int screenWidth) {
    const int k = ScaleFor(screenWidth);
    sky::TextStyle style;
    style.pixelSize = 10.0f * k;
    style.wrapWidth = 600.0f * k;
    style.richText = true;
    return style;
}

std::string MyDebug::EntryText(std::size_t index, const std::string& name, const std::string& message) {
    return " <" + std::to_string(index) + "> " + name + " : " + message;
}

void MyDebug::LateUpdate() {
    {
        std::lock_guard lock(EntriesLock());
        // A negative limit counts as 0; cast directly it would become a huge number and nothing
        // would be dropped.
        const std::size_t most = static_cast<std::size_t>(std::max(0, TestConsole::messagesNum));
        // One surplus entry per drawing, never the first: the start-up entry stays on top.
        if (names.size() > most && names.size() > 1) {
            names.erase(names.begin() + 1);
            messages.erase(messages.begin() + 1);
        }
    }
    sky::RenderSystem* render = sky::RenderSystem::Current();
    if (!render) return;
    Draw(render->GetPlatform().Width(), render->GetPlatform().Height());
}

void MyDebug::Draw(int width, int height) {
    sky::RenderSystem* render = sky::RenderSystem::Current();
    sky::Overlay& overlay = render->GetOverlay();
    const float viewW = 0.8f * width, viewH = 0.5f * height;

    // Drawing works on copies so that the lock is free meanwhile: a line logged on this thread
    // during drawing could reach Add, which would then wait for a mutex its own thread holds.
    std::vector<std::string> n, m;
    {
        std::lock_guard lock(EntriesLock());
        n = names;
        m = messages;
    }
    const std::size_t most = static_cast<std::size_t>(std::max(0, TestConsole::messagesNum));
    // An estimate, not measured text: 10 entries under a limit of 30 give 2800 pixels. It only
    // bounds the scrolling.
    const float contentH = static_cast<float>(std::min(most, n.size())) * 250.0f + 300.0f;

    // A finger that goes down inside the panel drags its content.
    for (const sky::InputEvent& e : GetEngine().Input().ThisFrame()) {
        const bool inside = e.position.x >= 0 && e.position.x < viewW && e.position.y >= 0 && e.position.y < viewH;
        if (e.type == sky::InputEvent::Type::Down && inside && dragFinger_ < 0) {
            dragFinger_ = e.finger;
            dragLastY_ = e.position.y;
        } else if (e.type == sky::InputEvent::Type::Move && e.finger == dragFinger_) {
            ScrollPos.y -= e.position.y - dragLastY_;
            dragLastY_ = e.position.y;
        } else if (e.type == sky::InputEvent::Type::Up && e.finger == dragFinger_) {
            dragFinger_ = -1;
        }
    }
    ScrollPos.x = 0;
    ScrollPos.y = std::clamp(ScrollPos.y, 0.0f, std::max(0.0f, contentH - viewH));

    const sky::TextStyle style = EntryStyle(width);
    const sky::Vec4 clip(0, 0, viewW, viewH);
    float y = 50 - ScrollPos.y;
    // Entries scrolled off the top are still passed to DrawText, because their returned height
    // places the next one; the loop ends at the panel's lower edge.
    for (std::size_t i = 0; i < n.size() && y < viewH; ++i) {
        const sky::Vec2 size = overlay.DrawText(EntryText(i + 1, n[i], m[i]), 0, y, style, clip, sky::kScreenPassConsole);
        y += size.y;
    }
}
