/*
 * Enters the sandbox components in the shared component registry under their type names.
 */
#include "app/sandbox/sandbox.hpp"

#include "app/sandbox/ground_fill.hpp"
#include "app/sandbox/level_load_demo.hpp"
#include "app/sandbox/path_mover.hpp"
#include "app/sandbox/skin_cycler.hpp"
#include "app/sandbox/trigger_tint.hpp"

namespace sky::sandbox {

void RegisterSandboxComponents() {
    auto& r = ComponentRegistry::Instance();
    // Scene files give this string as "type", so renaming one breaks the scenes that use it.
    r.Register<TriggerTint>("TriggerTint");
    r.Register<PathMover>("PathMover");
    r.Register<SkinCycler>("SkinCycler");
    r.Register<GroundFill>("GroundFill");
    r.Register<LevelLoadDemo>("LevelLoadDemo");
}

} // namespace sky::sandbox
