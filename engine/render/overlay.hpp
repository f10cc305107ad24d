#pragma once
// Immediate-mode drawing over the whole frame: full-screen tinted pictures (the scene fade) and
// text lines (the debug console). Calls made during a frame (Update, LateUpdate, routines) are
// drawn in that frame's screen passes and then forgotten, so a caller draws again every frame it
// wants to be seen. Pictures shown with ShowFullScreen stay until hidden.
//
// Items are drawn at their pass order: kScreenPassFade (900) for pictures and kScreenPassConsole
// (1000) for text unless told otherwise, so the fade covers the UI and the console stays readable
// over the fade.
#include "engine/render/draw.hpp"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace sky {

class RenderSystem;

class Overlay {
public:
    explicit Overlay(RenderSystem& system);
    ~Overlay();

    /// A picture stretched over the whole screen and tinted by `color` (alpha included), drawn every
    /// frame at `order` until HideFullScreen. A null texture draws plain colour. Returns an id.
    int ShowFullScreen(TexturePtr texture, const Color& color, int order = 900);
    void SetFullScreenColor(int id, const Color& color);
    void HideFullScreen(int id);

    /// This frame only: a picture in the pixel rectangle (x, y, w, h), y down, tinted.
    void DrawPicture(const TexturePtr& texture, float x, float y, float w, float h, const Color& tint,
                     int order = 900);
    /// This frame only: text with its top-left at (x, y) pixels, y down; colour tags honoured per
    /// style. `clip` (x, y, w, h) limits it to a rectangle when w and h are positive (a scrolling
    /// panel). Returns the size the text takes (TextRenderer::Measure).
    Vec2 DrawText(const std::string& utf8, float x, float y, const TextStyle& style, Vec4 clip = {0, 0, 0, 0},
                  int order = 1000);
    /// This frame only: a plain rectangle (console panel backgrounds).
    void DrawRect(float x, float y, float w, float h, const Color& color, Vec4 clip = {0, 0, 0, 0},
                  int order = 1000);

    /// Forgets this frame's immediate items (the render system calls it after drawing).
    void EndFrame();
    std::size_t PendingItems() const { return items_.size(); }

private:
    struct Item {
        enum class Kind { Picture, Text, Rect } kind;
        int order;
        TexturePtr texture;
        std::string text;
        TextStyle style;
        float x, y, w, h;
        Color color;
        Vec4 clip;
    };
    struct Persistent {
        TexturePtr texture;
        Color color;
        int order;
    };
    void EnsurePass(int order);
    void DrawOrder(int order, ScreenDrawList& out);

    RenderSystem& system_;
    std::vector<Item> items_;
    std::map<int, Persistent> persistent_;
    std::map<int, int> passes_; // order -> screen pass id
    int nextId_ = 1;
};

} // namespace sky
