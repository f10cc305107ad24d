#pragma once
// A bear that throws things at the helicopter, held back until its dinosaur is saved.
class IBearShooter {
public:
    virtual ~IBearShooter() = default;
    /// Set true by the dinosaur when it is saved: the bear starts shooting.
    bool isControl = false;
};
