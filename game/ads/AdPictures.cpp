/*
 * Fetches ad pictures and keeps them on disk. Fetch first tries the file that CachePathFor names,
 * passing its bytes through ReadFile and Decode. On a miss it starts a web request, whose callback
 * decodes the body, stores it with WriteAtomically and ends the request through Finish. KeepOnly
 * prunes the same folder by the same file names, so the naming must stay identical for reading,
 * writing and pruning.
 */
#include "game/ads/AdPictures.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/net/net_system.hpp"
#include "engine/settings/settings_system.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <fstream>
#include <iterator>
#include <set>
#include <system_error>

#include <unistd.h>

namespace {

constexpr const char* kFolder = "AdCache";

/// An SDL stream that appends what is written to a string (SDL has no growing memory stream).
SDL_RWops* AppendTo(std::string& out) {
    // The stream holds only a pointer to `out`, so the string must outlive it and must not move
    // while the stream is open.
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->hidden.unknown.data1 = &out;
    rw->size = [](SDL_RWops* c) -> Sint64 { return static_cast<std::string*>(c->hidden.unknown.data1)->size(); };
    rw->seek = [](SDL_RWops* c, Sint64, int whence) -> Sint64 {
        // The PNG writer only asks where it is; it always writes forwards.
        return static_cast<std::string*>(c->hidden.unknown.data1)->size();
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    // SDL expects the number of objects written, not bytes: size 4 and n 2 append 8 bytes and
    // return 2.
    rw->write = [](SDL_RWops* c, const void* p, size_t size, size_t n) -> size_t {
        static_cast<std::string*>(c->hidden.unknown.data1)->append(static_cast<const char*>(p), size * n);
        return n;
    };
    rw->close = [](SDL_RWops* c) -> int {
        SDL_FreeRW(c);
        return 0;
    };
    return rw;
}

/// The card pictures of the ad server are JPEGs, which the texture cache does not read: they are
/// turned into PNG in memory first. Empty when the bytes are not a readable JPEG.
std::string JpegAsPng(const std::string& jpeg, std::string& error) {
    // SDL reads straight from the string's memory without copying it, so `jpeg` has to stay alive
    // until the stream is closed.
    SDL_RWops* in = SDL_RWFromConstMem(jpeg.data(), static_cast<int>(jpeg.size()));
    SDL_Surface* surface = in ? IMG_LoadJPG_RW(in) : nullptr;
    if (in) SDL_RWclose(in);
    if (!surface) {
        error = std::string("a damaged JPEG (") + IMG_GetError() + ")";
        return {};
    }
    std::string png;
    SDL_RWops* out = AppendTo(png);
    // The last argument 1 makes SDL_image close the stream, so `out` needs no close here. The -1
    // sends a failed stream allocation down the same error path as a failed save, and the surface
    // is freed before either outcome is looked at.
    const int rc = out ? IMG_SavePNG_RW(surface, out, 1) : -1;
    SDL_FreeSurface(surface);
    if (rc != 0) {
        error = std::string("a JPEG that could not be converted (") + IMG_GetError() + ")";
        return {};
    }
    return png;
}

// Turns picture bytes into a texture registered under `name`. A JPEG takes the detour through
// JpegAsPng; other bytes go to the texture cache as they are. Returns null on failure, with the
// reason in `why` if the caller passed one.
sky::TexturePtr Decode(const std::string& name, const std::string& bytes, std::string* why = nullptr) {
    std::string converted;
    // Points at whichever bytes are to be decoded, so a picture that needs no conversion is not
    // copied into `converted`.
    const std::string* shown = &bytes;
    if (sky::DetectPictureType(bytes) == "image/jpeg") {
        std::string error;
        converted = JpegAsPng(bytes, error);
        if (converted.empty()) {
            if (why) *why = error;
            return nullptr;
        }
        shown = &converted;
    }
    std::vector<unsigned char> data(shown->begin(), shown->end());
    sky::TexturePtr t = sky::TextureCache::Instance().FromMemory(name, data);
    if (!t && why) *why = "a picture that cannot be shown";
    return t;
}

// An empty file yields an empty string, not nullopt, so the caller still has to judge the content.
std::optional<std::string> ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) return std::nullopt;
    return bytes;
}

/// Writes beside the destination and renames over it, so a reader never sees half a picture.
bool WriteAtomically(const std::filesystem::path& file, const std::string& bytes, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
        error = "cannot make " + file.parent_path().string() + ": " + ec.message();
        return false;
    }
    // The part file sits in the same folder, so the rename stays within one file system. The
    // process id keeps two running copies apart: process 412 writes "x.part-412" for "x". KeepOnly
    // recognises these files by ".part-".
    const std::filesystem::path part = file.string() + ".part-" + std::to_string(::getpid());
    {
        // The inner scope closes the stream before the rename below.
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Pushes buffered bytes out now, so that a full disk shows up in the check that follows
        // instead of at closing, where it would go unnoticed.
        out.flush();
        if (!out) {
            error = "cannot write " + part.string();
            out.close();
            std::filesystem::remove(part, ec);
            return false;
        }
    }
    std::filesystem::rename(part, file, ec);
    if (ec) {
        error = "cannot put " + file.string() + " in place: " + ec.message();
        // The message is built before this call because remove overwrites `ec`.
        std::filesystem::remove(part, ec);
        return false;
    }
    return true;
}

} // namespace

