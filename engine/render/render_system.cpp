#include "engine/render/render_system.hpp"

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/platform/platform.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/gpu_texture.hpp"
#include "engine/render/renderer_registry.hpp"
#include "engine/render/texture_cache_impl.hpp"

#include <SDL.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>

namespace sky {

// Which texture the last draw call used, across cameras and screen passes, to count the switches.
struct CallCounter {
    RenderStats& stats;
    const void* last = nullptr;
    bool any = false;
    void Call(const void* texture, int triangles) {
        if (any && texture != last) stats.textureSwitches++;
        last = texture;
        any = true;
        stats.drawCalls++;
        stats.triangles += triangles;
    }
};


namespace {

RenderSystem*& CurrentSystem() {
    static RenderSystem* current = nullptr;
    return current;
}

SDL_Color ToSdl(const Color& c) {
    auto ch = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return SDL_Color{ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// How far outside its viewport a triangle may reach before it is cut to this band. SDL's software
// triangle filler works in integers and walks the whole bounding box: a sprite blown up 10,000
// times (or seen through a camera zoomed that far in) crashes it or never finishes. Cut, the part
// on screen looks exactly the same, since SDL interpolates linearly in screen space anyway.
constexpr float kGuardBand = 512.0f;

// How many items ahead of the upload the workers make pictures (their pixels wait for the upload).
constexpr std::size_t kPrepareAhead = 12;
// ... and at most this many bytes of pixels made ahead and not yet uploaded (two of the largest
// rasters a 1280 x 720 screen asks for, or several hundred small ones).
constexpr std::int64_t kPrepareAheadBytes = 16ll << 20;
// A picture drawn within this many unscaled seconds is not let go to make room (a picture that
// blinks in and out of view, or one frame of a short clip, is not remade over and over).
constexpr double kRecentlyDrawnSeconds = 0.5;
// After this many bytes of pictures have been let go, the allocator hands its free pages back.
constexpr std::int64_t kTrimAfterBytes = 4ll << 20;

// SDL's software triangle filler multiplies a texel coordinate by the triangle's doubled, fixed-point
// area in 32-bit integers: past 2^31 it reads texels far outside the picture (garbage, or a crash).
// On that renderer a textured triangle too large for its picture is drawn as smaller ones, split at
// its edges' midpoints (the same picture: SDL interpolates linearly in screen space anyway).
void SplitForSoftware(std::vector<SDL_Vertex>& v, std::vector<int>& idx, std::size_t firstIndex, int textureSide,
                      float viewW, float viewH) {
    if (textureSide <= 0) return;
    const double limit = static_cast<double>(1u << 30) / (4.0 * (textureSide + 1)); // half of what overflows
    auto area = [&](int a, int b, int c) {
        const SDL_FPoint &p = v[a].position, &q = v[b].position, &r = v[c].position;
        return std::abs(static_cast<double>(q.x - p.x) * (r.y - p.y) - static_cast<double>(q.y - p.y) * (r.x - p.x));
    };
    // Every triangle of the run is split as often as its largest needs: neighbours then share the
    // same midpoints along their common edges, and no hairline shows where they meet.
    int depth = 0;
    for (std::size_t t = firstIndex; t + 2 < idx.size(); t += 3) {
        double a = area(idx[t], idx[t + 1], idx[t + 2]);
        int d = 0;
        while (a > limit && d < 12) {
            a /= 4;
            ++d;
        }
        depth = std::max(depth, d);
    }
    if (depth == 0) return;
    auto mid = [&](int a, int b) {
        const SDL_Vertex &p = v[a], &q = v[b];
        SDL_Vertex m;
        m.position = {(p.position.x + q.position.x) * 0.5f, (p.position.y + q.position.y) * 0.5f};
        m.tex_coord = {(p.tex_coord.x + q.tex_coord.x) * 0.5f, (p.tex_coord.y + q.tex_coord.y) * 0.5f};
        m.color = {static_cast<Uint8>((p.color.r + q.color.r) / 2), static_cast<Uint8>((p.color.g + q.color.g) / 2),
                   static_cast<Uint8>((p.color.b + q.color.b) / 2), static_cast<Uint8>((p.color.a + q.color.a) / 2)};
        v.push_back(m);
        return static_cast<int>(v.size()) - 1;
    };
    struct Piece {
        int a, b, c, depth;
    };
    std::vector<Piece> work;
    for (std::size_t t = firstIndex; t + 2 < idx.size(); t += 3) work.push_back({idx[t], idx[t + 1], idx[t + 2], depth});
    idx.resize(firstIndex);
    while (!work.empty()) {
        Piece pc = work.back();
        work.pop_back();
        const SDL_FPoint &p = v[pc.a].position, &q = v[pc.b].position, &r = v[pc.c].position;
        if (std::max({p.x, q.x, r.x}) < 0 || std::min({p.x, q.x, r.x}) > viewW || std::max({p.y, q.y, r.y}) < 0 ||
            std::min({p.y, q.y, r.y}) > viewH)
            continue; // a piece wholly off screen
        if (pc.depth == 0) {
            idx.insert(idx.end(), {pc.a, pc.b, pc.c});
            continue;
        }
        int ab = mid(pc.a, pc.b), bc = mid(pc.b, pc.c), ca = mid(pc.c, pc.a);
        int d = pc.depth - 1;
        work.push_back({pc.a, ab, ca, d});
        work.push_back({ab, pc.b, bc, d});
        work.push_back({ca, bc, pc.c, d});
        work.push_back({ab, bc, ca, d});
    }
}

bool Finite(const SDL_Vertex& v) {
    return std::isfinite(v.position.x) && std::isfinite(v.position.y) && std::isfinite(v.tex_coord.x) &&
           std::isfinite(v.tex_coord.y);
}

// Cuts a convex polygon to the band around the viewport, interpolating colour and texture
// coordinates along each cut edge (Sutherland-Hodgman, one side at a time).
void ClipToBand(std::vector<SDL_Vertex>& poly, float x0, float y0, float x1, float y1) {
    // In doubles, with the cut point put exactly on the edge: points 10^9 pixels out lose hundreds
    // of pixels to float rounding otherwise, enough to pull a cut back onto the screen.
    struct P {
        double x, y, u, v, c[4];
    };
    std::vector<P> in, out;
    for (const SDL_Vertex& s : poly)
        in.push_back(P{s.position.x, s.position.y, s.tex_coord.x, s.tex_coord.y,
                       {double(s.color.r), double(s.color.g), double(s.color.b), double(s.color.a)}});
    for (int side = 0; side < 4 && !in.empty(); ++side) {
        auto inside = [&](const P& p) {
            switch (side) {
            case 0: return p.x - x0;
            case 1: return x1 - p.x;
            case 2: return p.y - y0;
            default: return y1 - p.y;
            }
        };
        out.clear();
        for (std::size_t i = 0; i < in.size(); ++i) {
            const P& a = in[i];
            const P& b = in[(i + 1) % in.size()];
            double da = inside(a), db = inside(b);
            if (da >= 0) out.push_back(a);
            if ((da >= 0) != (db >= 0)) {
                double t = da / (da - db);
                P m;
                m.x = a.x + (b.x - a.x) * t;
                m.y = a.y + (b.y - a.y) * t;
                m.u = a.u + (b.u - a.u) * t;
                m.v = a.v + (b.v - a.v) * t;
                for (int k = 0; k < 4; ++k) m.c[k] = a.c[k] + (b.c[k] - a.c[k]) * t;
                if (side == 0) m.x = x0;
                if (side == 1) m.x = x1;
                if (side == 2) m.y = y0;
                if (side == 3) m.y = y1;
                out.push_back(m);
            }
        }
        in.swap(out);
    }
    poly.clear();
    for (const P& p : in) {
        auto ch = [](double v) { return static_cast<Uint8>(std::clamp(std::lround(v), 0L, 255L)); };
        poly.push_back(SDL_Vertex{{float(p.x), float(p.y)}, {ch(p.c[0]), ch(p.c[1]), ch(p.c[2]), ch(p.c[3])},
                                  {float(p.u), float(p.v)}});
    }
}

// Triangles for one camera: projected to the camera's viewport pixels as they arrive, then sorted
// and handed to SDL in runs that share a texture.
class CameraDrawList final : public DrawList {
public:
    CameraDrawList(const Camera& cam, float vpW, float vpH) : cam_(cam), vpW_(vpW), vpH_(vpH) {
        const Transform& t = cam.GetTransform();
        invRot_ = glm::mat3_cast(glm::inverse(t.Rotation()));
        pos_ = t.Position();
        ortho_ = cam.orthographic;
        near_ = cam.nearClipPlane;
        far_ = cam.farClipPlane;
        float aspect = vpH > 0 ? vpW / vpH : 1.0f;
        if (ortho_) {
            float halfH = std::max(cam.orthographicSize, 1e-6f);
            ky_ = vpH / (2 * halfH);
            kx_ = vpW / (2 * halfH * aspect);
        } else {
            float tanHalf = std::tan(cam.fieldOfView * 0.5f * kDegToRad);
            ky_ = vpH / (2 * tanHalf);
            kx_ = vpW / (2 * tanHalf * aspect);
        }
    }

    void Begin(int layer, int order, float distance, std::uint64_t id) {
        layer_ = layer;
        order_ = order;
        distance_ = distance;
        id_ = id;
    }

    Vec3 ToCamera(const Vec3& p) const { return invRot_ * (p - pos_); }

    void AddTriangles(const TexturePtr& texture, const std::vector<DrawVertex>& vertices,
                      const std::vector<int>& indices) override {
        Add(texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(), static_cast<int>(indices.size()));
    }

    void AddQuad(const TexturePtr& texture, const Vec3 corners[4], const Color& color, Vec2 uvMin, Vec2 uvMax) override {
        DrawVertex v[4] = {{corners[0], color, {uvMin.x, uvMin.y}},
                           {corners[1], color, {uvMax.x, uvMin.y}},
                           {corners[2], color, {uvMax.x, uvMax.y}},
                           {corners[3], color, {uvMin.x, uvMax.y}}};
        static const int idx[6] = {0, 1, 2, 0, 2, 3};
        Add(texture, v, 4, idx, 6);
    }

    float PixelsPerUnit(const Vec3& worldPoint) const override {
        if (ortho_) return ky_;
        float z = ToCamera(worldPoint).z;
        return ky_ / std::max(z, std::max(near_, 1e-3f));
    }
    const Camera& GetCamera() const override { return cam_; }

    /// Sorts what was collected and hands it to SDL in batches; with `submit` off only counts the
    /// calls it would make (a frame that is not drawn reports the same figures as one that is).
    void Flush(SDL_Renderer* r, RenderStats& stats, CallCounter& calls, bool submit) {
        std::vector<int> order(items_.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
        // Back to front: sorting layer, then order, then farther first; ties keep the renderers'
        // creation order and, within one renderer, the order it added its triangles.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            const Item& x = items_[a];
            const Item& y = items_[b];
            if (x.layer != y.layer) return x.layer < y.layer;
            if (x.order != y.order) return x.order < y.order;
            if (x.distance != y.distance) return x.distance > y.distance;
            return x.id < y.id;
        });
        // The frame's pictures that have no pixels yet are started on the workers a few ahead of
        // the one being uploaded, so they are made side by side but not all held at once.
        std::size_t prepared = 0;
        auto prepareAhead = [&](std::size_t current, std::size_t upTo) {
            for (; submit && prepared < order.size() && prepared < upTo; ++prepared) {
                // Pixels made ahead wait for their upload beside the finished ones: a few large
                // pictures at a time, never a dozen skies at once. The item being drawn always goes.
                if (prepared > current && GpuTexture::PendingBytes() >= kPrepareAheadBytes) break;
                if (GpuTexture* t = items_[order[prepared]].texture) t->Prepare();
            }
        };
        std::size_t position = 0;
        GpuTexture* batchTex = nullptr;
        batchV_.clear();
        batchI_.clear();
        auto flushBatch = [&] {
            if (batchI_.empty()) return;
            calls.Call(batchTex, static_cast<int>(batchI_.size() / 3));
            if (submit) {
                SDL_Texture* sdlTex = batchTex ? batchTex->Upload(r) : nullptr;
                if (!batchTex || sdlTex)
                    SDL_RenderGeometry(r, sdlTex, batchV_.data(), static_cast<int>(batchV_.size()), batchI_.data(),
                                       static_cast<int>(batchI_.size()));
            }
            batchV_.clear();
            batchI_.clear();
        };
        for (int k : order) {
            const Item& it = items_[k];
            prepareAhead(position, position + 1 + kPrepareAhead);
            ++position;
            stats.drawItems++;
            // A copied rectangle draws at once, so whatever the batch holds (drawn before it in the
            // sort) must reach the screen first.
            if (software_ && it.texture && DrawAsCopy(r, it, calls, submit, flushBatch)) continue;
            if (it.texture != batchTex) {
                flushBatch();
                batchTex = it.texture;
            }
            int base = static_cast<int>(batchV_.size());
            std::size_t firstIndex = batchI_.size();
            batchV_.insert(batchV_.end(), verts_.begin() + it.v0, verts_.begin() + it.v0 + it.vn);
            for (int n = 0; n < it.in; ++n) batchI_.push_back(idx_[it.i0 + n] - it.v0 + base);
            if (softwareFiller_ && it.texture)
                SplitForSoftware(batchV_, batchI_, firstIndex, std::max(it.texture->Width(), it.texture->Height()), vpW_,
                                 vpH_);
        }
        flushBatch();
    }

    /// A drawn frame: every picture collected is marked drawn, so letting go of idle pictures before
    /// the flush never lets go of one this frame draws.
    bool marking_ = false;
    /// The software renderer fills triangles slowly but copies rectangles fast: an upright sprite
    /// (one quad, axis-aligned, one colour, the whole picture) goes through SDL_RenderCopyEx there.
    bool software_ = false;
    /// Triangles dropped since the counter was last read (points that cannot be drawn).
    int refused_ = 0;
    /// The SDL renderer fills triangles on the CPU (whether or not rectangles are copied).
    bool softwareFiller_ = false;

private:
    struct Item {
        GpuTexture* texture;
        int layer, order;
        float distance;
        std::uint64_t id;
        int v0, vn, i0, in;
        bool copy; // left uncut for a rectangle copy: never merged with another item
    };

    template <class BeforeDraw>
    bool DrawAsCopy(SDL_Renderer* r, const Item& it, CallCounter& calls, bool submit, BeforeDraw&& beforeDraw) {
        if (it.vn != 4 || it.in != 6) return false;
        const SDL_Vertex* q = &verts_[static_cast<std::size_t>(it.v0)];
        if (!UprightWholePicture(q, &idx_[static_cast<std::size_t>(it.i0)], it.v0)) return false;
        beforeDraw();
        calls.Call(it.texture, 2);
        if (!submit) return true;
        SDL_Texture* t = it.texture->Upload(r);
        if (!t) return true; // nothing to draw, and nothing the slow path could draw either
        float x0 = std::min(q[0].position.x, q[1].position.x), x1 = std::max(q[0].position.x, q[1].position.x);
        float y0 = std::min(q[0].position.y, q[3].position.y), y1 = std::max(q[0].position.y, q[3].position.y);
        int flip = SDL_FLIP_NONE;
        // Mirrored on screen (x1 left of x0) or in the uv both count; two mirrorings cancel.
        bool mirrorX = (q[1].position.x < q[0].position.x) != (q[1].tex_coord.x < q[0].tex_coord.x);
        bool mirrorY = (q[3].position.y > q[0].position.y) != (q[3].tex_coord.y > q[0].tex_coord.y);
        if (mirrorX) flip |= SDL_FLIP_HORIZONTAL;
        if (mirrorY) flip |= SDL_FLIP_VERTICAL;
        SDL_SetTextureColorMod(t, q[0].color.r, q[0].color.g, q[0].color.b);
        SDL_SetTextureAlphaMod(t, q[0].color.a);
        SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
        const float bx0 = -kGuardBand, by0 = -kGuardBand, bx1 = vpW_ + kGuardBand, by1 = vpH_ + kGuardBand;
        if (x0 >= bx0 && x1 <= bx1 && y0 >= by0 && y1 <= by1) {
            SDL_RenderCopyExF(r, t, nullptr, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
        } else {
            if (x1 < 0 || x0 > vpW_ || y1 < 0 || y0 > vpH_) return true; // wholly off screen
            // Reaching far off screen: only the texels that land on the band are copied, and the
            // rectangle shrinks with them (whole texels, so the picture does not slide).
            int W = it.texture->Width(), H = it.texture->Height();
            double sx = (static_cast<double>(x1) - x0) / W, sy = (static_cast<double>(y1) - y0) / H;
            auto span = [](double lo, double hi, double c0, double c1, double per, int n, bool mirror, int& t0, int& t1) {
                double a = std::max(lo, c0), b = std::min(hi, c1);
                double u0 = mirror ? (c1 - b) / per : (a - c0) / per, u1 = mirror ? (c1 - a) / per : (b - c0) / per;
                t0 = std::clamp(static_cast<int>(std::floor(u0)), 0, n);
                t1 = std::clamp(static_cast<int>(std::ceil(u1)), 0, n);
            };
            int tx0, tx1, ty0, ty1;
            span(bx0, bx1, x0, x1, sx, W, mirrorX, tx0, tx1);
            span(by0, by1, y0, y1, sy, H, mirrorY, ty0, ty1);
            if (tx1 <= tx0 || ty1 <= ty0) return true;
            SDL_Rect src{tx0, ty0, tx1 - tx0, ty1 - ty0};
            double dx0 = mirrorX ? x1 - tx1 * sx : x0 + tx0 * sx, dy0 = mirrorY ? y1 - ty1 * sy : y0 + ty0 * sy;
            SDL_FRect cut{static_cast<float>(dx0), static_cast<float>(dy0), static_cast<float>((tx1 - tx0) * sx),
                          static_cast<float>((ty1 - ty0) * sy)};
            SDL_RenderCopyExF(r, t, &src, &cut, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
        }
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
        return true;
    }

    /// One quad, axis-aligned on screen, one colour, showing the whole picture: what a rectangle
    /// copy draws the same. Corners arrive bottom-left, bottom-right, top-right, top-left.
    static bool UprightWholePicture(const SDL_Vertex* q, const int* idx, int base) {
        auto same = [](float a, float b) { return std::abs(a - b) < 1e-3f; };
        for (int k = 0; k < 4; ++k)
            if (!Finite(q[k])) return false;
        if (!same(q[0].position.y, q[1].position.y) || !same(q[2].position.y, q[3].position.y) ||
            !same(q[0].position.x, q[3].position.x) || !same(q[1].position.x, q[2].position.x))
            return false;
        for (int k = 1; k < 4; ++k)
            if (std::memcmp(&q[k].color, &q[0].color, sizeof(SDL_Color)) != 0) return false;
        auto unit = [&](float v) { return same(v, 0) || same(v, 1); };
        for (int k = 0; k < 4; ++k)
            if (!unit(q[k].tex_coord.x) || !unit(q[k].tex_coord.y)) return false;
        if (same(q[0].tex_coord.x, q[1].tex_coord.x) || same(q[0].tex_coord.y, q[3].tex_coord.y)) return false;
        static const int quad[6] = {0, 1, 2, 0, 2, 3};
        for (int k = 0; k < 6; ++k)
            if (idx[k] - base != quad[k]) return false;
        return true;
    }

    void Add(const TexturePtr& texture, const DrawVertex* v, int nv, const int* idx, int ni) {
        if (nv <= 0 || ni < 3) return;
        GpuTexture* gpu = AsGpu(texture);
        if (texture && !gpu && !warnedForeign_) {
            warnedForeign_ = true;
            Log::Warning("a texture not made by the texture cache was drawn; drawing it untextured");
        }
        if (gpu) {
            keep_.push_back(texture);
            if (marking_) gpu->MarkDrawn();
        }
        int v0 = static_cast<int>(verts_.size());
        verts_.resize(verts_.size() + static_cast<std::size_t>(nv));
        z_.resize(verts_.size());
        for (int k = 0; k < nv; ++k) {
            Vec3 c = ToCamera(v[k].position);
            SDL_Vertex& out = verts_[static_cast<std::size_t>(v0 + k)];
            float px, py;
            if (ortho_) {
                px = vpW_ * 0.5f + c.x * kx_;
                py = vpH_ * 0.5f - c.y * ky_;
            } else {
                float z = c.z > 1e-6f ? c.z : 1e-6f;
                px = vpW_ * 0.5f + c.x / z * kx_;
                py = vpH_ * 0.5f - c.y / z * ky_;
            }
            out.position = SDL_FPoint{px, py};
            out.color = ToSdl(v[k].color);
            out.tex_coord = SDL_FPoint{v[k].uv.x, 1.0f - v[k].uv.y};
            z_[static_cast<std::size_t>(v0 + k)] = c.z;
        }
        int i0 = static_cast<int>(idx_.size());
        // A rectangle copy cuts itself to the band (DrawAsCopy), texel-exact and fast: left whole.
        bool copy = software_ && gpu && nv == 4 && ni == 6 && z_[v0] >= near_ && z_[v0] <= far_;
        if (copy) {
            int local[6];
            for (int k = 0; k < 6; ++k) local[k] = idx[k] + v0;
            copy = UprightWholePicture(&verts_[static_cast<std::size_t>(v0)], local, v0);
        }
        const float bx0 = copy ? -1e30f : -kGuardBand, by0 = copy ? -1e30f : -kGuardBand,
                    bx1 = copy ? 1e30f : vpW_ + kGuardBand, by1 = copy ? 1e30f : vpH_ + kGuardBand;
        auto inBand = [&](const SDL_Vertex& p) {
            return p.position.x >= bx0 && p.position.x <= bx1 && p.position.y >= by0 && p.position.y <= by1;
        };
        for (int t = 0; t + 2 < ni; t += 3) {
            int a = idx[t], b = idx[t + 1], c = idx[t + 2];
            if (a < 0 || b < 0 || c < 0 || a >= nv || b >= nv || c >= nv) continue;
            float za = z_[static_cast<std::size_t>(v0 + a)], zb = z_[static_cast<std::size_t>(v0 + b)],
                  zc = z_[static_cast<std::size_t>(v0 + c)];
            // Nothing behind the near plane is drawn (a perspective divide there turns it inside
            // out); a triangle wholly beyond the far plane is dropped too.
            if (za < near_ || zb < near_ || zc < near_) continue;
            if (za > far_ && zb > far_ && zc > far_) continue;
            const SDL_Vertex& A = verts_[static_cast<std::size_t>(v0 + a)];
            const SDL_Vertex& B = verts_[static_cast<std::size_t>(v0 + b)];
            const SDL_Vertex& C = verts_[static_cast<std::size_t>(v0 + c)];
            if (!Finite(A) || !Finite(B) || !Finite(C)) {
                refused_++; // a NaN or an infinity has no place on screen: SDL must never see it
                continue;
            }
            if (inBand(A) && inBand(B) && inBand(C)) {
                idx_.push_back(v0 + a);
                idx_.push_back(v0 + b);
                idx_.push_back(v0 + c);
                continue;
            }
            if (std::max({A.position.x, B.position.x, C.position.x}) < 0 ||
                std::min({A.position.x, B.position.x, C.position.x}) > vpW_ ||
                std::max({A.position.y, B.position.y, C.position.y}) < 0 ||
                std::min({A.position.y, B.position.y, C.position.y}) > vpH_)
                continue; // wholly off screen
            clip_.assign({A, B, C});
            ClipToBand(clip_, bx0, by0, bx1, by1);
            if (clip_.size() < 3) continue;
            int base = static_cast<int>(verts_.size());
            for (const SDL_Vertex& p : clip_) verts_.push_back(p);
            z_.resize(verts_.size(), za);
            for (std::size_t k = 1; k + 1 < clip_.size(); ++k) {
                idx_.push_back(base);
                idx_.push_back(base + static_cast<int>(k));
                idx_.push_back(base + static_cast<int>(k) + 1);
            }
        }
        nv = static_cast<int>(verts_.size()) - v0; // with the corners the cuts made
        int in = static_cast<int>(idx_.size()) - i0;
        if (copy && in != 6) {
            // Half the quad fell behind a clip plane: no copy after all, and its points were not cut.
            for (int k = i0; k < static_cast<int>(idx_.size()) && in > 0; ++k)
                if (std::abs(verts_[static_cast<std::size_t>(idx_[k])].position.x) > vpW_ + kGuardBand ||
                    std::abs(verts_[static_cast<std::size_t>(idx_[k])].position.y) > vpH_ + kGuardBand)
                    in = 0;
            if (in == 0) idx_.resize(static_cast<std::size_t>(i0));
        }
        if (in == 0) {
            verts_.resize(static_cast<std::size_t>(v0));
            z_.resize(verts_.size());
            return;
        }
        if (!items_.empty()) {
            Item& last = items_.back();
            if (!copy && !last.copy && last.texture == gpu && last.layer == layer_ && last.order == order_ &&
                last.distance == distance_ && last.id == id_ && last.v0 + last.vn == v0 && last.i0 + last.in == i0) {
                last.vn += nv;
                last.in += in;
                return;
            }
        }
        items_.push_back(Item{gpu, layer_, order_, distance_, id_, v0, nv, i0, in, copy && in == 6});
    }

    const Camera& cam_;
    float vpW_, vpH_;
    glm::mat3 invRot_;
    Vec3 pos_;
    bool ortho_;
    float near_, far_, kx_ = 1, ky_ = 1;
    int layer_ = 0, order_ = 0;
    float distance_ = 0;
    std::uint64_t id_ = 0;
    bool warnedForeign_ = false;
    std::vector<SDL_Vertex> clip_;
    std::vector<Item> items_;
    std::vector<SDL_Vertex> verts_;
    std::vector<float> z_;
    std::vector<int> idx_;
    std::vector<TexturePtr> keep_; // textures stay alive until drawn
    std::vector<SDL_Vertex> batchV_;
    std::vector<int> batchI_;
};

// Screen drawing goes straight to SDL: passes draw in their own order, nothing to sort.
class ScreenList final : public ScreenDrawList {
public:
    ScreenList(SDL_Renderer* r, int w, int h, RenderStats& stats, CallCounter& calls, bool submit)
        : r_(r), w_(w), h_(h), stats_(stats), calls_(calls), submit_(submit) {}
    ~ScreenList() override {
        if (submit_) SDL_RenderSetClipRect(r_, nullptr);
    }

    int Width() const override { return w_; }
    int Height() const override { return h_; }

    void AddTriangles(const TexturePtr& texture, const std::vector<DrawVertex>& vertices,
                      const std::vector<int>& indices) override {
        if (Clipped() || vertices.empty()) return;
        verts_.resize(vertices.size());
        for (std::size_t k = 0; k < vertices.size(); ++k)
            verts_[k] = SDL_Vertex{SDL_FPoint{vertices[k].position.x, vertices[k].position.y}, ToSdl(vertices[k].color),
                                   SDL_FPoint{vertices[k].uv.x, vertices[k].uv.y}};
        idx_.clear();
        int n = static_cast<int>(vertices.size());
        for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
            int a = indices[t], b = indices[t + 1], c = indices[t + 2];
            if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
            if (!Finite(verts_[a]) || !Finite(verts_[b]) || !Finite(verts_[c])) {
                stats_.refused++;
                continue;
            }
            idx_.insert(idx_.end(), {a, b, c});
        }
        Submit(texture);
    }

    void AddRect(const TexturePtr& texture, float x, float y, float w, float h, const Color& color, Vec2 uvMin,
                 Vec2 uvMax) override {
        if (Clipped() || !(w > 0) || !(h > 0) || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) ||
            !std::isfinite(h))
            return;
        SDL_Color c = ToSdl(color);
        verts_.assign({SDL_Vertex{{x, y}, c, {uvMin.x, uvMin.y}}, SDL_Vertex{{x + w, y}, c, {uvMax.x, uvMin.y}},
                       SDL_Vertex{{x + w, y + h}, c, {uvMax.x, uvMax.y}}, SDL_Vertex{{x, y + h}, c, {uvMin.x, uvMax.y}}});
        idx_.assign({0, 1, 2, 0, 2, 3});
        Submit(texture);
    }

    void PushClip(float x, float y, float w, float h) override {
        SDL_Rect r{static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)), static_cast<int>(std::ceil(x + w)),
                   static_cast<int>(std::ceil(y + h))};
        r.w -= r.x;
        r.h -= r.y;
        SDL_Rect out = r;
        if (!clips_.empty() && !SDL_IntersectRect(&clips_.back(), &r, &out)) out = SDL_Rect{0, 0, 0, 0};
        if (out.w < 0 || out.h < 0) out = SDL_Rect{0, 0, 0, 0};
        clips_.push_back(out);
        Apply();
    }
    void PopClip() override {
        if (!clips_.empty()) clips_.pop_back();
        Apply();
    }

private:
    // SDL treats an empty clip rectangle as "no clipping", so an empty clip is kept here and
    // everything drawn inside it is skipped.
    bool Clipped() const { return !clips_.empty() && (clips_.back().w <= 0 || clips_.back().h <= 0); }
    void Apply() {
        if (!submit_) return;
        if (clips_.empty() || Clipped()) SDL_RenderSetClipRect(r_, nullptr);
        else SDL_RenderSetClipRect(r_, &clips_.back());
    }
    void Submit(const TexturePtr& texture) {
        if (idx_.empty()) return;
        // Screen pictures (UI, fades, text) are big and few: cut like the world's would be.
        for (int i : idx_) {
            const SDL_Vertex& v = verts_[static_cast<std::size_t>(i)];
            if (std::abs(v.position.x) > w_ + kGuardBand || std::abs(v.position.y) > h_ + kGuardBand) {
                CutToBand();
                break;
            }
        }
        if (idx_.empty()) return;
        GpuTexture* gpu = AsGpu(texture);
        if (softwareFiller_ && gpu)
            SplitForSoftware(verts_, idx_, 0, std::max(gpu->Width(), gpu->Height()), static_cast<float>(w_),
                             static_cast<float>(h_));
        stats_.drawItems++;
        calls_.Call(gpu, static_cast<int>(idx_.size() / 3));
        if (!submit_) return;
        SDL_Texture* t = gpu ? gpu->Upload(r_) : nullptr;
        if (gpu && !t) return;
        SDL_RenderGeometry(r_, t, verts_.data(), static_cast<int>(verts_.size()), idx_.data(), static_cast<int>(idx_.size()));
    }
    void CutToBand() {
        std::vector<SDL_Vertex> outV;
        std::vector<int> outI;
        std::vector<SDL_Vertex> poly;
        for (std::size_t t = 0; t + 2 < idx_.size(); t += 3) {
            poly.assign({verts_[idx_[t]], verts_[idx_[t + 1]], verts_[idx_[t + 2]]});
            ClipToBand(poly, -kGuardBand, -kGuardBand, w_ + kGuardBand, h_ + kGuardBand);
            if (poly.size() < 3) continue;
            int base = static_cast<int>(outV.size());
            outV.insert(outV.end(), poly.begin(), poly.end());
            for (std::size_t k = 1; k + 1 < poly.size(); ++k)
                outI.insert(outI.end(), {base, base + static_cast<int>(k), base + static_cast<int>(k) + 1});
        }
        verts_.swap(outV);
        idx_.swap(outI);
    }

