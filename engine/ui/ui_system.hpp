#pragma once
// The UI: hit tests, press and click listeners, scroll views, anchors, and drawing every UIRoot over
// the cameras in a screen pass.
//
// Install once per engine, after the input system if there is one:
//     engine.AddSystem(std::make_unique<sky::UISystem>(engine));
// It draws through a screen pass of the RenderSystem (order kScreenPassUI), added as soon as one is
// installed, before or after the UI system.
// The UI reads the raw input queue itself, so switching gestures off (InputSystem::SetEnabled) does
// not switch off the menus. It works on unscaled time: a paused game's dialogs still answer.
#include "engine/core/engine.hpp"
#include "engine/render/draw.hpp"
#include "engine/ui/ui_space.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace sky {

class UIRoot;
class UIWidget;
class UIHitArea;
class UIScrollView;
class UIAnchor;

class UISystem final : public EngineSystem {
public:
    explicit UISystem(Engine& engine);
    ~UISystem() override;

    /// The UI system installed in `engine`, or nullptr.
    static UISystem* Find(Engine& engine);

    // Space ------------------------------------------------------------------------------------
    /// UI space for the current screen size (the input queue's, which the platform keeps current).
    UiSpace Space() const;
    /// The object's local units to UI space; false when it is not below an enabled UIRoot.
    static bool ToUi(const GameObject* go, Mat4& out);

    // Hit tests ----------------------------------------------------------------------------------
    /// The object of the topmost hit area under a screen point (pixels, y down), or of the scroll
    /// view whose viewport holds it when no hit area does; nullptr over nothing.
    GameObject* HitTest(Vec2 screenPosition) const;
    bool IsPointerOverUI(Vec2 screenPosition) const { return HitTest(screenPosition) != nullptr; }
    /// Lets press and click listeners work on world objects too: asked for the object under a screen
    /// point when no UI widget is there (the game answers with a camera ray and a physics query).
    void SetWorldPicker(std::function<GameObject*(Vec2 screenPosition)> picker) { worldPicker_ = std::move(picker); }
    /// The press of `finger` no longer counts as a click when it is lifted (something dragged with
    /// it); its press listeners still hear the release. Nothing when that finger presses nothing.
    void CancelClick(int finger);

    // Layout and drawing -----------------------------------------------------------------------
    /// Moves anchored objects to their points on the screen. Runs before input and before drawing.
    void Layout();
    /// Draws every UIRoot (the render piece's screen pass calls this).
    void Draw(ScreenDrawList& out);
    /// What widgets draw pictures and texts with. With a RenderSystem installed these are the render
    /// piece's own; without one they are null (pictures and texts are skipped) unless set here.
    void SetDrawServices(TextureCache* textures, TextRenderer* text) {
        textures_ = textures;
        text_ = text;
        servicesSet_ = true;
    }
    TextureCache* Textures() const { return textures_; }
    TextRenderer* Text() const { return text_; }

    // EngineSystem -------------------------------------------------------------------------------
    void OnInput() override;
    void Render() override;

    // For UIRoot ---------------------------------------------------------------------------------
    void AddRoot(UIRoot* root);
    void RemoveRoot(UIRoot* root);
    std::vector<UIRoot*> Roots() const;

private:
    struct Node; // one UI object as seen from its root, during a walk
    struct FingerPress {
        Ref<GameObject> target;
        Ref<UIScrollView> scroll;
        Vec2 start{0, 0};
        Vec2 last{0, 0};
        bool scrolling = false;
        bool noClick = false;
    };
    template <class Fn> void Walk(Fn&& fn) const;
    void HandleEvent(const InputEvent& e);
    void PressTarget(GameObject* target, bool pressed);
    GameObject* Pick(Vec2 screenPosition, bool withWorld) const;
    void ConnectInput();
    void ConnectRender();

    Engine& engine_;
    std::vector<Ref<UIRoot>> roots_;
    std::map<int, FingerPress> presses_;
    std::function<GameObject*(Vec2)> worldPicker_;
    TextureCache* textures_ = nullptr;
    TextRenderer* text_ = nullptr;
    bool inputConnected_ = false;
    bool renderConnected_ = false;
    bool servicesSet_ = false;
    // The render system may outlive us (systems go in the order they were added): its pass checks this.
    std::shared_ptr<UISystem*> self_ = std::make_shared<UISystem*>(this);
    std::optional<Vec2> drawScreen_; // the draw list's size while drawing
};

/// Shortcuts for game code, on the running engine (Engine::Current()).
namespace UI {
/// Whether any hit-testable widget lies under a screen point (pixels, origin top-left, y down).
bool IsPointerOverUI(Vec2 screenPosition);
/// The UI object under a screen point, or nullptr (callers check its tag, say).
GameObject* ObjectUnder(Vec2 screenPosition);
} // namespace UI

} // namespace sky
