/*
 * Turns one stored number into a centred row of star objects. Start reads the store a single time:
 * ReadBest checks the number against the length of `stars`, then Show places and switches the
 * objects. ReadBest changes no state, while Show sets `shown` and the objects together.
 */
#include "game/islandselect/islandStars.hpp"

#include "engine/core/log.hpp"
#include "engine/settings/settings_system.hpp"

#include <limits>

void islandStars::Reflect(sky::FieldList<islandStars>& f) {
    f.Field("levelName", &islandStars::levelName)
        .Field("stars", &islandStars::stars)
        .Field("spacing", &islandStars::spacing)
        .Field("shown", &islandStars::shown);
}

void islandStars::Start() { Show(ReadBest()); }

std::int32_t islandStars::ReadBest() const {
    auto* settings = GetEngine().GetSystem<sky::SettingsSystem>();
    if (!settings || levelName.empty()) return 0;
    const std::string key = kKeyPrefix + levelName;
    const sky::SettingsStore& store = settings->Store();
    // A missing key is the normal unplayed case, so it gives 0 without the warning that damaged
    // values get.
    if (!store.Has(key)) return 0;
    // A key holding text or a float reads as the fallback, which no real count can be.
    constexpr std::int32_t kNotANumber = std::numeric_limits<std::int32_t>::min();
    const std::int32_t best = store.GetInt(key, kNotANumber);
    const auto most = static_cast<std::int32_t>(stars.size());
    if (best == kNotANumber) {
        sky::Log::Warning("islandStars: the stored \"" + key + "\" is not a whole number; no stars shown");
        return 0;
    }
    if (best < 0 || best > most) {
        sky::Log::Warning("islandStars: the stored \"" + key + "\" is " + std::to_string(best) + ", not 0 to " +
                          std::to_string(most) + " stars; no stars shown");
        return 0;
    }
    return best;
}

void islandStars::Show(std::int32_t count) {
    shown = count;
    // The row's middle stays at local x 0: with spacing 0.6, three stars stand at -0.6, 0 and 0.6,
    // two at -0.3 and 0.3. For count 0 no star uses `left`.
    const float left = -0.5f * spacing * static_cast<float>(count - 1);
    for (std::size_t i = 0; i < stars.size(); ++i) {
        sky::GameObject* star = stars[i].Get();
        // An empty slot still takes up its index, so it leaves a gap in the row.
        if (!star) continue;
        const bool on = static_cast<std::int32_t>(i) < count;
        if (on) {
            sky::Vec3 p = star->GetTransform().LocalPosition();
            star->GetTransform().SetLocalPosition({left + spacing * static_cast<float>(i), p.y, p.z});
        }
        star->SetActive(on);
    }
}
