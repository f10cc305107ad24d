#pragma once
// Reading our animation files strictly: every value is checked for its kind, unknown keys are
// refused (a misspelt "rotaton" would otherwise be silently ignored), and every error names the
// file and the entry it was found in ("waver.json: animations.wave.bones.arm.rotate[1]: ...").
// Internal to engine/animation.
#include "engine/core/math.hpp"

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

namespace sky::anim {

struct EntryError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// One JSON value and where it sits in its file.
class Entry {
public:
    Entry(const nlohmann::json& j, std::string file, std::string where)
        : j_(&j), file_(std::move(file)), where_(std::move(where)) {}

    const nlohmann::json& Json() const { return *j_; }
    const std::string& Where() const { return where_; }
    const std::string& File() const { return file_; }

    [[noreturn]] void Fail(const std::string& message) const;

    bool Has(std::string_view key) const { return j_->is_object() && j_->contains(key); }
    /// The value under `key` (which must exist).
    Entry At(std::string_view key) const;
    /// Element i of an array.
    Entry At(std::size_t i) const;
    /// Element i of an array, named in messages by its "name" when it has one.
    Entry Item(std::size_t i) const;

    void ExpectObject() const;
    void ExpectArray() const;
    /// Refuses any key not listed.
    void AllowKeys(std::initializer_list<std::string_view> keys) const;

    float Number(std::string_view key, float fallback) const;
    float RequiredNumber(std::string_view key) const;
    int Integer(std::string_view key, int fallback) const;
    bool Bool(std::string_view key, bool fallback) const;
    std::string String(std::string_view key, const std::string& fallback) const;
    std::string RequiredString(std::string_view key) const;
    /// "#RRGGBB", "#RRGGBBAA" or [r, g, b(, a)] in 0..1.
    Color ColorValue(std::string_view key, Color fallback) const;
    /// This value itself as a colour.
    Color AsColor() const;

private:
    const nlohmann::json* j_;
    std::string file_;
    std::string where_;
};

} // namespace sky::anim
