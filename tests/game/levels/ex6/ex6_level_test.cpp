// The sky island "ex6" as shipped: every helicopter parks on the cloud helipad and the level loads
// cleanly with its clouds, balloons and sky props in place; every helicopter rescues every
// velociraptor (the one on the drifting cloud raft too) with the clouds and the sky props running,
// as a child following the tip arrow would, and then flies into the end zone, which takes it over;
// a sad cloud on the way is cheered up by a real cannon shot; and ten minutes of flying to and fro
// leave the world as it was.
#include "engine/core/log.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/render/render_system.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/audio/objects/audioControl.hpp"
#include "game/dinosaur/dragonHelpControl2.hpp"
#include "game/player/IDragonHelper.hpp"
#include "game/props/clouds/cloudDrift.hpp"
#include "game/props/clouds/cloudFace.hpp"
#include "game/props/clouds/rainClouds.hpp"
#include "game/props/generic/randomMove.hpp"
#include "game/props/sky/createSmoke.hpp"
#include "game/props/sky/rainBowCloud.hpp"
#include "game/props/sky/rainBowCreateCloud.hpp"
#include "game/props/sky/shootStar.hpp"
#include "game/props/sky/smokeInt.hpp"
#include "game/props/stones/qiqiuScript.hpp" // newqiqiuScript
#include "support/LevelWorld.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <memory>
#include <set>
#include <vector>

using sky::Vec3;

