#pragma once
// Click and press listeners of one UI object (or of a world object, when the game installs a world
// picker in the UI system).
#include "engine/core/reflect.hpp"

#include <functional>
#include <memory>
#include <vector>

namespace sky {

/// A click is a press and a release on the same object by the same finger, not taken over by a
/// scroll view in between. A press call comes with true when a finger goes down on the object and
/// with false when it is lifted (wherever), or when a scroll view takes the finger over.
///
/// Listeners may be added and removed at any time, even from inside a listener of the same object:
/// one removed during a call is not called afterwards; one added during a call is first called on the
/// next click or press. A listener may destroy its own object.
class UIListener : public Component {
public:
    using ClickFn = std::function<void(GameObject*)>;
    using PressFn = std::function<void(GameObject*, bool pressed)>;

    /// The object's listener, added to it when it has none.
    static UIListener* Get(GameObject* go);

    /// Returns an id for removing it again (ids are never reused).
    int AddClick(ClickFn fn);
    int AddPress(PressFn fn);
    /// False when no such listener was there.
    bool Remove(int id);
    void RemoveAll();
    std::size_t Count() const;

    /// Called by the UI system.
    void Click();
    void Press(bool pressed);

private:
    struct Entry {
        int id;
        ClickFn click;
        PressFn press;
        bool removed = false;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    int nextId_ = 1;
};

} // namespace sky
