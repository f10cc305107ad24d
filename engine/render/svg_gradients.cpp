/*
 * Rewrites the plain-number coordinates of SVG gradients as percentages, which mean the same where
 * coordinates are fractions of the shape's bounding box. GradientsInPercent scans for gradient
 * start tags, has Attributes split each into names and values with offsets, and swaps only the
 * values PlainNumber accepts for Percent's text. The rest of the document is copied through byte
 * for byte.
 */
#include "engine/render/svg_gradients.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

namespace sky {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == ':' || c == '.';
}

// Both views point into the caller's text, so they hold only while that text lives.
struct Attribute {
    std::string_view name, value;
    std::size_t valueBegin, valueEnd; // offsets inside the tag
};

/// The attributes of one start tag (`tag` runs from '<' to its '>').
std::vector<Attribute> Attributes(std::string_view tag) {
    std::vector<Attribute> out;
    std::size_t i = 1;
    while (i < tag.size() && IsNameChar(tag[i])) ++i; // the element's name
    while (i < tag.size()) {
        while (i < tag.size() && IsSpace(tag[i])) ++i;
        const std::size_t nameBegin = i;
        while (i < tag.size() && IsNameChar(tag[i])) ++i;
        if (i == nameBegin) break; // '/', '>' or something we do not read
        const std::string_view name = tag.substr(nameBegin, i - nameBegin);
        while (i < tag.size() && IsSpace(tag[i])) ++i;
        // A name without '=' has no value: it is dropped and reading goes on with the next name.
        if (i >= tag.size() || tag[i] != '=') continue;
        ++i;
        while (i < tag.size() && IsSpace(tag[i])) ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) break;
        const char quote = tag[i++];
        const std::size_t valueBegin = i;
        while (i < tag.size() && tag[i] != quote) ++i;
        // An unclosed quote ends the reading; attributes found before it are still returned.
        if (i >= tag.size()) break;
        out.push_back({name, tag.substr(valueBegin, i - valueBegin), valueBegin, i});
        ++i;
    }
    return out;
}

/// A plain number (no unit, no percent), trimmed.
std::optional<double> PlainNumber(std::string_view v) {
    while (!v.empty() && IsSpace(v.front())) v.remove_prefix(1);
    while (!v.empty() && IsSpace(v.back())) v.remove_suffix(1);
    if (v.empty()) return std::nullopt;
    double d = 0;
    const char* end = v.data() + v.size();
    auto [p, ec] = std::from_chars(v.data(), end, d);
    // from_chars stops at the first character it cannot use, so requiring p == end turns away
    // "50%" and "3px", and such values stay as written.
    if (ec != std::errc() || p != end || !std::isfinite(d)) return std::nullopt;
    return d;
}

std::string Percent(double share) {
    char buf[32];
    // Six significant digits: 0.25 gives "25%" and 0.333333333 gives "33.3333%".
    std::snprintf(buf, sizeof buf, "%.6g%%", share * 100.0);
    return buf;
}

} // namespace

std::string GradientsInPercent(std::string_view svg) {
    static constexpr std::array<std::string_view, 4> kLinear{"x1", "y1", "x2", "y2"};
    static constexpr std::array<std::string_view, 5> kRadial{"cx", "cy", "r", "fx", "fy"};
    std::string out;
    out.reserve(svg.size() + 64);
    // Everything in svg before this offset has already been written to out.
    std::size_t done = 0;
    for (std::size_t at = svg.find('<'); at != std::string_view::npos; at = svg.find('<', at + 1)) {
        const std::string_view rest = svg.substr(at + 1);
        const bool linear = rest.substr(0, 14) == "linearGradient";
        const bool radial = rest.substr(0, 14) == "radialGradient";
        if (!linear && !radial) continue;
        const std::size_t close = svg.find('>', at);
        if (close == std::string_view::npos) break;
        const std::string_view tag = svg.substr(at, close - at + 1);
        const auto attributes = Attributes(tag);
        // SVG's default when gradientUnits is absent.
        bool boundingBox = true;
        for (const auto& a : attributes) {
            if (a.name == "gradientUnits" && a.value != "objectBoundingBox") boundingBox = false;
            // Units (and coordinates) may come from the gradient it refers to: not ours to guess.
            if (a.name == "href" || a.name == "xlink:href") boundingBox = false;
        }
        // done stays put, so the skipped tag goes out unchanged with the next copy.
        if (!boundingBox) continue;
        out.append(svg.substr(done, at - done));
        // Same scheme inside the tag: for x2="0.5" the text up to the opening quote is copied, 50%
        // is added, and copying resumes at the closing quote.
        std::size_t copied = 0;
        for (const auto& a : attributes) {
            bool coordinate = false;
            if (linear)
                for (auto n : kLinear) coordinate = coordinate || a.name == n;
            else
                for (auto n : kRadial) coordinate = coordinate || a.name == n;
            if (!coordinate) continue;
            const auto number = PlainNumber(a.value);
            if (!number) continue;
            out.append(tag.substr(copied, a.valueBegin - copied));
            out.append(Percent(*number));
            copied = a.valueEnd;
        }
        out.append(tag.substr(copied));
        done = close + 1;
        at = close;
    }
    // Also carries the tail after a break on an unclosed tag, and the whole input when no gradient
    // qualified.
    out.append(svg.substr(done));
    return out;
}

} // namespace sky
