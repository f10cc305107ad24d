/*
 * Answers language questions from the running host, or from the device when there is none, and
 * derives both Chinese checks from that one answer.
 */
#include "game/core/GameLanguage.hpp"

#include "engine/host/host_system.hpp"

sky::Language GameLanguage() {
    if (sky::Host* host = sky::HostSystem::Current()) return host->GetLanguage();
    return sky::DeviceLanguage();
}

bool ShowsSimplifiedChinese() {
    const sky::Language l = GameLanguage();
    return l == sky::Language::Chinese || l == sky::Language::ChineseSimplified;
}

bool SpeaksChinese() { return ShowsSimplifiedChinese() || GameLanguage() == sky::Language::ChineseTraditional; }
