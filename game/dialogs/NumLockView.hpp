#pragma once
// The number lock: a small sum a grown-up solves before the game opens a store page. Opened by the
// template manager (MgrPrefab::CreateNumLockView) under the scene's UI root, which hands it the
// action to run once it is passed.
//
// One wrong answer closes the lock (with a shake) and the action never runs; the right answer
// flies to the question mark, the action runs 0.5 s after it is released and the lock closes at
// 0.6 s. The close button closes it at once.
#include "game/content/INumLockView.hpp"

#include "engine/animation/animator.hpp"
#include "engine/core/engine.hpp"
#include "engine/ui/ui_label.hpp"

#include <array>
#include <functional>
#include <vector>

class NumLockView : public sky::Component, public INumLockView {
public:
    sky::Ref<sky::GameObject> _Close;
    /// The two numbers of the sum.
    sky::Ref<sky::UILabel> _AddNum1, _AddNum2;
    /// Where the right answer flies to (its local position, in the answers' parent's space).
    sky::Ref<sky::GameObject> _QuePos;
    /// Headings: English and Chinese are used; the others are kept for templates that carry them.
    sky::Ref<sky::GameObject> _HiEn, _HiCn, _HiCnTr, _HiKo, _HiJa, _HiRussian, _HiSpanish, _HiFrench;
    /// The three answer buttons and the numbers on them, in the same order.
    std::vector<sky::Ref<sky::GameObject>> _Anses;
    std::vector<sky::Ref<sky::UILabel>> _AnsNums;

    std::function<void()> m_PassedHandle;
    /// Index of the right answer button (0 to 2).
    std::int32_t m_TrueAnsID = 0;

    /// Animator state played on a wrong answer.
    static constexpr const char* kShake = "Shake";

    static void Reflect(sky::FieldList<NumLockView>& f);

    /// One sum: the numbers shown and the three answers on the buttons.
    struct Sum {
        int a = 0, b = 0;
        std::array<int, 3> answers{};
        int trueId = 0;
    };
    /// A sum for `a` + `b`: two wrong answers 1 to 5 away from the right one on either side, never
    /// equal to it or to each other, and the three placed on the buttons at random (sky::Random).
    static Sum MakeSum(int a, int b);

    void Init(std::function<void()> successfulHandle) override;
    void Start() override;

    /// What the buttons do (the UI's press calls land here).
    void PressClose();
    void PressAnswer(int index, bool pressed);

    /// True once an answer has decided the lock's fate: nothing else is taken after that, so a wrong
    /// tap followed quickly by the right one cannot open the page.
    bool Decided() const { return m_Decided; }

private:
    sky::Routine IE_Passed();

    sky::Ref<sky::Animator> m_Animator;
    bool m_Decided = false;
    bool m_TruePressed = false;
};
