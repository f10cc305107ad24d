/*
 * Turns the server's JSON text into an AdMessage, all or nothing. Parse handles the syntax and
 * passes the tree to FromJson, which fills a local record through a Reader and moves it to the
 * caller only at the end. A Reader remembers its first fault and ignores later reads, so a run of
 * keys can be read without checks in between and tested once with Ok(). Nested objects get a
 * Reader of their own, whose prefix tells where in the document the fault lies.
 */
#include "game/ads/AdMessage.hpp"

#include <limits>

namespace {

constexpr const char* kDocument = "AdConfig.json";

/// Reads the keys of one object into fields; the first fault is kept, naming `where` + the key.
class Reader {
public:
    // Holds a reference to the JSON object, not a copy, so the object must outlive the Reader.
    Reader(const nlohmann::json& j, std::string where) : j_(j), where_(std::move(where)) {}

    // Leaves out untouched when the key is absent, null or faulty, so the caller's default stands.
    // A number with a fraction part, even 3.0, is a float in JSON and is refused.
    void Int(const char* key, std::int32_t& out, std::int64_t min = std::numeric_limits<std::int32_t>::min(),
             std::int64_t max = std::numeric_limits<std::int32_t>::max()) {
        const nlohmann::json* v = Get(key);
        if (!v) return;
        if (!v->is_number_integer()) return Fail(key, "must be a whole number, not " + Kind(*v));
        // Compared as unsigned first, because a value beyond the signed 64-bit range would wrap
        // when read as signed: 18446744073709551615 would turn into -1 and could pass the range
        // check. The cast of max relies on max not being negative.
        const bool tooBig = v->is_number_unsigned() && v->get<std::uint64_t>() > static_cast<std::uint64_t>(max);
        const std::int64_t n = tooBig ? max : v->get<std::int64_t>();
        if (tooBig || n < min || n > max)
            return Fail(key, "must be a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
                                 ", not " + v->dump());
        out = static_cast<std::int32_t>(n);
    }
    void Bool(const char* key, bool& out) {
        const nlohmann::json* v = Get(key);
        if (!v) return;
        if (!v->is_boolean()) return Fail(key, "must be true or false, not " + Kind(*v));
        out = v->get<bool>();
    }
    void Text(const char* key, std::string& out) {
        const nlohmann::json* v = Get(key);
        if (!v) return;
        if (!v->is_string()) return Fail(key, "must be a text, not " + Kind(*v));
        out = v->get<std::string>();
    }
    void IntList(const char* key, std::vector<std::int32_t>& out) {
        const nlohmann::json* v = Get(key);
        if (!v) return;
        if (!v->is_array()) return Fail(key, "must be a list of app numbers, not " + Kind(*v));
        // Collected apart from out, so a bad item halfway leaves the caller's list as it was.
        std::vector<std::int32_t> list;
        for (std::size_t i = 0; i < v->size(); ++i) {
            const auto& e = (*v)[i];
            if (!e.is_number_integer() || e.get<std::int64_t>() < std::numeric_limits<std::int32_t>::min() ||
                e.get<std::int64_t>() > std::numeric_limits<std::int32_t>::max())
                return Fail(key, "item " + std::to_string(i) + " must be an app number, not " + e.dump());
            list.push_back(e.get<std::int32_t>());
        }
        out = std::move(list);
    }
    // Reads the four channels through a nested Reader, so a red of 300 in BGColor is reported as
    // AdConfig.json: "BGColor"."r" with the allowed range 0 to 255.
    void Color(const char* key, AdColor& out) {
        const nlohmann::json* v = Get(key);
        if (!v) return;
        if (!v->is_object()) return Fail(key, "must be an object with \"r\", \"g\", \"b\" and \"a\", not " + Kind(*v));
        Reader channels(*v, where_ + "\"" + key + "\".");
        // Starts from the current channels, so a colour that names only some of them keeps the
        // defaults for the rest.
        std::int32_t c[4] = {out.r, out.g, out.b, out.a};
        const char* names[4] = {"r", "g", "b", "a"};
        for (int i = 0; i < 4; ++i) channels.Int(names[i], c[i], 0, 255);
        if (!channels.Ok()) {
            error_ = channels.error_;
            return;
        }
        // The narrowing to bytes loses nothing, as each channel was held to 0..255 above.
        out = AdColor{std::uint8_t(c[0]), std::uint8_t(c[1]), std::uint8_t(c[2]), std::uint8_t(c[3])};
    }

    // Returns null once a fault is recorded, which is what turns every later read into a no-op.
    // Null can therefore mean absent or already failed; Ok() tells them apart.
    const nlohmann::json* Get(const char* key) const {
        if (!error_.empty()) return nullptr;
        auto it = j_.find(key);
        // A null value reads as absent: the maker's tools write null for an unset list.
        if (it == j_.end() || it->is_null()) return nullptr;
        return &*it;
    }
    void Fail(const char* key, const std::string& why) {
        if (error_.empty()) error_ = where_ + "\"" + key + "\" " + why;
    }
    bool Ok() const { return error_.empty(); }
    const std::string& Error() const { return error_; }

