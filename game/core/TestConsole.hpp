#pragma once
// An on-screen log for testing on a device: placed on an object, it catches every line written to
// the engine's log, colours it by severity and shows the latest ones in a MyDebug panel added next to
// it. Nothing else in the game depends on it; whether a scene carries one is level data.
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

#include <string>

class TestConsole : public sky::Component {
public:
    /// The last message and its stack trace, with their colour tags.
    std::string output;
    std::string stack;
    /// Which severities are shown. The engine's log has no separate exceptions (an escaped error is
    /// logged as an error), so isException only shows in the start-up entry.
    bool isLog = true;
    bool isWarning = true;
    bool isError = true;
    bool isException = true;
    /// Most entries kept in the panel (shared by every console).
    static int messagesNum;

    static constexpr const char* kErrorColor = "<color=#A90404FF>";
    static constexpr const char* kWarningColor = "<color=#0002FFFF>";
    static constexpr const char* kLogColor = "<color=#000000FF>";
    static constexpr const char* kExceptionColor = "<color=#A90404FF>";

    static void Reflect(sky::FieldList<TestConsole>& f);

    /// Subscribes to the log, adds the panel and its start-up entry.
    void Awake() override;
    void OnDestroy() override;

    /// Records one log line as an entry, if its severity is switched on.
    void HandleLog(const sky::LogLine& line);

private:
    int subscription_ = 0;
};
