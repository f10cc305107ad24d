/*
 * Fills the shared component registry with the dialog and guide types, pairing each class with a
 * string equal to its class name.
 */
#include "game/dialogs/register_dialogs.hpp"

#include "engine/core/reflect.hpp"
#include "game/dialogs/CenterRate.hpp"
#include "game/dialogs/ConfirmView.hpp"
#include "game/dialogs/FingerGuideClick.hpp"
#include "game/dialogs/FingerGuideSlide.hpp"
#include "game/dialogs/GuideButton.hpp"
#include "game/dialogs/GuideTween.hpp"
#include "game/dialogs/NumLockView.hpp"
#include "game/dialogs/QuitApp.hpp"
#include "game/dialogs/Rate.hpp"
#include "game/dialogs/UISkeletonGraphic.hpp"

void RegisterDialogsComponents() {
    auto& r = sky::ComponentRegistry::Instance();
    // The string is what data refers to, so renaming a class must leave its string alone or
    // existing data stops resolving. A new component needs its own line here.
    r.Register<QuitApp>("QuitApp");
    r.Register<ConfirmView>("ConfirmView");
    r.Register<NumLockView>("NumLockView");
    r.Register<Rate>("Rate");
    r.Register<CenterRate>("CenterRate");
    r.Register<FingerGuideClick>("FingerGuideClick");
    r.Register<FingerGuideSlide>("FingerGuideSlide");
    r.Register<GuideButton>("GuideButton");
    r.Register<GuideTween>("GuideTween");
    r.Register<UISkeletonGraphic>("UISkeletonGraphic");
}
