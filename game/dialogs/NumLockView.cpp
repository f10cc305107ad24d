/*
 * Shows a random sum with three answers and runs the caller's action only after the right one is
 * pressed and released. Init stores the action, Start fills the labels and connects the buttons,
 * PressAnswer judges, and IE_Passed runs the action and removes the lock. PressAnswer sets
 * m_Decided on either outcome and takes no answer after that.
 */
#include "game/dialogs/NumLockView.hpp"

#include "game/core/App.hpp"
#include "game/core/MgrTool.hpp"
#include "game/dialogs/DialogTools.hpp"

#include "engine/core/random.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/ui_listener.hpp"

#include <string>

void NumLockView::Reflect(sky::FieldList<NumLockView>& f) {
    f.Field("_Close", &NumLockView::_Close)
        .Field("_AddNum1", &NumLockView::_AddNum1)
        .Field("_AddNum2", &NumLockView::_AddNum2)
        .Field("_QuePos", &NumLockView::_QuePos)
        .Field("_HiEn", &NumLockView::_HiEn)
        .Field("_HiCn", &NumLockView::_HiCn)
        .Field("_HiCnTr", &NumLockView::_HiCnTr)
        .Field("_HiKo", &NumLockView::_HiKo)
        .Field("_HiJa", &NumLockView::_HiJa)
        .Field("_HiRussian", &NumLockView::_HiRussian)
        .Field("_HiSpanish", &NumLockView::_HiSpanish)
        .Field("_HiFrench", &NumLockView::_HiFrench)
        .Field("_Anses", &NumLockView::_Anses)
        .Field("_AnsNums", &NumLockView::_AnsNums);
}

NumLockView::Sum NumLockView::MakeSum(int a, int b) {
    Sum s;
    s.a = a;
    s.b = b;
    // `c` and `d` are offsets from the right answer. Zero is drawn again because it would give a
    // second right answer, and `d` equal to `c` because it would show the same wrong number twice.
    int c = 0;
    while (c == 0) c = sky::Random::Range(-5, 6);
    int d = 0;
    while (d == 0 || d == c) d = sky::Random::Range(-5, 6);
    s.trueId = sky::Random::Range(0, 3);
    const int f = MgrTool::RandomExcept(0, 3, s.trueId);
    s.answers[static_cast<std::size_t>(s.trueId)] = a + b;
    s.answers[static_cast<std::size_t>(f)] = a + b + c;
    // The three indices add up to 0 + 1 + 2 = 3, so this is the one still free. For 14 + 3 with
    // trueId 2, f 0, c -2 and d 4, the free index is 1 and the answers are 15, 21, 17.
    s.answers[static_cast<std::size_t>(3 - s.trueId - f)] = a + b + d;
    return s;
}

void NumLockView::Init(std::function<void()> successfulHandle) { m_PassedHandle = std::move(successfulHandle); }

void NumLockView::Start() {
    if (_Anses.size() != 3 || _AnsNums.size() != 3 || !_AddNum1 || !_AddNum2) {
        // A lock that cannot show its sum must not stay up half working: it closes, and the
        // action it guards does not run.
        App::LogError("NumLockView: the lock needs two number labels, three answer buttons and three answer labels (it has " +
                      std::to_string(_Anses.size()) + " buttons and " + std::to_string(_AnsNums.size()) +
                      " labels); it closes without opening anything");
        GetEngine().Destroy(GetGameObject());
        return;
    }
    // The upper bounds are exclusive: 10 to 20 plus 1 to 10 makes 11 to 30. With offsets of at
    // most 5 the wrong answers stay between 6 and 35, never negative.
    const Sum s = MakeSum(sky::Random::Range(10, 21), sky::Random::Range(1, 11));
    m_TrueAnsID = s.trueId;
    _AddNum1->SetText(std::to_string(s.a));
    _AddNum2->SetText(std::to_string(s.b));
    for (std::size_t i = 0; i < 3; ++i)
        if (sky::UILabel* l = _AnsNums[i].Get()) l->SetText(std::to_string(s.answers[i]));

    // Any variant other than Chinese gets the English heading.
    const bool chinese = dialogs::DeviceVariant(false) == dialogs::TextVariant::Chinese;
    dialogs::SetActive(_HiCn, chinese);
    dialogs::SetActive(_HiEn, !chinese);
    m_Animator = GetComponent<sky::Animator>();

    sky::Ref<NumLockView> self(this);
    if (sky::GameObject* close = _Close.Get())
        sky::UIListener::Get(close)->AddPress([self](sky::GameObject*, bool pressed) {
            // Closes on the press itself; the release is ignored.
            if (NumLockView* v = self.Get(); v && pressed) v->PressClose();
        });
    for (int i = 0; i < 3; ++i)
        if (sky::GameObject* ans = _Anses[static_cast<std::size_t>(i)].Get())
            sky::UIListener::Get(ans)->AddPress([self, i](sky::GameObject*, bool pressed) {
                // Both press and release are passed on, because the right answer needs the two in
                // turn.
                if (NumLockView* v = self.Get()) v->PressAnswer(i, pressed);
            });
}

void NumLockView::PressClose() { GetEngine().Destroy(GetGameObject()); }

void NumLockView::PressAnswer(int index, bool pressed) {
    if (m_Decided || index < 0 || index >= static_cast<int>(_Anses.size())) return;
    sky::GameObject* ans = _Anses[static_cast<std::size_t>(index)].Get();
    if (!ans) return;
    if (pressed) {
        if (::MgrTool* tool = App::MgrTool()) tool->TweenPress(ans, 0.2f, 1.2f);
        if (index == m_TrueAnsID) {
            // Only arms the answer. Nothing is decided yet, so a wrong button pressed before the
            // release still closes the lock.
            m_TruePressed = true;
            return;
        }
        m_Decided = true;
        if (sky::Animator* an = m_Animator.Get()) an->Play(kShake);
        else App::LogWarning("NumLockView: no animator on the lock, so a wrong answer closes it without a shake");
        // The delay leaves the shake time to be seen.
        GetEngine().Destroy(GetGameObject(), 0.6f);
        return;
    }
    // A release counts only on the right button and only after a press that armed it.
    if (index != m_TrueAnsID || !m_TruePressed) return;
    m_Decided = true;
    // The flight takes 0.3 s, so the answer rests on the mark for 0.2 s before IE_Passed runs the
    // action.
    if (sky::GameObject* q = _QuePos.Get()) sky::Tween::LocalMove(ans, q->GetTransform().LocalPosition(), 0.3f);
    StartRoutine(IE_Passed());
}

sky::Routine NumLockView::IE_Passed() {
    co_await sky::WaitSeconds{0.5f};
    // Taken out first: the action may close scenes or open other dialogs, and must run only once.
    auto passed = std::move(m_PassedHandle);
    // A moved-from std::function is left in an unspecified state, so it is emptied explicitly.
    m_PassedHandle = nullptr;
    // Without an action from Init the lock simply closes.
    if (passed) passed();
    co_await sky::WaitSeconds{0.1f};
    GetEngine().Destroy(GetGameObject());
}
