#pragma once
// Writes an asset archive (format in archive_format.hpp) with libzip: the packer's back end, and
// how tests make their archives.
//
// The file appears whole or not at all: libzip writes a temporary file beside it and renames it over
// the destination only once everything is written, so an old archive survives a failed write.
// Output is reproducible: entries in path order, every time stamp the same, so an unchanged scene
// packs to the same bytes.
#include "engine/archive/archive_format.hpp"

#include <filesystem>
#include <map>
#include <string>

namespace sky {

class ArchiveWriter {
public:
    /// `name` is the archive's name in its manifest (the scene or template it is made for).
    explicit ArchiveWriter(std::string name) : name_(std::move(name)) {}

    /// Adds a file at its resource path. False (and `error`) when the path is not a safe resource
    /// path or is already in the archive, or `kind` is Any.
    bool Add(const std::string& path, AssetKind kind, std::string bytes, std::string& error);
    /// The asset the archive is made for; it must be added too before Write.
    void SetMain(std::string path) { main_ = std::move(path); }
    bool Contains(const std::string& path) const { return files_.count(path) > 0; }
    std::size_t Count() const { return files_.size(); }

    /// Writes the zip with its manifest (folders made as needed). False and `error` on failure,
    /// leaving whatever was at `file` before as it was.
    bool Write(const std::filesystem::path& file, std::string& error) const;

private:
    struct File {
        AssetKind kind;
        std::string bytes;
    };
    std::string name_;
    std::string main_;
    std::map<std::string, File> files_;
};

} // namespace sky
