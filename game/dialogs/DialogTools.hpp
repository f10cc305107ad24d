#pragma once
// Small things every dialog of this folder needs: which language variant to show, the integer
// counters kept in the settings store, the store page of this build, and opening an address.
#include "engine/core/engine.hpp"

#include <string>
#include <string_view>
#include <vector>

enum class ExportType;

namespace dialogs {

/// The language variant a dialog shows. Only the rating dialog has a Traditional Chinese one; the
/// others show Chinese for Chinese and Simplified Chinese and English for everything else.
enum class TextVariant { English, Chinese, ChineseTraditional };

/// The variant for the device language (the host's, with the app's --lang applied). Without a host
/// (a bare engine) English.
TextVariant DeviceVariant(bool withTraditional);

/// An integer of the settings store, `fallback` when absent or when the run has no store.
int GetInt(std::string_view key, int fallback = 0);
/// Sets an integer and writes the store at once: a phone may end the game without warning, and a
/// counter that spaces out a prompt must not fall back a start.
void SetInt(std::string_view key, int value);

/// The rating page the root carries for `type` (the seven _RateUrl... settings); empty without a root.
std::string RatePage(ExportType type);

/// Asks the host to open `url`. The host only passes http, https and the store schemes of
/// StoreSettings.json to the system; anything else is refused there with a warning naming it.
/// False when refused, when it could not be opened, or when the run has no host.
bool OpenPage(const std::string& url);

/// Switches every object of the list on or off (gone ones are skipped).
void SetActive(const std::vector<sky::Ref<sky::GameObject>>& objects, bool active);
inline void SetActive(const sky::Ref<sky::GameObject>& object, bool active) {
    if (sky::GameObject* g = object.Get()) g->SetActive(active);
}

/// A copy of the template `name` under the scene's UI root, at its origin with no rotation, unit
/// scale and the root's layer (how dialogs open over a scene). Null, with an error naming the
/// template, when the scene has no UI root or the template cannot be made.
sky::GameObject* OpenUnderUiRoot(sky::Engine& engine, const std::string& name);

} // namespace dialogs
