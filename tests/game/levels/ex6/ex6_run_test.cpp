// The sky island played through the real game program, headless, with nothing but scripted
// touches, as a child who just keeps flying on would: a tap to take off, a finger held low on the
// left for the velociraptor behind the helipad, then low on the right, lifted and put down again
// every few seconds, all the way across the island, through the rain clouds, under the face
// clouds, past the blowing clouds, the UFOs and the balloons. That passes close enough to every
// velociraptor on the rocks and the banks, and to the one on the drifting cloud raft, for each
// rescue to take over; the end zone then takes the helicopter home and the ending shows ten
// dinosaurs and three stars. Screenshots at three points of the flight are kept in the scratch
// folder to look at.
#include "support/IslandRun.hpp"

#include <gtest/gtest.h>

namespace {

class Ex6Run : public ::testing::TestWithParam<const char*> {};

TEST_P(Ex6Run, EveryDinosaurRescuedTheEndZoneReachedAndThreeStars) {
    // Low: the velociraptors stand on the rocks and the banks, and the clouds hang over them.
    gametest::PlayToTheEnding({"ex6", 5, 4, 75, 600, 300, {20, 55, 90}}, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Helicopters, Ex6Run, ::testing::Values("ladder1", "hand1", "handbox1", "ladder4"));

} // namespace
