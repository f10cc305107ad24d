#pragma once
// Pictures of the ad server, fetched through the game's web client and kept in the ad picture cache
// ("<data folder>/AdCache"), so a later launch shows a card without downloading it again.
//
// The web client's own download cache is emptied at every scene change, which would throw the
// pictures away each time the child leaves the menu; ours lives beside it and is pruned instead to
// the pictures the latest configuration still names (KeepOnly). A picture's address carries its name,
// and the maker gives a changed picture a new name, so a cached file is never stale.
//
// Main thread only. A request finishes in a later frame (the web client's Pump), or at once when the
// cache has the picture.
#include "engine/render/draw.hpp"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace sky {
class WebRequest;
}

class AdPictureRequest {
public:
    const std::string& Url() const { return url_; }
    bool Done() const { return done_; }
    bool Ok() const { return done_ && error_.empty(); }
    /// Why it failed, naming the address (HTTP status, time-out, cut-off answer, not a picture ...).
    const std::string& Error() const { return error_; }
    /// Shown from the ad picture cache, without a request.
    bool FromCache() const { return fromCache_; }
    /// The decoded picture once Ok().
    const sky::TexturePtr& Texture() const { return texture_; }
    /// Stops a request still under way; it is done, not Ok, at once.
    void Cancel();

private:
    friend struct AdPictures;
    void Finish(std::string error, sky::TexturePtr texture = nullptr, bool fromCache = false);
    std::string url_;
    bool done_ = false;
    bool fromCache_ = false;
    std::string error_;
    sky::TexturePtr texture_;
    std::shared_ptr<sky::WebRequest> web_;
};
using AdPictureRequestPtr = std::shared_ptr<AdPictureRequest>;

struct AdPictures {
    /// The picture at `url`: from the cache when it holds a readable copy, else fetched and, once it
    /// decodes, written to the cache (atomically: a half-written file never sits under its name).
    static AdPictureRequestPtr Fetch(const std::string& url);
    /// The cache folder of the running engine's data folder; empty without a settings system.
    static std::filesystem::path CacheFolder();
    /// The cache file for `url` (whether or not it exists).
    static std::filesystem::path CachePathFor(const std::string& url);
    /// Removes every cached picture whose address is not in `urls`.
    static void KeepOnly(const std::vector<std::string>& urls);
};
