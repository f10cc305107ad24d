#pragma once
// Reading a JSON document that came from outside the program (a scene, a template, a skeleton, a
// settings file, an input script, an archive's manifest). Every way such a text can be bad ends in
// one error naming the file, never in an exception escaping a loader:
//  - a syntax error (with line and column),
//  - a number beyond the range of a double ("1e400"),
//  - lists and objects nested deeper than kMaxJsonDepth: the reader itself copes with any depth,
//    but everything that walks a document afterwards (dumping it into a message, building objects
//    from it, destroying a built tree) recurses, and a hostile file would exhaust the stack there.
// The error text is safe to write into a log, a report or another JSON document: bytes that are not
// UTF-8 in the file are shown as \xNN, never copied raw.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace sky {

/// Deepest nesting of lists and objects a document may have. Our own files nest to about 13 levels
/// (a template's components inside its children); a scene generator might go deeper, a person never.
inline constexpr int kMaxJsonDepth = 256;

/// The parsed document, or nothing with `error` = "<what>: <why>".
std::optional<nlohmann::json> ParseJsonText(std::string_view text, std::string_view what, std::string& error);

/// How deeply lists and objects nest in `text` (strings skipped); stops counting past `limit`.
int JsonNestingDepth(std::string_view text, int limit = kMaxJsonDepth);

/// `text` with every byte that is not part of valid UTF-8, and every control character, shown as
/// \xNN, so it can be logged or dumped into JSON without failing.
std::string SafeText(std::string_view text);

} // namespace sky
