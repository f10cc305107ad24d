// The land island played through the real game program, headless, with nothing but scripted
// touches, as a child who just keeps flying on would: a tap to take off, a finger held low on the
// left for the dinosaur behind the helipad, then low on the right, lifted and put down again every
// few seconds, all the way across the island, past the bears, the monsters and the houses and
// through the sand winds.
// With these helicopters that passes close enough to every dinosaur for each rescue to take over;
// the end zone then takes the helicopter home and the ending shows ten dinosaurs and three stars.
// Screenshots at three points of the flight (the island is crossed in about two minutes) are
// kept in the scratch folder to look at.
#include "support/IslandRun.hpp"

#include <gtest/gtest.h>

namespace {

class Ex5Run : public ::testing::TestWithParam<const char*> {};

TEST_P(Ex5Run, EveryDinosaurRescuedTheEndZoneReachedAndThreeStars) {
    // Low: the dinosaurs stand on the meadow or no higher than a house roof above it.
    gametest::PlayToTheEnding({"ex5", 4, 4, 75, 600, 300, {25, 60, 95}}, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Helicopters, Ex5Run, ::testing::Values("ladder1", "hand1", "handbox1", "ladder4"));

} // namespace
