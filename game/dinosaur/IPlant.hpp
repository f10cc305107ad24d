#pragma once
// A plant that sprouts where a dinosaur was saved.
class IPlant {
public:
    virtual ~IPlant() = default;
    /// Set true by the dinosaur when it is saved: grow now.
    bool isShow = false;
};
