#pragma once
// The back key of a scene (Escape on a desktop, the back key of an Android phone). Depending on
// the scene it ends the app, goes back to the title, or asks first with the confirm dialog.
#include "engine/core/engine.hpp"

/// What the back key does. `Defult` (sic, the data files use the name) behaves as `Title`.
enum class BackType { Defult = 0, Quit = 1, Title = 2, EXP = 3 };
SKY_ENUM(BackType, {"Defult", 0}, {"Quit", 1}, {"Title", 2}, {"EXP", 3})

class QuitApp : public sky::Component {
public:
    BackType _BackType = BackType::Title;

    /// The template of the confirm dialog that EXP opens, at the top of the resource folder.
    static constexpr const char* kConfirmTemplate = "Confirm/ConfirmView";

    static void Reflect(sky::FieldList<QuitApp>& f) { f.Field("_BackType", &QuitApp::_BackType); }

    /// Reads the back key every frame (the UI and the back key keep working at time scale 0, so a
    /// paused game still answers it).
    void Update() override;

    /// What one back key press does; Update calls it, and a scene's own back button may too.
    void Back();
};
