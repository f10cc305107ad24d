/*
 * Holds one program-wide flag that turns waits passed through Of into zero.
 */
#include "game/menu/MenuWaits.hpp"

namespace MenuWaits {

namespace {
bool g_skipped = false;
}

bool Skipped() { return g_skipped; }
void SetSkipped(bool skip) { g_skipped = skip; }
float Of(float seconds) { return g_skipped ? 0.0f : seconds; }

} // namespace MenuWaits
