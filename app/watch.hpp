#pragma once
// --watch: reflected fields of live objects sampled after every physics step into a CSV file.
#include "app/run_options.hpp"
#include "engine/core/engine.hpp"

#include <fstream>
#include <string>
#include <vector>

namespace sky::app {

class FieldWatch {
public:
    /// Opens the CSV file and writes its header. False with `error` if the file cannot be written.
    bool Open(const std::string& csvPath, const std::vector<WatchedField>& fields, std::string& error);
    /// Takes one row: the step number, game time, then each field as JSON text (empty while the
    /// object or component does not exist; that is warned about once per watch).
    void Sample(Engine& engine);
    void Close();
    /// The last value seen of each watch (null if never seen), keyed by its text.
    Json LastValues() const;

    /// The current value of one watched field, or null with `why` saying what is missing.
    static Json Read(Engine& engine, const WatchedField& watch, std::string& why);

private:
    std::vector<WatchedField> fields_;
    std::vector<Json> last_;
    std::vector<bool> warned_;
    std::ofstream out_;
};

} // namespace sky::app
