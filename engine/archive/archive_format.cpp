/*
 * Turns asset kinds into their manifest spelling and back, guesses a kind from a file extension,
 * and decides which archive names and entry paths are accepted. KindFromExtension searches the
 * same lists that ExtensionsOf hands out, so a picture or audio extension added there is
 * recognised without further changes. The functions keep no changing state; a refused archive name
 * comes back as false with the reason in the caller's error string.
 */
#include "engine/archive/archive_format.hpp"
#include "engine/core/log.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace sky {

namespace {
struct KindName {
    AssetKind kind;
    std::string_view name;
};
constexpr KindName kKindNames[] = {
    {AssetKind::Any, "any"},         {AssetKind::Scene, "scene"}, {AssetKind::Template, "template"},
    {AssetKind::Picture, "picture"}, {AssetKind::Audio, "audio"}, {AssetKind::Data, "data"},
};

std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// The size test comes first because the subtraction would wrap round for a name shorter than the
// ending.
bool EndsWith(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// Quotes a name for a message so that a newline or a NUL in it cannot hide what was refused.
std::string Shown(std::string_view name) { return "\"" + ShowControlChars(name) + "\""; }
} // namespace

std::string_view AssetKindName(AssetKind kind) {
    for (auto& k : kKindNames)
        if (k.kind == kind) return k.name;
    return "any";
}

// Any is skipped although the table holds it, so a manifest entry spelled "any" gets nullopt like
// an unknown word: it is a lookup wildcard, not something a file can be.
std::optional<AssetKind> AssetKindFromName(std::string_view name) {
    for (auto& k : kKindNames)
        if (k.name == name && k.kind != AssetKind::Any) return k.kind;
    return std::nullopt;
}

const std::vector<std::string>& ExtensionsOf(AssetKind kind) {
    static const std::vector<std::string> json = {".json"};
    static const std::vector<std::string> picture = {".png", ".svg", ".jpg", ".jpeg"};
    static const std::vector<std::string> audio = {".wav", ".ogg"};
    static const std::vector<std::string> data = {".json", ".ttf", ".txt", ".atlas"};
    static const std::vector<std::string> any = {".json", ".png", ".svg", ".jpg", ".jpeg",
                                                 ".wav",  ".ogg", ".ttf", ".txt", ".atlas"};
    switch (kind) {
    case AssetKind::Scene:
    case AssetKind::Template: return json;
    case AssetKind::Picture: return picture;
    case AssetKind::Audio: return audio;
    case AssetKind::Data: return data;
    case AssetKind::Any: break;
    }
    return any;
}

AssetKind KindFromExtension(std::string_view path) {
    auto slash = path.find_last_of('/');
    auto dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder: "v1.2/readme" has its dot at 2 and its
    // slash at 4, so it counts as Data.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return AssetKind::Data;
    std::string ext = Lower(path.substr(dot));
    for (auto& e : ExtensionsOf(AssetKind::Picture))
        if (e == ext) return AssetKind::Picture;
    for (auto& e : ExtensionsOf(AssetKind::Audio))
        if (e == ext) return AssetKind::Audio;
    return AssetKind::Data;
}

bool ValidArchiveName(std::string_view name, std::string& error) {
    auto refuse = [&](const std::string& why) {
        error = "archive name " + Shown(name) + " is refused: " + why;
        return false;
    };
    if (name.empty()) return refuse("it is empty");
    if (name == "." || name == "..") return refuse("it names a folder, not an archive");
    for (char c : {'/', '\\', ':'})
        if (name.find(c) != std::string_view::npos)
            return refuse(std::string("it contains \"") + c + "\" (an archive is named, not given as a path)");
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f) return refuse("it contains a control character");
    // Lowering the name first refuses "ex1.SkyPack" too. The temporary string lives until the
    // whole condition is evaluated, so the view of it stays valid.
    if (EndsWith(Lower(name), kArchiveSuffix))
        return refuse("give the name without the \"" + std::string(kArchiveSuffix) + "\" suffix");
    return true;
}

std::string ArchiveNameForTemplate(std::string_view templateName) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Works on bytes, and unsigned ones, because isalnum and the table index below must not get a
    // negative value. For "/" (0x2F) the high half picks hex[2] = '2' and the low half hex[15] =
    // 'F'.
    for (unsigned char c : templateName) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            // "%XX" with the "%" then removed: the two digits stay.
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

bool SafeEntryPath(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    for (unsigned char c : path)
        if (c < 0x20 || c == 0x7f || c == '\\' || c == ':') return false;
    std::size_t start = 0;
    // Each pass checks one segment up to the next slash. "a//b" and "a/" both yield an empty
    // segment and are refused.
    while (true) {
        auto end = path.find('/', start);
        auto seg = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (seg.empty() || seg == "." || seg == "..") return false;
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

} // namespace sky
