/*
 * Keeps registered states in a map that owns them and a stack of plain pointers into that map,
 * whose last element is current. Update enters the entry point when the stack is empty and then
 * ticks the top. Enter is a Pop followed by a Push, and both call into state objects that may
 * change the stack again before returning. The code therefore looks at the stack afresh after such
 * calls.
 */
#include "game/core/FiniteStateMachine.hpp"

#include "engine/core/log.hpp"

#include <algorithm>

namespace {
void Fail(const std::string& what) { sky::Log::Error("FiniteStateMachine: " + what); }
std::string Quoted(const std::string& name) { return "\"" + name + "\""; }
} // namespace

FiniteStateMachine::FiniteStateMachine() = default;
FiniteStateMachine::~FiniteStateMachine() = default;

FSState* FiniteStateMachine::CurrentState() const { return mStateStack.empty() ? nullptr : mStateStack.back(); }

FSState* FiniteStateMachine::Find(const std::string& stateName) const {
    auto found = mStates.find(stateName);
    return found == mStates.end() ? nullptr : found->second.get();
}

void FiniteStateMachine::Register(const std::string& stateName, std::shared_ptr<IState> stateObject) {
    if (Find(stateName)) {
        Fail("a state named " + Quoted(stateName) + " is already registered; the first one stays");
        return;
    }
    if (!stateObject) {
        Fail("state " + Quoted(stateName) + " was registered without a state object; it is not added");
        return;
    }
    // Holds for the first state only, and it replaces a name given to EntryPoint before that
    // registration.
    if (mStates.empty()) mEntryPoint = stateName;
    // The three lambdas capture this, which ties every state and its events to this machine's
    // address.
    auto state = std::make_unique<FSState>(
        std::move(stateObject), this, stateName, [this](const std::string& name) { Enter(name); },
        [this](const std::string& name, const std::optional<std::string>& last) { Push(name, last); },
        [this] { Pop(); });
    mStates.emplace(stateName, std::move(state));
    // A new state may be the entry point that was not found before, so a later failure deserves a
    // fresh message.
    mEntryErrorReported = false;
}

FSState* FiniteStateMachine::State(const std::string& stateName) const {
    FSState* state = Find(stateName);
    if (!state) Fail("no state named " + Quoted(stateName) + " is registered");
    return state;
}

void FiniteStateMachine::EntryPoint(const std::string& startName) {
    mEntryPoint = startName;
    mEntryErrorReported = false;
}

void FiniteStateMachine::Update() {
    if (mStateStack.empty()) {
        FSState* entry = mEntryPoint ? Find(*mEntryPoint) : nullptr;
        if (!entry) {
            if (!mEntryErrorReported) {
                Fail(mEntryPoint ? "the entry point " + Quoted(*mEntryPoint) + " is not a registered state"
                                 : std::string("no state is registered, so there is no entry point"));
                mEntryErrorReported = true;
            }
            return;
        }
        // On the stack before OnEnter runs, so that OnEnter can already call Enter, which refuses
        // an empty stack.
        mStateStack.push_back(entry);
        entry->StateObject()->OnEnter(std::nullopt);
    }
    // OnEnter may have moved the machine on, or popped everything.
    if (FSState* current = CurrentState()) current->StateObject()->OnUpdate();
}

void FiniteStateMachine::Enter(const std::string& stateName) {
    // Checked before anything happens, so a bad name leaves the current state current.
    if (mStateStack.empty()) {
        Fail("cannot enter " + Quoted(stateName) + ": no state is current");
        return;
    }
    if (!Find(stateName)) {
        Fail("cannot enter " + Quoted(stateName) + ": no state of that name is registered");
        return;
    }
    // The leaving state's OnExit receives the new name, and the name returned here becomes the new
    // state's previous one. With "idle" current, Enter("help") gives idle.OnExit("help") and then
    // help.OnEnter("idle").
    std::optional<std::string> left = Pop(stateName);
    Push(stateName, left);
}

void FiniteStateMachine::Push(const std::string& newState) {
    std::optional<std::string> last;
    // With one state stacked the new state gets no previous name. With [a, b] stacked it gets "b".
    if (mStateStack.size() > 1) last = mStateStack.back()->StateName();
    Push(newState, last);
}

void FiniteStateMachine::Push(const std::string& stateName, const std::optional<std::string>& lastStateName) {
    FSState* state = Find(stateName);
    if (!state) {
        Fail("cannot push " + Quoted(stateName) + ": no state of that name is registered");
        return;
    }
    // The state goes on top before its OnEnter, so CurrentState already returns it there. The same
    // state may be stacked more than once, as nothing here checks for it.
    mStateStack.push_back(state);
    state->StateObject()->OnEnter(lastStateName);
}

void FiniteStateMachine::Pop() { Pop(std::nullopt); }

std::optional<std::string> FiniteStateMachine::Pop(const std::optional<std::string>& newName) {
    if (mStateStack.empty()) {
        Fail("cannot pop: no state is current");
        return std::nullopt;
    }
    // Position and pointer are both remembered, since OnExit may change the stack and either one
    // alone could then mislead.
    const std::size_t index = mStateStack.size() - 1;
    FSState* leaving = mStateStack[index];
    std::optional<std::string> next = newName;
    // Without a name, the leaving state is told which state becomes current again.
    if (!next && mStateStack.size() > 1) next = mStateStack[index - 1]->StateName();

    leaving->StateObject()->OnExit(next);

    // OnExit runs with the state on top, but it may itself have pushed or popped: remove the state
    // that was told it is leaving, not whatever is on top now.
    if (index < mStateStack.size() && mStateStack[index] == leaving) {
        // If b in [a, b] pushes c from its OnExit, index 1 still holds b, and erasing it leaves
        // [a, c].
        mStateStack.erase(mStateStack.begin() + static_cast<std::ptrdiff_t>(index));
    } else {
        // The state has moved or is already gone. The search runs from the top, so the uppermost
        // entry of a state stacked twice is the one removed, and nothing is removed if a nested
        // pop took it. A reverse iterator's base() lies one element further on, hence std::next:
        // with the iterator on b in [a, b, c], it.base() is c and std::next(it).base() is b.
        auto it = std::find(mStateStack.rbegin(), mStateStack.rend(), leaving);
        if (it != mStateStack.rend()) mStateStack.erase(std::next(it).base());
    }
    // The pointer is still valid, because leaving the stack does not remove the state from the map
    // that owns it.
    return leaving->StateName();
}

void FiniteStateMachine::TriggerValues(const std::string& eventName, const ZUVEventSystem::Value& p1,
                                       const ZUVEventSystem::Value& p2, const ZUVEventSystem::Value& p3) {
    FSState* current = CurrentState();
    if (!current) {
        Fail("cannot trigger " + Quoted(eventName) + ": no state is current");
        return;
    }
    current->TriggerValues(eventName, p1, p2, p3);
}

std::vector<std::string> FiniteStateMachine::StackNames() const {
    std::vector<std::string> names;
    names.reserve(mStateStack.size());
    for (FSState* s : mStateStack) names.push_back(s->StateName());
    return names;
}
