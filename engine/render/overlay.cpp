/*
 * Collects pictures, text and rectangles and draws them from screen passes registered with the
 * render system. The first use of an order registers one pass for it, and that pass later calls
 * back into DrawOrder, which picks out the entries of its order. Full-screen pictures persist by
 * id, while the other items last until EndFrame.
 */
#include "engine/render/overlay.hpp"

#include "engine/render/render_system.hpp"

namespace sky {

Overlay::Overlay(RenderSystem& system) : system_(system) {}

// The passes hold a pointer to this object, so they must go before it does; the render system has
// to outlive the overlay.
Overlay::~Overlay() {
    for (auto& [order, id] : passes_) system_.RemoveScreenPass(id);
}

// A pass, once added, stays until destruction, even while nothing uses its order.
void Overlay::EnsurePass(int order) {
    if (passes_.count(order)) return;
    passes_[order] = system_.AddScreenPass(order, [this, order](ScreenDrawList& out) { DrawOrder(order, out); });
}

int Overlay::ShowFullScreen(TexturePtr texture, const Color& color, int order) {
    // Ids count up from 1 and are not reused after hiding.
    int id = nextId_++;
    persistent_[id] = Persistent{std::move(texture), color, order};
    EnsurePass(order);
    return id;
}

// An unknown or already hidden id is ignored.
void Overlay::SetFullScreenColor(int id, const Color& color) {
    auto it = persistent_.find(id);
    if (it != persistent_.end()) it->second.color = color;
}

void Overlay::HideFullScreen(int id) { persistent_.erase(id); }

void Overlay::DrawPicture(const TexturePtr& texture, float x, float y, float w, float h, const Color& tint, int order) {
    Item it{Item::Kind::Picture, order, texture, {}, {}, x, y, w, h, tint, {0, 0, 0, 0}};
    items_.push_back(std::move(it));
    EnsurePass(order);
}

Vec2 Overlay::DrawText(const std::string& utf8, float x, float y, const TextStyle& style, Vec4 clip, int order) {
    Vec2 size = TextRenderer::Instance().Measure(utf8, style);
    Item it{Item::Kind::Text, order, nullptr, utf8, style, x, y, size.x, size.y, style.color, clip};
    items_.push_back(std::move(it));
    EnsurePass(order);
    return size;
}

void Overlay::DrawRect(float x, float y, float w, float h, const Color& color, Vec4 clip, int order) {
    Item it{Item::Kind::Rect, order, nullptr, {}, {}, x, y, w, h, color, clip};
    items_.push_back(std::move(it));
    EnsurePass(order);
}

// Within one order, full-screen pictures come first, by id, then the frame's items in call order,
// so later calls land on top.
void Overlay::DrawOrder(int order, ScreenDrawList& out) {
    float W = static_cast<float>(out.Width()), H = static_cast<float>(out.Height());
    for (auto& [id, p] : persistent_)
        if (p.order == order && p.color.a > 0) out.AddRect(p.texture, 0, 0, W, H, p.color);
    for (const Item& it : items_) {
        if (it.order != order) continue;
        // Both w and h must be positive; a clip of 100 x 0 draws unclipped.
        bool clipped = it.clip.z > 0 && it.clip.w > 0;
        if (clipped) out.PushClip(it.clip.x, it.clip.y, it.clip.z, it.clip.w);
        switch (it.kind) {
        case Item::Kind::Picture:
        case Item::Kind::Rect: out.AddRect(it.texture, it.x, it.y, it.w, it.h, it.color); break;
        case Item::Kind::Text: TextRenderer::Instance().Draw(out, it.text, it.x, it.y, it.style); break;
        }
        if (clipped) out.PopClip();
    }
}

void Overlay::EndFrame() { items_.clear(); }

} // namespace sky