    SDL_Renderer* r_;
    int w_, h_;
    RenderStats& stats_;
    CallCounter& calls_;
    bool submit_;

public:
    bool softwareFiller_ = false; // see CameraDrawList::softwareFiller_

private:
    std::vector<SDL_Rect> clips_;
    std::vector<SDL_Vertex> verts_;
    std::vector<int> idx_;
};

// Camera-space box of a renderer's world bounds against the camera's view volume.
bool InView(const Camera& cam, const CameraDrawList& list, const Vec3& mn, const Vec3& mx, float& distance) {
    float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f, minZ = 1e30f, maxZ = -1e30f;
    bool behind = false;
    float tanHalf = std::tan(cam.fieldOfView * 0.5f * kDegToRad);
    for (int k = 0; k < 8; ++k) {
        Vec3 p((k & 1) ? mx.x : mn.x, (k & 2) ? mx.y : mn.y, (k & 4) ? mx.z : mn.z);
        Vec3 c = list.ToCamera(p);
        minZ = std::min(minZ, c.z);
        maxZ = std::max(maxZ, c.z);
        float x = c.x, y = c.y;
        if (!cam.orthographic) {
            if (c.z < cam.nearClipPlane) {
                behind = true;
                continue;
            }
            x /= c.z * tanHalf;
            y /= c.z * tanHalf;
        }
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    distance = list.ToCamera((mn + mx) * 0.5f).z;
    if (maxZ < cam.nearClipPlane || minZ > cam.farClipPlane) return false;
    if (behind) return true; // straddles the near plane: let the triangle test decide
    float halfW, halfH;
    if (cam.orthographic) {
        halfH = cam.orthographicSize;
        halfW = halfH * cam.Aspect();
    } else {
        halfH = 1;
        halfW = cam.Aspect();
    }
    return maxX >= -halfW && minX <= halfW && maxY >= -halfH && minY <= halfH;
}

} // namespace

RenderSystem::RenderSystem(Platform& platform) : platform_(platform) {
#if defined(__GLIBC__)
    // The rasters are big, made on the workers and freed here. glibc gives each thread that
    // allocates its own arena, and memory freed into an arena stays with it: four workers' arenas
    // would each keep their own high mark of pictures. One arena for the threads that come after
    // (the workers start with the first picture) keeps one high mark, which malloc_trim hands back.
    static const bool oneArena = mallopt(M_ARENA_MAX, 1) == 1;
    (void)oneArena;
#endif
    previous_ = CurrentSystem();
    CurrentSystem() = this;
    overlay_ = std::make_unique<Overlay>(*this);
}

RenderSystem::~RenderSystem() {
    overlay_.reset();
    // The SDL renderer belongs to the platform and may be destroyed after us: drop every upload
    // while it is still alive.
    GpuTexture::ReleaseAllUploads();
    if (CurrentSystem() == this) CurrentSystem() = previous_;
}

RenderSystem* RenderSystem::Current() { return CurrentSystem(); }

void RenderSystem::OnInput() {
    Engine* engine = Engine::Current();
    if (engine && engine->Input().KeyPressedThisFrame("f3")) debugPhysics_ = !debugPhysics_;
    if (engine && engine->Input().KeyPressedThisFrame("f4")) showStats_ = !showStats_;
}

void RenderSystem::OnSceneLoaded(const std::string&) {
    // Two frames on: the new scene has asked for its pictures in the first, and the old scene's
    // objects (which still hold theirs) are freed at that frame's end.
    releaseUnusedPictures_ = 2;
    sceneChangedSinceDrawn_ = true;
}

int RenderSystem::AddScreenPass(int order, std::function<void(ScreenDrawList&)> fn) {
    int id = nextId_++;
    passes_.push_back(Pass{id, order, std::move(fn)});
    std::stable_sort(passes_.begin(), passes_.end(), [](const Pass& a, const Pass& b) { return a.order < b.order; });
    return id;
}

void RenderSystem::RemoveScreenPass(int id) {
    std::erase_if(passes_, [id](const Pass& p) { return p.id == id; });
}

int RenderSystem::AddWorldDebugPass(std::function<void(DrawList&)> fn) {
    int id = nextId_++;
    debugPasses_[id] = std::move(fn);
    return id;
}

void RenderSystem::RemoveWorldDebugPass(int id) { debugPasses_.erase(id); }

void RenderSystem::SetSortingLayers(std::vector<std::string> names) {
    if (std::find(names.begin(), names.end(), "Default") == names.end()) names.insert(names.begin(), "Default");
    sortingLayers_ = std::move(names);
}

int RenderSystem::SortingLayerIndex(const std::string& name) const {
    int fallback = 0;
    for (std::size_t i = 0; i < sortingLayers_.size(); ++i) {
        if (sortingLayers_[i] == name) return static_cast<int>(i);
        if (sortingLayers_[i] == "Default") fallback = static_cast<int>(i);
    }
    return fallback;
}

void RenderSystem::Render() {
    DrawFrame();
    if (autoPresent_) platform_.Present();
}

void RenderSystem::EndOfFrame() {}

void RenderSystem::DrawFrame() {
    SDL_Renderer* r = platform_.Renderer();
    RenderStats last = stats_;
    stats_ = RenderStats{};
    Engine* engine = Engine::Current();
    if (!r || !engine) return;
    ++frameStamp_;
    stats_.drawn = drawing_;
    if (drawing_) GpuTexture::BeginDrawnFrame(Time::UnscaledTime());
    platform_.BeginFrame();
    SDL_RendererInfo info;
    softwareFiller_ = SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    SdlTextureCache::Get().SetRasterBudget(2 * static_cast<std::int64_t>(platform_.Width()) * platform_.Height());
    software_ = rectangleCopies_ && softwareFiller_;
    if (drawing_) {
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_Color cc = ToSdl(clearColor_);
        SDL_SetRenderDrawColor(r, cc.r, cc.g, cc.b, cc.a);
        SDL_RenderClear(r);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    }
    if (showStats_) {
        // Last frame's figures: this frame's are not known until it is drawn.
        TextStyle style;
        style.pixelSize = 14;
        style.color = Color{1, 1, 0.4f, 1};
        overlay_->DrawText("draw calls " + std::to_string(last.drawCalls) + "   texture switches " +
                               std::to_string(last.textureSwitches) + "   items " + std::to_string(last.drawItems) +
                               "   triangles " + std::to_string(last.triangles),
                           8, 8, style);
    }

    // The renderers of this engine that may draw this frame.
    frameRenderers_.clear();
    for (Renderer* rd : AllRenderers())
        if (rd->IsAlive() && rd->GetGameObject() && &rd->GetEngine() == engine && rd->IsActiveAndEnabled())
            frameRenderers_.push_back(rd);

    std::vector<Camera*> cameras;
    for (Camera* c : Camera::AllCameras())
        if (c->IsActiveAndEnabled()) cameras.push_back(c);
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    CallCounter calls{stats_};
    std::vector<std::unique_ptr<CameraPass>> camPasses;
    for (Camera* c : cameras)
        if (auto pass = CollectCamera(*c)) camPasses.push_back(std::move(pass));
    if (drawing_) {
        ReleaseIdlePictures(sceneChangedSinceDrawn_);
        sceneChangedSinceDrawn_ = false;
    }
    for (auto& pass : camPasses) FlushCamera(*pass, calls);
    camPasses.clear();

    UpdateVisibility();

    if (drawing_) {
        SDL_RenderSetViewport(r, nullptr);
        SDL_RenderSetClipRect(r, nullptr);
    }
    {
        std::vector<Pass> passes = passes_; // a pass may add or remove passes
        ScreenList screen(r, platform_.Width(), platform_.Height(), stats_, calls, drawing_);
        screen.softwareFiller_ = softwareFiller_;
        for (auto& p : passes) {
            if (p.fn) p.fn(screen);
        }
    }
    overlay_->EndFrame();
    if (releaseUnusedPictures_ > 0 && --releaseUnusedPictures_ == 0) {
        // What only the old scene used goes; what the new one drew is held by its renderers.
        TextureCache::Instance().Clear();
        TrimMemory();
    } else if (releasedSinceTrim_ >= kTrimAfterBytes) {
        TrimMemory();
    }
    stats_.pictureBytes = GpuTexture::UploadedBytes();
    stats_.picturePeakBytes = GpuTexture::PeakUploadedBytes();
}

// One camera's frame: its viewport and what it collected, flushed once every camera has collected.
struct CameraPass {
    Camera& cam;
    SDL_Rect viewport;
    CameraDrawList list;
};

std::unique_ptr<CameraPass> RenderSystem::CollectCamera(Camera& cam) {
    Vec4 pr = cam.PixelRect();
    int H = platform_.Height();
    SDL_Rect vp{static_cast<int>(std::lround(pr.x)), static_cast<int>(std::lround(H - (pr.y + pr.w))),
                static_cast<int>(std::lround(pr.z)), static_cast<int>(std::lround(pr.w))};
    if (vp.w <= 0 || vp.h <= 0) return nullptr;
    stats_.cameras++;
    auto pass = std::make_unique<CameraPass>(
        CameraPass{cam, vp, CameraDrawList(cam, static_cast<float>(vp.w), static_cast<float>(vp.h))});
    CameraDrawList& list = pass->list;
    list.software_ = software_;
    list.softwareFiller_ = softwareFiller_;
    list.marking_ = drawing_;
    for (Renderer* rd : frameRenderers_) {
        if (!rd->IsAlive() || !rd->IsActiveAndEnabled()) continue; // an earlier draw may have changed it
        if (!cam.SeesLayer(rd->Go().Layer())) {
            stats_.culled++;
            continue;
        }
        Vec3 mn, mx;
        rd->WorldBounds(mn, mx);
        float distance = 0;
        if (!InView(cam, list, mn, mx, distance)) {
            stats_.culled++;
            continue;
        }
        rd->seenStamp_ = frameStamp_;
        stats_.renderers++;
        list.Begin(SortingLayerIndex(rd->sortingLayerName), rd->sortingOrder, distance, rd->InstanceId());
        rd->Draw(list);
        if (list.refused_ > 0) {
            stats_.refused += list.refused_;
            list.refused_ = 0;
            std::uint64_t id = rd->InstanceId();
            if (std::find(refusedWarned_.begin(), refusedWarned_.end(), id) == refusedWarned_.end()) {
                refusedWarned_.push_back(id);
                Log::Warning(rd->Go().Path() + ": " + rd->TypeName() +
                             " has points that cannot be drawn (not finite numbers); those triangles are left out");
            }
        }
    }
    if (debugPhysics_ && !debugPasses_.empty()) {
        // Outlines go over everything the camera drew.
        list.Begin(INT_MAX, INT_MAX, 0, 0);
        for (auto& [id, fn] : debugPasses_) fn(list);
    }
    return pass;
}

void RenderSystem::FlushCamera(CameraPass& pass, CallCounter& calls) {
    SDL_Renderer* r = platform_.Renderer();
    if (drawing_) {
        SDL_RenderSetViewport(r, &pass.viewport);
        SDL_RenderSetClipRect(r, nullptr);
        const Camera& cam = pass.cam;
        if (cam.clearFlags == CameraClearFlags::SolidColor || cam.clearFlags == CameraClearFlags::Skybox) {
            SDL_Color bg = ToSdl(cam.backgroundColor);
            SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(r, bg.r, bg.g, bg.b, bg.a);
            SDL_RenderFillRect(r, nullptr);
            SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        }
    }
    pass.list.Flush(r, stats_, calls, drawing_);
}

void RenderSystem::ResetPicturePeak() {
    GpuTexture::ResetPeakUploadedBytes();
    stats_.picturePeakBytes = GpuTexture::PeakUploadedBytes();
}

void RenderSystem::ReleaseIdlePictures(bool sceneChanged) {
    // What the frame draws is marked; of the rest the least recently drawn goes first. Right after a
    // scene change nothing counts as recent: the old scene's pictures go before the new scene's are
    // made, so the two are never held together.
    const std::int64_t keep = keptPictureBytes_ > 0
                                  ? keptPictureBytes_
                                  : kKeptScreens * 4 * static_cast<std::int64_t>(platform_.Width()) * platform_.Height();
    double before = sceneChanged ? 1e300 : Time::UnscaledTime() - kRecentlyDrawnSeconds;
    releasedSinceTrim_ += GpuTexture::ReleaseUploads(keep, before);
}

void RenderSystem::TrimMemory() {
    releasedSinceTrim_ = 0;
#if defined(__GLIBC__)
    // Rasters are big and short-lived, made on the workers and freed here: glibc keeps the freed
    // pages in its arenas (its mmap threshold climbs to the size of what was freed), so without
    // this the process keeps every picture it ever held.
    malloc_trim(0);
#endif
}

void RenderSystem::UpdateVisibility() {
    auto notify = [](Renderer* rd, bool visible) {
        std::vector<Component*> comps;
        for (auto& c : rd->Go().Components()) comps.push_back(c.get());
        for (Component* c : comps) {
            if (!c->IsAlive()) continue;
            if (auto* l = dynamic_cast<VisibilityListener*>(c)) {
                if (visible) l->OnBecameVisible();
                else l->OnBecameInvisible();
            }
            if (!rd->IsAlive()) return;
        }
    };
    // Those seen last frame and not now (culled, disabled, deactivated) become invisible first.
    std::vector<Ref<Renderer>> last = std::move(visibleLast_);
    visibleLast_.clear();
    for (auto& ref : last) {
        Renderer* rd = ref.Get();
        if (!rd || !rd->visible_ || rd->seenStamp_ == frameStamp_) continue;
        rd->visible_ = false;
        notify(rd, false);
    }
    for (Renderer* rd : frameRenderers_) {
        if (!rd->IsAlive() || rd->seenStamp_ != frameStamp_) continue;
        visibleLast_.push_back(Ref<Renderer>(rd));
        if (!rd->visible_) {
            rd->visible_ = true;
            notify(rd, true);
        }
    }
}

} // namespace sky
