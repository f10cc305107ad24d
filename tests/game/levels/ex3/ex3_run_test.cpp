// The snow island played through the real game program, headless, with nothing but scripted
// touches, as a child who just keeps flying on would: a tap to take off, a finger held low on the
// left for the dinosaur beside the helipad, then low on the right, lifted and put down again every
// few seconds, all the way across the island. With these helicopters that passes close enough to
// every dinosaur for each rescue to take over; the end zone then takes the helicopter home and the
// ending shows ten dinosaurs and three stars.
#include "support/IslandRun.hpp"

#include <gtest/gtest.h>

namespace {

class Ex3Run : public ::testing::TestWithParam<const char*> {};

TEST_P(Ex3Run, EveryDinosaurRescuedTheEndZoneReachedAndThreeStars) {
    gametest::PlayToTheEnding({"ex3", 2, 3, 60, 540, 200, {}}, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Helicopters, Ex3Run, ::testing::Values("ladder1", "hand1", "handbox1", "ladder4"));

} // namespace
