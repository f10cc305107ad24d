#pragma once
// What the template manager needs of the number-lock dialog: the dialog's component (NumLockView,
// with the screens) implements this, and CreateNumLockView calls Init on the copy it makes of
// "Lock/NumLockView". Kept apart so that content loading does not depend on the screens.
#include <functional>

class INumLockView {
public:
    virtual ~INumLockView() = default;
    /// `successfulHandle` is called once, when the grown-up has solved the lock.
    virtual void Init(std::function<void()> successfulHandle) = 0;
};
