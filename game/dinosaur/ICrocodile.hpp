#pragma once
// A crocodile that snaps at a waiting dinosaur; it calms down once that dinosaur is saved.
class ICrocodile {
public:
    virtual ~ICrocodile() = default;
    /// Set true by the dinosaur when its rescue has ended.
    bool isEnd = false;
};
