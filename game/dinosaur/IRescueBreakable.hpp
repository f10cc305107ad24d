#pragma once
// A house (or other scenery) that a waiting dinosaur stands in or on, and that breaks once the
// dinosaur has left it. The breakables folder's component implements it next to sky::Component and
// watches the flag; the dinosaur sets it 0.1 s after its hop and again when it is saved.
class IRescueBreakable {
public:
    virtual ~IRescueBreakable() = default;
    /// Set true by the dinosaur: break now.
    bool controlDestory = false;
};
