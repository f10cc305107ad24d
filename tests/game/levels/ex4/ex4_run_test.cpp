// The fire island played through the real game program, headless, with nothing but scripted
// touches, as a child who just keeps flying on would: a tap to take off, a finger held low on the
// left for the dinosaur behind the helipad, then low on the right, lifted and put down again every
// few seconds, all the way across the island, through the fireballs, the jets and the waterfall.
// With these helicopters that passes close enough to every dinosaur for each rescue to take over;
// the end zone then takes the helicopter home and the ending shows ten dinosaurs and three stars.
// Screenshots at three points of the flight are kept in the scratch folder to look at.
#include "support/IslandRun.hpp"

#include <gtest/gtest.h>

namespace {

class Ex4Run : public ::testing::TestWithParam<const char*> {};

TEST_P(Ex4Run, EveryDinosaurRescuedTheEndZoneReachedAndThreeStars) {
    // Low: the dinosaurs stand on the ground, and the jets lift a helicopter that flies along it.
    gametest::PlayToTheEnding({"ex4", 3, 4, 75, 600, 300, {20, 70, 130}}, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Helicopters, Ex4Run, ::testing::Values("ladder1", "hand1", "handbox1", "ladder4"));

} // namespace
