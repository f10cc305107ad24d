#pragma once
// TriggerTint: a zone (a trigger collider on this object) that tints a picture while anything is
// inside it, and gives the picture its own colour back once the last visitor has left.
//
//     {"type": "BoxCollider2D", "isTrigger": true, "size": [3, 2]},
//     {"type": "TriggerTint", "target": {"ref": "Lamp"}, "tint": "#FFD23F", "onlyTag": "Crate"}
//
// Visitors are counted by collider, so two crates in the zone keep it tinted until both are out.
// A visitor destroyed inside the zone counts as leaving (the physics piece sends its Exit).
#include "engine/core/reflect.hpp"
#include "engine/physics/contact.hpp"

#include <cstdint>
#include <set>
#include <string>

namespace sky {
class Colored;
}

namespace sky::sandbox {

class TriggerTint : public Component, public ContactListener {
public:
    /// The object whose coloured component (sprite, label, mesh ...) is tinted; unset: this object.
    Ref<GameObject> target;
    /// The colour the picture takes while the zone is occupied (replaces its colour, alpha included).
    Color tint{1.0f, 0.82f, 0.25f, 1.0f};
    /// Only colliders on objects with this tag count; "" counts every collider.
    std::string onlyTag;

    static void Reflect(FieldList<TriggerTint>& f);

    /// Colliders inside the zone now.
    int Inside() const { return static_cast<int>(inside_.size()); }
    bool Tinted() const { return tinted_; }

    void Awake() override;
    /// Gives the picture its colour back and forgets the visitors: while disabled the zone hears
    /// no trigger calls, so it cannot keep count.
    void OnDisable() override;
    void OnTriggerEnter2D(Collider2D* other) override;
    void OnTriggerExit2D(Collider2D* other) override;

private:
    Colored* Target() const;
    bool Counts(const Collider2D* other) const;
    void Refresh();

    std::set<std::uint64_t> inside_; // instance ids of the colliders inside
    bool tinted_ = false;
    Color restore_{1, 1, 1, 1};      // the picture's colour from before the tint
    bool broken_ = false;            // set up wrongly (already reported): does nothing
};

} // namespace sky::sandbox
