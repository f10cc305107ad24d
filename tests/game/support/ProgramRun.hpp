#pragma once
// Reading what a run of the real game program left behind: its report and files, the analytics
// events it logged, and the values a --watch column took.
#include "engine/core/data.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace gametest {

inline std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream f(p);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

/// The analytics events of a run (one JSON object a line, "event" naming it), in order.
inline std::vector<std::string> AnalyticsEvents(const std::filesystem::path& file) {
    std::vector<std::string> out;
    std::istringstream lines(ReadFile(file));
    std::string line;
    while (std::getline(lines, line))
        if (!line.empty()) out.push_back(sky::Json::parse(line)["event"].get<std::string>());
    return out;
}

/// The values one watched column took, in order, repeats folded (a CSV field holds the value's JSON
/// text, doubled quotes and all; samples of an object that is gone are empty and left out).
inline std::vector<std::string> WatchedValues(const std::string& csv, const std::string& column) {
    std::istringstream rows(csv);
    std::string line;
    std::getline(rows, line);
    std::vector<std::string> names;
    {
        std::istringstream h(line);
        for (std::string n; std::getline(h, n, ',');) names.push_back(n);
    }
    std::size_t col = 0;
    while (col < names.size() && names[col] != column) ++col;
    std::vector<std::string> out;
    if (col == names.size()) return out;
    while (std::getline(rows, line)) {
        // Split on commas outside quotes.
        std::vector<std::string> fields(1);
        bool quoted = false;
        for (char ch : line) {
            if (ch == '"') quoted = !quoted;
            if (ch == ',' && !quoted) fields.emplace_back();
            else fields.back() += ch;
        }
        if (col >= fields.size()) continue;
        std::string f = fields[col];
        if (f.size() >= 2 && f.front() == '"') f = f.substr(1, f.size() - 2);
        std::string json;
        for (std::size_t i = 0; i < f.size(); ++i) {
            json += f[i];
            if (f[i] == '"' && i + 1 < f.size() && f[i + 1] == '"') ++i;
        }
        if (json.empty()) continue;
        std::string v = sky::Json::parse(json).dump();
        if (out.empty() || out.back() != v) out.push_back(v);
    }
    return out;
}

} // namespace gametest
