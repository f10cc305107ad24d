#pragma once
// Home: the two-tap home button of the levels (and of the helicopter select). A first tap only
// opens it for 2 s, showing its open look; a second tap while it is open leaves for `_NextLevel`.
// So a child who bumps the corner of the screen does not lose the level.
//
// A UI button: the object needs a UIHitArea (or a widget) under a UIRoot; its two looks are child
// objects with a UISprite each (the scale and fade tweens act on them).
#include "engine/core/engine.hpp"

#include <string>

class Home : public sky::Component {
public:
    /// The closed look and the open look.
    sky::Ref<sky::GameObject> _LockSprite, _UnlockSprite;
    /// The scene loaded on the confirming tap.
    std::string _NextLevel;
    /// Closed: the next tap opens the button instead of leaving.
    bool m_Lock = true;
    /// Taps are ignored for 0.5 s after each tap.
    bool m_PressLock = false;

    /// How long a first tap leaves the button open.
    static constexpr float kOpenSeconds = 2;
    static constexpr float kPressLockSeconds = 0.5f;

    static void Reflect(sky::FieldList<Home>& f);

    bool _Lock() const { return m_Lock; }
    /// Stores the value and turns the button to the matching look (scale and fade over 0.3 s, then
    /// a shake of the look now shown).
    void _Lock(bool value);

    void Start() override;
    void OnDestroy() override;

    /// What the listeners call (public so a test can press the button without a finger).
    void OnPress(bool pressed);
    void OnClick();

private:
    sky::GameObject* ShownLook() const { return m_Lock ? _LockSprite.Get() : _UnlockSprite.Get(); }
    int clickId_ = 0, pressId_ = 0;
};