// Does nothing on a finished request, so a picture already delivered stays. Otherwise the
// non-empty error makes Ok() false, and a web callback that comes later stops at its Done() check.
void AdPictureRequest::Cancel() {
    if (done_) return;
    if (web_) web_->Cancel();
    Finish(url_ + ": cancelled");
}

// Ends a request, whether it succeeded, failed or was cancelled. An empty `error` is what marks
// success, so each failing caller must pass a text. Dropping web_ releases the request's hold on
// the web client's object.
void AdPictureRequest::Finish(std::string error, sky::TexturePtr texture, bool fromCache) {
    done_ = true;
    error_ = std::move(error);
    texture_ = std::move(texture);
    fromCache_ = fromCache;
    web_.reset();
}

// Callers take an empty path to mean that there is no disk cache in this run.
std::filesystem::path AdPictures::CacheFolder() {
    sky::Engine* engine = sky::Engine::Current();
    sky::SettingsSystem* settings = engine ? engine->GetSystem<sky::SettingsSystem>() : nullptr;
    if (!settings || settings->DataFolder().empty()) return {};
    return settings->DataFolder() / kFolder;
}

// Only the file name is taken from the web client's path; the folder is ours. An empty result
// makes Fetch skip both the reading and the writing of the cache.
std::filesystem::path AdPictures::CachePathFor(const std::string& url) {
    std::filesystem::path folder = CacheFolder();
    sky::Engine* engine = sky::Engine::Current();
    sky::NetSystem* net = engine ? engine->GetSystem<sky::NetSystem>() : nullptr;
    if (folder.empty() || !net) return {};
    // The web client's naming (a hash of the whole address and its readable tail) keeps two pictures
    // of the same name on two servers apart.
    return folder / net->Client().CachePathFor(url).filename();
}

// The result is never null: without a web client it is a request that has already failed. The
// caller must hold on to the pointer, as the callback keeps only a weak one and drops the answer
// once the request is gone.
AdPictureRequestPtr AdPictures::Fetch(const std::string& url) {
    auto request = std::make_shared<AdPictureRequest>();
    request->url_ = url;
    sky::Engine* engine = sky::Engine::Current();
    sky::NetSystem* net = engine ? engine->GetSystem<sky::NetSystem>() : nullptr;
    if (!net) {
        request->Finish(url + ": no web client in this run");
        return request;
    }
    const std::filesystem::path cached = CachePathFor(url);
    if (!cached.empty() && std::filesystem::exists(cached)) {
        // Unreadable bytes, an unknown picture type and a failed decode all fall through to the
        // removal below.
        if (auto bytes = ReadFile(cached); bytes && !sky::DetectPictureType(*bytes).empty()) {
            if (sky::TexturePtr t = Decode(url, *bytes)) {
                request->Finish({}, std::move(t), true);
                return request;
            }
        }
        // A damaged copy (a disk that filled up, say) is fetched again rather than kept forever.
        sky::Log::Warning("ad pictures: the cached copy of " + url + " is damaged; fetching it again");
        // A failed removal is ignored, since a good download is renamed over the same path anyway.
        std::error_code ec;
        std::filesystem::remove(cached, ec);
    }
    // A strong pointer in the callback would keep the request alive after its owner let go of it,
    // while the request itself holds the web request.
    std::weak_ptr<AdPictureRequest> weak = request;
    request->web_ = net->Client().GetPicture(url, [weak, cached](const sky::WebRequest& r) {
        auto req = weak.lock();
        if (!req || req->Done()) return;
        if (!r.Ok()) return req->Finish(r.Error());
        std::string why;
        sky::TexturePtr t = Decode(r.Url(), r.Body(), &why);
        if (!t) return req->Finish(r.Url() + ": " + why);
        if (!cached.empty()) {
            std::string error;
            // The body is stored as it was received, so a JPEG stays a JPEG on disk and is
            // converted again on each cache hit. A failed write only logs: the picture is already
            // decoded and the request still succeeds.
            if (!WriteAtomically(cached, r.Body(), error)) sky::Log::Warning("ad pictures: " + error);
        }
        req->Finish({}, std::move(t));
    });
    return request;
}

// Compares file names, not whole paths. An empty `urls` clears the folder except for part files.
void AdPictures::KeepOnly(const std::vector<std::string>& urls) {
    const std::filesystem::path folder = CacheFolder();
    if (folder.empty()) return;
    std::set<std::filesystem::path> keep;
    for (const auto& u : urls) keep.insert(CachePathFor(u).filename());
    std::error_code ec;
    // The error-code overloads do not throw: a folder that does not exist yet sets `ec` and the
    // loop body never runs.
    for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        const auto name = it->path().filename();
        // A part file may belong to a write under way in another process, so it is left alone.
        if (keep.count(name) || name.string().find(".part-") != std::string::npos) continue;
        // Separate from `ec`, which controls the loop: one file that cannot be removed must not
        // end the pruning.
        std::error_code rm;
        std::filesystem::remove(it->path(), rm);
        if (rm) sky::Log::Warning("ad pictures: cannot remove " + it->path().string() + ": " + rm.message());
    }
}