    // Words a value for an error message: scalars are quoted so the typing slip can be found,
    // while lists and objects are only named, as their text could be very long.
    static std::string Kind(const nlohmann::json& v) {
        switch (v.type()) {
        case nlohmann::json::value_t::string: return "the text " + v.dump();
        case nlohmann::json::value_t::boolean: return v.get<bool>() ? "true" : "false";
        case nlohmann::json::value_t::array: return "a list";
        case nlohmann::json::value_t::object: return "an object";
        case nlohmann::json::value_t::number_float: return "the number " + v.dump();
        default: return v.dump();
        }
    }

private:
    const nlohmann::json& j_;
    std::string where_;
    std::string error_;
};

} // namespace

// Maps a byte to 0..1 by dividing by 255, so 255 gives 1 and 51 gives 0.2.
sky::Color AdColor::ToColor(bool opaque) const {
    return sky::Color{r / 255.0f, g / 255.0f, b / 255.0f, opaque ? 1.0f : a / 255.0f};
}

// Only syntax errors are caught here; wrong kinds of value come back from FromJson through its
// return value.
bool AdMessage::Parse(std::string_view text, AdMessage& out, std::string& error) {
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        error = std::string(kDocument) + ": not JSON (" + e.what() + ")";
        return false;
    }
    return FromJson(j, out, error);
}

bool AdMessage::FromJson(const nlohmann::json& j, AdMessage& out, std::string& error) {
    if (!j.is_object()) {
        error = std::string(kDocument) + ": expected an object of settings, not " + Reader::Kind(j);
        return false;
    }
    AdMessage m;
    Reader r(j, std::string(kDocument) + ": ");
    r.Int("Type", m.Type);
    r.Color("BGColor", m.BGColor);
    // The minimum of 0 matters to AdButton::ChooseApp, which removes entries until the list is no
    // longer than the limit. A negative limit could never be reached.
    r.Int("AppMaxNum", m.AppMaxNum, 0);
    r.Int("GoogleMaxNum", m.GoogleMaxNum, 0);
    r.Int("AmazonMaxNum", m.AmazonMaxNum, 0);
    r.Int("HuaWeiMaxNum", m.HuaWeiMaxNum, 0);
    r.Int("OthersMaxNum", m.OthersMaxNum);
    r.IntList("GoogleList", m.GoogleList);
    r.IntList("AppleList", m.AppleList);
    r.IntList("AmazonList", m.AmazonList);
    r.IntList("HuaWeiList", m.HuaWeiList);
    r.IntList("OthersList", m.OthersList);
    // Must come before the item list is fetched: after a fault, Get would return null and the list
    // would look merely absent.
    if (!r.Ok()) {
        error = r.Error();
        return false;
    }
    // A document without this key is still accepted and yields no entries.
    if (const nlohmann::json* items = r.Get("ADItemMessages")) {
        if (!items->is_array()) {
            error = std::string(kDocument) + ": \"ADItemMessages\" must be a list of apps, not " + Reader::Kind(*items);
            return false;
        }
        for (std::size_t i = 0; i < items->size(); ++i) {
            const auto& e = (*items)[i];
            std::string where = std::string(kDocument) + ": \"ADItemMessages\" item " + std::to_string(i) + ": ";
            if (!e.is_object()) {
                error = where + "expected an object, not " + Reader::Kind(e);
                return false;
            }
            AdItemMessage a;
            // A fresh Reader for each entry carries the entry's index, counted from 0, into its
            // error text.
            Reader ir(e, where);
            ir.Int("AppID", a.AppID);
            ir.Text("Name", a.Name);
            ir.Int("SortID", a.SortID);
            ir.Text("IcoName", a.IcoName);
            ir.Bool("RandomAd", a.RandomAd);
            ir.Text("AppleAdd", a.AppleAdd);
            ir.Text("GoogleAdd", a.GoogleAdd);
            ir.Text("AmazonAdd", a.AmazonAdd);
            ir.Text("HuaWeiAdd", a.HuaWeiAdd);
            ir.Text("OthersAdd", a.OthersAdd);
            ir.Text("TitleButtonTexNameEn", a.TitleButtonTexNameEn);
            ir.Text("TitleButtonTexNameCn", a.TitleButtonTexNameCn);
            ir.Text("BigAdTexNameEn", a.BigAdTexNameEn);
            ir.Text("BigAdTexNameCn", a.BigAdTexNameCn);
            // A card's height lays out the whole list below it: negative heights would stack cards
            // on top of each other, and a height past a few screens is a typing slip.
            ir.Int("BigAdTexHeightEn", a.BigAdTexHeightEn, 0, 4096);
            ir.Int("BigAdTexHeightCn", a.BigAdTexHeightCn, 0, 4096);
            if (!ir.Ok()) {
                error = ir.Error();
                return false;
            }
            m.ADItemMessages.push_back(std::move(a));
        }
    }
    // The only write to out, reached once every key and entry has passed.
    out = std::move(m);
    return true;
}

// With duplicate numbers the earliest entry wins. The pointer leads into ADItemMessages, so it is
// valid only until that list is changed or the message is replaced.
const AdItemMessage* AdMessage::Find(std::int32_t appId) const {
    for (const auto& a : ADItemMessages)
        if (a.AppID == appId) return &a;
    return nullptr;
}
