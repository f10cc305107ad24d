#pragma once
// Plain authored records inside a component's fields (a dinosaur's idle phases): read from a JSON
// object member by member, where every key must name a member and a member left out keeps its
// default. Errors name the member.
#include "engine/core/reflect.hpp"

#include <functional>
#include <vector>

namespace dinosaur_detail {
template <class R> struct RecordField {
    const char* name;
    std::function<void(R&, const sky::Json&, sky::LoadContext&)> read;
    std::function<sky::Json(const R&, sky::SaveContext&)> write;
};
template <class R, class V> RecordField<R> Member(const char* name, V R::*m) {
    return {name, [m](R& r, const sky::Json& j, sky::LoadContext& ctx) { sky::Codec<V>::Read(j, r.*m, ctx); },
            [m](const R& r, sky::SaveContext& ctx) { return sky::Codec<V>::Write(r.*m, ctx); }};
}
template <class R> void ReadRecord(const std::vector<RecordField<R>>& fields, const sky::Json& j, R& out,
                                   sky::LoadContext& ctx) {
    if (!j.is_object()) throw sky::FieldError("expected an object, got " + sky::JsonTypeName(j));
    R r = out;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const RecordField<R>* f = nullptr;
        for (auto& candidate : fields)
            if (it.key() == candidate.name) f = &candidate;
        if (!f) throw sky::FieldError("no member named \"" + it.key() + "\"");
        try {
            f->read(r, it.value(), ctx);
        } catch (const sky::FieldError& e) {
            throw sky::FieldError(it.key() + ": " + e.what());
        }
    }
    out = std::move(r);
}
template <class R> sky::Json WriteRecord(const std::vector<RecordField<R>>& fields, const R& r, sky::SaveContext& ctx) {
    sky::Json o = sky::Json::object();
    for (auto& f : fields) o[f.name] = f.write(r, ctx);
    return o;
}
} // namespace dinosaur_detail
