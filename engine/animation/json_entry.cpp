/*
 * Gives the animation loaders checked access to parsed JSON: an Entry points at one value and
 * carries the file name and path that its errors quote. At and Item step down to a child and
 * extend that path, while the typed getters check a value's kind before converting it. A failed
 * check ends in Fail, which throws EntryError, so a caller gets either a value of the right kind
 * or an exception. An Entry does not own its JSON, so the parsed document must outlive it.
 */
#include "engine/animation/json_entry.hpp"

#include "engine/core/reflect.hpp"

#include <algorithm>
#include <cmath>

namespace sky::anim {

namespace {
// The colour codec of the data loader asks nothing of its context; this one answers nothing.
class NoContext : public LoadContext {
public:
    void Defer(std::function<void()>) override {}
    GameObject* FindObject(const std::string&) override { return nullptr; }
    bool TemplateExists(const std::string&) override { return false; }
    bool AssetExists(const std::string&) override { return true; }
    void Warn(const std::string&) override {}
};
} // namespace

void Entry::Fail(const std::string& message) const {
    throw EntryError(file_ + ": " + (where_.empty() ? std::string("top level") : where_) + ": " + message);
}

// The const operator[] of nlohmann::json does not insert, and a missing key is undefined
// behaviour, so check Has first. The path grows by a dot: "bones" then "arm" gives "bones.arm".
Entry Entry::At(std::string_view key) const {
    std::string w = where_.empty() ? std::string(key) : where_ + "." + std::string(key);
    return Entry((*j_)[std::string(key)], file_, std::move(w));
}

Entry Entry::At(std::size_t i) const { return Entry((*j_)[i], file_, where_ + "[" + std::to_string(i) + "]"); }

Entry Entry::Item(std::size_t i) const {
    const auto& e = (*j_)[i];
    std::string w = where_ + "[" + std::to_string(i) + "]";
    if (e.is_object() && e.contains("name") && e["name"].is_string()) w += " \"" + e["name"].get<std::string>() + "\"";
    return Entry(e, file_, std::move(w));
}

void Entry::ExpectObject() const {
    if (!j_->is_object()) Fail("expected an object, got " + JsonTypeName(*j_));
}

void Entry::ExpectArray() const {
    if (!j_->is_array()) Fail("expected a list, got " + JsonTypeName(*j_));
}

// ExpectObject goes first because it.key() is only valid while iterating an object.
void Entry::AllowKeys(std::initializer_list<std::string_view> keys) const {
    ExpectObject();
    for (auto it = j_->begin(); it != j_->end(); ++it)
        if (std::find(keys.begin(), keys.end(), it.key()) == keys.end()) Fail("unknown key \"" + it.key() + "\"");
}

// The fallback covers only a missing key: a null or a text stored under it is an error.
float Entry::Number(std::string_view key, float fallback) const {
    if (!Has(key)) return fallback;
    const auto& v = (*j_)[std::string(key)];
    if (!v.is_number()) At(key).Fail("expected a number, got " + JsonTypeName(v));
    float f = v.get<float>();
    // Checked after narrowing to float: 1e39 is a finite double but becomes infinity as a float.
    if (!std::isfinite(f)) At(key).Fail("expected a finite number");
    return f;
}

float Entry::RequiredNumber(std::string_view key) const {
    if (!Has(key)) Fail("missing \"" + std::string(key) + "\"");
    return Number(key, 0);
}

int Entry::Integer(std::string_view key, int fallback) const {
    if (!Has(key)) return fallback;
    const auto& v = (*j_)[std::string(key)];
    if (v.is_number_integer()) return v.get<int>();
    // A float without a fraction counts as whole: 3.0 gives 3, while 3.5 falls through to Fail,
    // which never returns.
    if (v.is_number_float() && std::floor(v.get<double>()) == v.get<double>()) return static_cast<int>(v.get<double>());
    At(key).Fail("expected a whole number, got " + JsonTypeName(v));
}

bool Entry::Bool(std::string_view key, bool fallback) const {
    if (!Has(key)) return fallback;
    const auto& v = (*j_)[std::string(key)];
    if (!v.is_boolean()) At(key).Fail("expected true or false, got " + JsonTypeName(v));
    return v.get<bool>();
}

std::string Entry::String(std::string_view key, const std::string& fallback) const {
    if (!Has(key)) return fallback;
    const auto& v = (*j_)[std::string(key)];
    if (!v.is_string()) At(key).Fail("expected a text, got " + JsonTypeName(v));
    return v.get<std::string>();
}

std::string Entry::RequiredString(std::string_view key) const {
    if (!Has(key)) Fail("missing \"" + std::string(key) + "\"");
    std::string s = String(key, "");
    if (s.empty()) At(key).Fail("must not be empty");
    return s;
}

Color Entry::AsColor() const {
    Color c;
    NoContext ctx;
    try {
        Codec<Color>::Read(*j_, c, ctx);
    } catch (const FieldError& e) {
        // Rethrown as an EntryError so that the message gains the file and the path.
        Fail(e.what());
    }
    return c;
}

Color Entry::ColorValue(std::string_view key, Color fallback) const {
    if (!Has(key)) return fallback;
    return At(key).AsColor();
}

} // namespace sky::anim
