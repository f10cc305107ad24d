#pragma once
// Small behaviours for the sandbox scenes (assets/Scenes/sandbox/): each one exists to show an
// engine piece at work in a runnable scene, not to be used by the game itself.
namespace sky::sandbox {

/// Registers "TriggerTint", "PathMover", "SkinCycler", "GroundFill" and "LevelLoadDemo" with the component registry.
void RegisterSandboxComponents();

} // namespace sky::sandbox
