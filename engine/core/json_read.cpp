/*
 * Turns JSON text into a document or a single error message. ParseJsonText measures the nesting
 * with a flat scan before it parses, then converts the parser's exceptions into text. Their
 * messages can quote raw input, so they pass through SafeText.
 */
#include "engine/core/json_read.hpp"

#include <cstdio>

namespace sky {

// The result is exact up to `limit`; beyond it the scan stops and returns limit + 1. `[{"a":[]}]`
// gives 3. Bracket kinds are not matched here, that is left to the parser.
int JsonNestingDepth(std::string_view text, int limit) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\') ++i; // the escaped character cannot end the string
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) {
                deepest = depth;
                if (deepest > limit) return deepest;
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            // Stray closing brackets must not push the count below zero, where they would hide
            // later nesting: `]][[` still gives 2.
            --depth;
        }
    }
    return deepest;
}

namespace {
// Length of the valid UTF-8 sequence starting at text[i], or 0 when it is not one.
std::size_t Utf8Length(std::string_view text, std::size_t i) {
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char c = b(i);
    std::size_t n;
    // These bounds apply to the second byte only. The narrowed ones refuse overlong forms and code
    // points above U+10FFFF: E0 80 80 fails because 80 is below A0.
    unsigned char lo = 0x80, hi = 0xBF;
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F; // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else return 0;
    // Has to come before the reads below, since a sequence may be cut off by the end of the text.
    if (i + n > text.size()) return 0;
    if (b(i + 1) < lo || b(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if (b(i + k) < 0x80 || b(i + k) > 0xBF) return 0;
    return n;
}
} // namespace

std::string SafeText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        std::size_t n = Utf8Length(text, i);
        // Only one byte is escaped before the scan resumes, so a good character after a broken
        // lead byte survives: bytes C3 41 become `\xC3A`.
        if (n == 0 || (n == 1 && (c < 0x20 || c == 0x7f) && c != '\n' && c != '\t')) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
            ++i;
            continue;
        }
        out.append(text.substr(i, n));
        i += n;
    }
    return out;
}

std::optional<nlohmann::json> ParseJsonText(std::string_view text, std::string_view what, std::string& error) {
    int depth = JsonNestingDepth(text);
    if (depth > kMaxJsonDepth) {
        error = std::string(what) + ": lists and objects nested deeper than " + std::to_string(kMaxJsonDepth) +
                " levels";
        return std::nullopt;
    }
    // The out_of_range handler must stay first, because that type derives from json::exception and
    // the general handler would take it.
    try {
        return nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::out_of_range& e) {
        // The parser's only range error: a number too large for a double.
        error = std::string(what) + ": a number is out of range: " + SafeText(e.what());
    } catch (const nlohmann::json::exception& e) {
        error = std::string(what) + ": malformed JSON: " + SafeText(e.what());
    }
    return std::nullopt;
}

} // namespace sky
