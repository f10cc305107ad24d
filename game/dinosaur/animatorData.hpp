#pragma once
// One phase of an animator-drawn dinosaur's idle cycle: the range of the animator's "Blend" value
// (whole numbers, upper end excluded) and of the wait before the next change (seconds, both ends
// included). Authored as {"typeMin": 0, "typeMax": 3, "waitTimeMin": 2, "waitTimeMax": 5}.
#include "game/dinosaur/RecordCodec.hpp"

#include <cstdint>
#include <vector>

struct animatorData {
    std::int32_t typeMin = 0;
    std::int32_t typeMax = 0;
    float waitTimeMin = 0;
    float waitTimeMax = 0;
};

template <> struct sky::Codec<animatorData> {
    static const std::vector<dinosaur_detail::RecordField<animatorData>>& Fields() {
        using dinosaur_detail::Member;
        static const std::vector<dinosaur_detail::RecordField<animatorData>> f{
            Member("typeMin", &animatorData::typeMin), Member("typeMax", &animatorData::typeMax),
            Member("waitTimeMin", &animatorData::waitTimeMin), Member("waitTimeMax", &animatorData::waitTimeMax)};
        return f;
    }
    static const char* Kind() { return "animatorData"; }
    static void Read(const Json& j, animatorData& v, LoadContext& ctx) { dinosaur_detail::ReadRecord(Fields(), j, v, ctx); }
    static Json Write(const animatorData& v, SaveContext& ctx) { return dinosaur_detail::WriteRecord(Fields(), v, ctx); }
};
