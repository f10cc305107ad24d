/*
 * Feeds the engine's log into the shared entry list of MyDebug. Awake subscribes, makes sure a
 * panel sits on the same object and adds the start-up entry; after that each log line goes through
 * HandleLog, which filters by severity, wraps the text in a colour tag and appends it. OnDestroy
 * ends the subscription.
 */
#include "game/core/TestConsole.hpp"

#include "game/core/MyDebug.hpp"

int TestConsole::messagesNum = 30;

namespace {
const char* Word(bool b) { return b ? "True" : "False"; }
} // namespace

// messagesNum is static, so it needs a custom reader and writer; loading a console that has the
// field changes the limit for all of them.
void TestConsole::Reflect(sky::FieldList<TestConsole>& f) {
    f.Field("output", &TestConsole::output)
        .Field("stack", &TestConsole::stack)
        .Field("isLog", &TestConsole::isLog)
        .Field("isWarning", &TestConsole::isWarning)
        .Field("isError", &TestConsole::isError)
        .Field("isException", &TestConsole::isException)
        .Custom(
            "messagesNum", "int",
            [](TestConsole&, const sky::Json& j, sky::LoadContext& ctx) { sky::Codec<int>::Read(j, messagesNum, ctx); },
            [](const TestConsole&, sky::SaveContext&) { return sky::Json(messagesNum); });
}

void TestConsole::Awake() {
    // The callback holds a Ref instead of a bare pointer, so a line arriving after this console is
    // gone finds null and is ignored.
    sky::Ref<TestConsole> self(this);
    subscription_ = sky::Log::Subscribe([self](const sky::LogLine& line) {
        if (TestConsole* c = self.Get()) c->HandleLog(line);
    });
    if (!GetComponent<MyDebug>()) Go().AddComponent<MyDebug>();
    MyDebug::Add("调试测试程序", std::string("已启动！") + "isLog : " + Word(isLog) + "; isWarning : " + Word(isWarning) +
                                     "; isError : " + Word(isError) + "; isException : " + Word(isException));
}

void TestConsole::OnDestroy() {
    if (subscription_) sky::Log::Unsubscribe(subscription_);
    subscription_ = 0;
}

void TestConsole::HandleLog(const sky::LogLine& line) {
    // A null tag means the severity is switched off, and the line then leaves output and stack
    // unchanged.
    const char* tag = nullptr;
    switch (line.level) {
    case sky::LogLevel::Error: tag = isError ? kErrorColor : nullptr; break;
    case sky::LogLevel::Warning: tag = isWarning ? kWarningColor : nullptr; break;
    case sky::LogLevel::Info: tag = isLog ? kLogColor : nullptr; break;
    }
    if (!tag) return;
    // The engine's log carries no stack traces; the entry keeps its place for one.
    output = tag + line.text + "</color>";
    stack = std::string(tag) + "</color>";
    MyDebug::Add(output, stack);
}