namespace {

class Ex6 : public gametest::LevelWorld {
protected:
    // Seen as in the game: what is on screen switches the rainbows on and the sad clouds' cannon,
    // and fades the rain's sound in. As in a headless run of the program, the cameras cull and the
    // renderers are told they are seen, but no pixels are drawn.
    Ex6() {
        auto render = std::make_unique<sky::RenderSystem>(gametest::HeadlessSurface());
        render->SetDrawing(false);
        engine.AddSystem(std::move(render));
    }
    ~Ex6() override {
        if (HasFailure())
            for (auto& l : sky::Log::Last(20)) std::cerr << "  log: " << sky::Log::LevelName(l.level) << " " << l.text << "\n";
    }
    void ExpectNoErrors(std::size_t last) {
        for (auto& l : sky::Log::Last(last))
            if (l.level == sky::LogLevel::Error) ADD_FAILURE() << l.text;
    }
};

TEST_F(Ex6, EveryHelicopterParksOnTheHelipadWithTheCloudsInPlace) {
    for (const auto& v : GameController::kVariants) {
        std::string name = std::string("helicopter-") + v.name;
        SCOPED_TRACE(name);
        sky::Log::Reset();
        ASSERT_TRUE(LoadIsland("ex6", name));
        Seconds(1);
        ASSERT_NO_FATAL_FAILURE(ExpectParkedOnThePad(v.startHeightOffset));
        // Not a warning either: a rain cloud without its sound or a face without its face would say so.
        for (auto& l : sky::Log::Last(50))
            if (l.level != sky::LogLevel::Info) ADD_FAILURE() << l.text;
    }
    EXPECT_EQ(level->helpers.size(), 10u);
    EXPECT_EQ(level->dragonIndex, 5);
    EXPECT_EQ(level->endDebugPrint, "End_Exp6");
    std::set<std::string> names;
    for (auto& h : level->helpers) {
        ASSERT_TRUE(h);
        EXPECT_EQ(h->Name().rfind("xunmenglong", 0), 0u);
        names.insert(h->Name());
        // Each stands on a rock or a bank, or rides the cloud raft (it has no body of its own).
        if (h->Parent() && h->Parent()->GetComponent<randomMove>()) continue;
        const Vec3 feet = h->GetTransform().Position();
        auto terrainAt = [&](float dy) {
            for (auto* c : physics->OverlapPointAll(sky::Vec2(feet.x, feet.y + dy), ~0u))
                if (c->Go().Tag() == "Terrain") return true;
            return false;
        };
        EXPECT_TRUE(terrainAt(-0.1f)) << h->Name() << " stands on nothing";
        EXPECT_FALSE(terrainAt(0.1f)) << h->Name() << " is buried";
    }
    EXPECT_EQ(names.size(), 10u) << "the tap tells dinosaurs apart by name";
    // The raft's rider stops the raft while it is being rescued.
    int onRaft = 0;
    for (auto& h : level->helpers)
        if (auto* d = h->GetComponent<dragonHelpControl2>(); d && d->targetTerrainControl) {
            ++onRaft;
            EXPECT_EQ(d->targetTerrainControl.Get(), h->Parent()->GetComponent<randomMove>());
        }
    EXPECT_EQ(onRaft, 1);
    EXPECT_TRUE(App::MgrAudio()->IsPlaying("sky_music")) << "the island's own music";
    // Every cloud family is there, more than once, ready from the start.
    auto rain = engine.FindObjectsOfType<rainCloudDisappear>();
    EXPECT_EQ(rain.size(), 3u);
    for (auto* r : rain) {
        EXPECT_TRUE(r->Enabled());
        EXPECT_FALSE(r->Split());
        ASSERT_TRUE(r->controlAudio) << "its rain is heard, and fades when it splits";
        EXPECT_EQ(r->controlAudio->audioName, "rain_loop");
    }
    EXPECT_EQ(engine.FindObjectsOfType<sadCloudShoot>().size(), 2u);
    EXPECT_EQ(engine.FindObjectsOfType<smallCloudBlow>().size(), 2u);
    EXPECT_EQ(engine.FindObjectsOfType<UFOControl>().size(), 3u);
    auto faces = engine.FindObjectsOfType<cloudSpriteScript>();
    EXPECT_EQ(faces.size(), 3u);
    for (auto* f : faces) {
        EXPECT_TRUE(f->Enabled());
        EXPECT_TRUE(f->isIn);
        // Inside the island's ends, so a face never pops out over nothing.
        EXPECT_GE(f->leftRightLimit.x, -32.0f);
        EXPECT_LE(f->leftRightLimit.y, 204.0f);
    }
    EXPECT_EQ(engine.FindObjectsOfType<CloudSmartMove>().size(), 5u);
    EXPECT_EQ(engine.FindObjectsOfType<newqiqiuScript>().size(), 3u);
    // The rainbows wait out of view behind their proxies; the chimneys and star clouds are ready.
    EXPECT_EQ(engine.FindObjectsOfType<rainBowCreateCloud>(true).size(), 2u);
    EXPECT_EQ(engine.FindObjectsOfType<rainBowCreateCloud>().size(), 0u) << "switched off until seen";
    EXPECT_EQ(engine.FindObjectsOfType<createSmoke>().size(), 5u);
    auto stars = engine.FindObjectsOfType<shootStar>();
    EXPECT_EQ(stars.size(), 2u);
    for (auto* c : stars) EXPECT_EQ(c->starCount, 4);
}

// The whole island with one helicopter, as in the first island's test: follow the tip arrow's
// dinosaur, fly over high, come down onto it until the rescue takes over, wait until it is aboard.
// The clouds run throughout and the helicopter meets them on the way; then into the end zone, which
// takes the helicopter home.
class Ex6Whole : public Ex6, public ::testing::WithParamInterface<const char*> {
protected:
    void AfterFrame() override {
        if (!heli) return;
        for (auto* u : engine.FindObjectsOfType<UFOControl>()) ufo |= !u->canIn;
        for (auto* f : engine.FindObjectsOfType<cloudSpriteScript>()) face |= f->isStay;
        for (auto* c : engine.FindObjectsOfType<shootStar>()) thrown |= c->starCount < 4;
        rainbowPuffs |= !engine.FindObjectsOfType<rainBowCloud>().empty();
        smoke |= !engine.FindObjectsOfType<smokeInt>().empty();
    }
    bool ufo = false, face = false, thrown = false, rainbowPuffs = false, smoke = false;
};

TEST_P(Ex6Whole, EveryDinosaurIsRescuedAndTheEndZoneTakesOver) {
    const std::string name = std::string("helicopter-") + GetParam();
    ASSERT_TRUE(LoadIsland("ex6", name));
    TakeOff();
    ASSERT_NO_FATAL_FAILURE(RescueEveryDinosaur());
    EXPECT_EQ(level->helperCount, 10);
    EXPECT_EQ(level->getShortTarget(), nullptr);
    EXPECT_TRUE(FlyIntoTheEndZone(192.0f)) << "the end zone never took over; at x " << HeliPos().x;
    EXPECT_GT(HeliPos().x, 180.0f);
    EXPECT_TRUE(ufo) << "no UFO was met";
    EXPECT_TRUE(face) << "no face cloud was flown under";
    EXPECT_TRUE(thrown) << "no star cloud threw a star";
    EXPECT_TRUE(rainbowPuffs) << "no rainbow blew";
    EXPECT_TRUE(smoke) << "no chimney smoked";
    ExpectNoErrors(200);
}

INSTANTIATE_TEST_SUITE_P(AllHelicopters, Ex6Whole,
                         ::testing::Values("ladder1", "absorb1", "extract1", "ladder2", "ladder3", "line1", "hand1",
                                           "line2", "extract2", "handbox1", "ladder4", "line3"));

// A sad cloud hangs high over the island, out of the way of a helicopter that flies low; one that
// climbs level with it has its cannon switched on while the cloud is on screen, and a tap on the
// cloud fires a real shell that cheers it up: its rain and its collider stop for good.
TEST_F(Ex6, ASadCloudOnTheWayIsCheeredByATapOfTheCannon) {
    ASSERT_TRUE(LoadIsland("ex6", "helicopter-ladder1"));
    TakeOff();
    auto clouds = engine.FindObjectsOfType<sadCloudShoot>();
    ASSERT_FALSE(clouds.empty());
    sadCloudShoot* sad = clouds.front();
    for (auto* c : clouds)
        if (c->GetTransform().Position().x < sad->GetTransform().Position().x) sad = c;
    const Vec3 at = sad->GetTransform().Position();
    EXPECT_FALSE(heli->canShoot) << "not yet on screen";
    // Up and along, level with the cloud and 7 short of it, facing it.
    Press(Vec3(HeliPos().x + 6, at.y, 0));
    ASSERT_TRUE(RunUntil([&] {
        Drag(Vec3(std::min(HeliPos().x + 6, at.x - 7), at.y - 0.3f, 0));
        return std::fabs(HeliPos().x - (at.x - 7)) < 0.5f && std::fabs(HeliPos().y - (at.y - 0.3f)) < 0.5f;
    }, 60)) << "at " << HeliPos().x << ", " << HeliPos().y;
    Release();
    Seconds(1);
    ASSERT_TRUE(heli->canShoot) << "the sad cloud is on screen";
    ASSERT_TRUE(sad->PyCollision2D);
    EXPECT_TRUE(sad->PyCollision2D->Enabled());
    // A tap on the cloud: the helicopter holds still while the finger is on it, and fires.
    bool cheered = false;
    for (int tries = 0; tries < 3 && !cheered; ++tries) {
        Press(at + Vec3(-0.5f, 0.2f, 0));
        Frames(3);
        Release();
        cheered = RunUntil([&] { return !sad->PyCollision2D->Enabled(); }, 2.5);
    }
    EXPECT_TRUE(cheered) << "no shell reached the cloud";
    ASSERT_TRUE(sad->sadCloudPS);
    EXPECT_LE(sad->sadCloudPS->startLifetime.y, 0.0f) << "its rain stops";
    ExpectNoErrors(100);
}

// Ten minutes of flying to and fro over the island, low enough for the rain clouds, the blowing
// clouds, the UFOs and the face clouds: faces pop out and hide, UFOs react again and again, the
// drifting clouds wrap round the camera, rainbows and chimneys puff, star clouds throw their stars,
// so the objects and bodies of the world stay as many as they were after the first round trip
// (besides the puffs in the air at that moment), every star comes back, and nothing is logged as
// an error.
TEST_F(Ex6, TenMinutesOfCloudsLeaveNothingBehind) {
    ASSERT_TRUE(LoadIsland("ex6", "helicopter-ladder1"));
    TakeOff();
    std::size_t lowObj = SIZE_MAX, highObj = 0, lowBody = SIZE_MAX, highBody = 0;
    int ufoReactions = 0, faceVisits = 0;
    std::vector<bool> ufoReady, faceStay, starsShort;
    int refills = 0, samples = 0;
    // What is in the air at a sample comes and goes and is counted apart: the rainbows' and
    // chimneys' puffs with their pieces (their triggers have no bodies) and the one-shot sounds (a
    // blow's breath and puff, a star's whoosh), which have an object each while they play. They
    // only need to stay few; everything else must stay exactly as it was.
    std::size_t mostPuffs = 0, mostSounds = 0;
    auto inPuff = [](sky::GameObject* g) {
        for (; g; g = g->Parent())
            if (g->GetComponent<rainBowCloud>() || g->GetComponent<smokeInt>()) return true;
        return false;
    };
    struct Count {
        std::size_t world = 0, puffs = 0, sounds = 0;
    };
    auto Counts = [&] {
        Count n;
        engine.ForEachObject([&](sky::GameObject* g) {
            if (g->Parent() && g->Parent()->Name() == "Audio Root") ++n.sounds;
            else if (inPuff(g)) ++n.puffs;
            else ++n.world;
        });
        return n;
    };
    // The dinosaurs are out of the way: this is about the hazards.
    for (auto& h : level->helpers) h->SetActive(false);
    // Low on the way out (through the rain clouds and under the faces), higher on the way back
    // (through the UFOs).
    bool right = true;
    Press(Vec3(HeliPos().x + 6, 2.5f, 0));
    for (int second = 0; second < 600; ++second) {
        for (int f = 0; f < 60; ++f) {
            if (HeliPos().x > 184) right = false;
            if (HeliPos().x < -10) right = true;
            Drag(Vec3(HeliPos().x + (right ? 6.0f : -6.0f), right ? 2.5f : 4.8f, 0));
            Frames(1);
            auto ufos = engine.FindObjectsOfType<UFOControl>();
            ufoReady.resize(ufos.size(), true);
            for (std::size_t i = 0; i < ufos.size(); ++i) {
                if (ufoReady[i] && !ufos[i]->canIn) ++ufoReactions;
                ufoReady[i] = ufos[i]->canIn;
            }
            auto stars = engine.FindObjectsOfType<shootStar>();
            starsShort.resize(stars.size(), false);
            for (std::size_t i = 0; i < stars.size(); ++i) {
                if (starsShort[i] && stars[i]->starCount == 4) ++refills;
                starsShort[i] = stars[i]->starCount < 4;
            }
            auto faces = engine.FindObjectsOfType<cloudSpriteScript>();
            faceStay.resize(faces.size(), false);
            for (std::size_t i = 0; i < faces.size(); ++i) {
                if (!faceStay[i] && faces[i]->isStay) ++faceVisits;
                faceStay[i] = faces[i]->isStay;
            }
        }
        // From the end of the first round trip on, once the free balloons have floated away (they
        // are removed when high up): by then every prop has been seen.
        if (second >= 120 && second % 30 == 0 && !engine.Find("FreeBalloon1") && !engine.Find("FreeBalloon2")) {
            ++samples;
            const Count n = Counts();
            lowObj = std::min(lowObj, n.world);
            highObj = std::max(highObj, n.world);
            mostSounds = std::max(mostSounds, n.sounds);
            mostPuffs = std::max(mostPuffs, n.puffs);
            const std::size_t bodies = physics->BodyCount();
            lowBody = std::min(lowBody, bodies);
            highBody = std::max(highBody, bodies);
        }
    }
    Release();
    EXPECT_GE(samples, 14) << "the free balloons never went";
    EXPECT_EQ(highObj - lowObj, 0u) << lowObj << " .. " << highObj;
    EXPECT_LE(mostSounds, 40u) << "sound objects pile up";
    EXPECT_LE(mostPuffs, 200u) << "puffs pile up";
    EXPECT_GT(mostPuffs, 0u) << "no rainbow or chimney was ever puffing at a sample";
    EXPECT_GE(refills, 4) << "the star clouds get all their stars back after throwing";
    for (auto* c : engine.FindObjectsOfType<shootStar>())
        for (auto& star : c->starList) EXPECT_TRUE(star) << "a star was lost";
    EXPECT_EQ(highBody - lowBody, 0u) << lowBody << " .. " << highBody;
    EXPECT_GE(ufoReactions, 10) << "the UFOs react each time they are flown through";
    EXPECT_GE(faceVisits, 10);
    for (auto* r : engine.FindObjectsOfType<rainCloudDisappear>()) EXPECT_TRUE(r->Split()) << "flown through";
    ExpectNoErrors(400);
    std::cerr << "objects " << lowObj << ".." << highObj << " besides at most " << mostPuffs << " puff objects and " << mostSounds
              << " sounds, bodies " << lowBody << ".." << highBody << ", UFO reactions "
              << ufoReactions << ", face cloud visits " << faceVisits << ", star refills " << refills << "\n";
}

} // namespace
