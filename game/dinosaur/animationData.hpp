#pragma once
// One phase of a dinosaur's random idle cycle: the skeleton animations it may pick from and how
// long (seconds, both ends included) the phase lasts. Authored in the level data as
//     {"animationNames": ["idle01", "idle02"], "playTimeMin": 2, "playTimeMax": 4}
#include "game/dinosaur/RecordCodec.hpp"

#include <string>
#include <vector>

struct animationData {
    std::vector<std::string> animationNames;
    float playTimeMin = 0;
    float playTimeMax = 0;
};

template <> struct sky::Codec<animationData> {
    static const std::vector<dinosaur_detail::RecordField<animationData>>& Fields() {
        using dinosaur_detail::Member;
        static const std::vector<dinosaur_detail::RecordField<animationData>> f{
            Member("animationNames", &animationData::animationNames), Member("playTimeMin", &animationData::playTimeMin),
            Member("playTimeMax", &animationData::playTimeMax)};
        return f;
    }
    static const char* Kind() { return "animationData"; }
    static void Read(const Json& j, animationData& v, LoadContext& ctx) { dinosaur_detail::ReadRecord(Fields(), j, v, ctx); }
    static Json Write(const animationData& v, SaveContext& ctx) { return dinosaur_detail::WriteRecord(Fields(), v, ctx); }
};
