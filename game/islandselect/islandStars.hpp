#pragma once
// islandStars: the best result of one island, shown as small stars under it on the island select.
// The ending writes the best count of each level into the settings store ("BestStars_" + level, an
// integer, 0 = never finished); this shows that many of its star objects, centred in a row, and hides
// the rest. A value that is not a whole number from 0 to the number of stars shows none, with a
// warning naming the key, so a damaged store never shows a child stars it did not earn.
#include "engine/core/engine.hpp"

#include <cstdint>
#include <string>
#include <vector>

class islandStars : public sky::Component {
public:
    // Authored ------------------------------------------------------------------------------------
    /// The island's level scene, "ex1" ... "ex6".
    std::string levelName;
    /// The star pictures, left to right; shown from the first.
    std::vector<sky::Ref<sky::GameObject>> stars;
    /// Distance between the centres of neighbouring stars, in this object's local units.
    float spacing = 0.6f;

    // State -----------------------------------------------------------------------------------------
    /// How many stars are shown (0 for none).
    std::int32_t shown = 0;

    static constexpr const char* kKeyPrefix = "BestStars_";

    static void Reflect(sky::FieldList<islandStars>& f);

    /// Reads the store and shows the stars.
    void Start() override;
    /// The count to show for the value stored under "BestStars_" + levelName (0 when none is stored
    /// or it is damaged; a damaged value is logged).
    std::int32_t ReadBest() const;
    /// Shows the first `count` stars centred on this object, hides the others.
    void Show(std::int32_t count);
};
