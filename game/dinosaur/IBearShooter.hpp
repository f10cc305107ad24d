#pragma once
// A bear that guards a waiting dinosaur and is calmed for good once that dinosaur is saved.
class IBearShooter {
public:
    virtual ~IBearShooter() = default;
    /// Set true by the dinosaur when it is saved: the bear is calmed for good.
    bool isControl = false;
};
