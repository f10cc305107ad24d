#pragma once
// The splash and logo scenes wait on purpose (the brand jingle, the welcome voice, the logo's
// seven seconds). A benchmark or an impatient developer can have those authored waits shortened
// to nothing with the program's --skip-waits, so the title comes up as fast as loading allows.
// Only the waits the splash and logo author themselves are affected; the loader's fades are not.
namespace MenuWaits {

/// Whether the splash's and logo's own waits are skipped (false unless the program asks).
bool Skipped();
void SetSkipped(bool skip);
/// `seconds`, or 0 while the waits are skipped.
float Of(float seconds);

} // namespace MenuWaits
