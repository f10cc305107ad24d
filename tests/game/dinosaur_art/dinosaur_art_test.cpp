// The six island dinosaurs' skeleton files as the game uses them: the animation names the templates,
// the rescue code, the ending and the island select ask for, the five variant skins, every picture
// present, a size of 1.5 to 2.5 units, and the feet on the object's origin (the pivot the rescue
// moves), which no standing animation pushes through the ground.
#include "engine/animation/skeleton.hpp"
#include "engine/animation/skeleton_data.hpp"
#include "engine/core/resources.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

using namespace sky;

namespace {

const char* kDinosaurs[] = {"fujielong", "bawanglong", "jialong", "jianlong", "zhongtoulong", "xunmenglong"};

const char* kAnimations[] = {
    // idle phases, the help loop, the hop and what follows it, clinging, thanks, the ending
    "idle01_breathe", "idle02_look", "idle03_wavinghands", "idle04_tailwag", "help", "jump", "idle07_rescue",
    "idle08_hold sth", "thanks", "1happy2", "1happy",
    // the island select
    "chuxian", "huxi", "huxizhayan", "changshijiandaiji1", "changshijiandaiji2", "dianjixiaoguo"};

// Played while the dinosaur stands on the ground (hanging, clinging and the hop's landing pose are
// on a rope, a ladder or a carrier).
const char* kStanding[] = {"idle01_breathe", "idle02_look", "idle03_wavinghands", "idle04_tailwag", "help", "thanks",
                           "1happy2", "1happy", "huxi", "changshijiandaiji1", "changshijiandaiji2", "dianjixiaoguo"};

const char* kSkins[] = {"default", "1", "2", "3", "4", "5"};

constexpr float kGround = 0.02f; // units

struct Extent {
    float low = 1e9f, high = -1e9f;
};

// Lowest and highest corner of every picture the skeleton shows in its current pose.
Extent Drawn(const Skeleton& s) {
    Extent e;
    for (int i = 0; i < static_cast<int>(s.Data().slots.size()); ++i) {
        const RegionAttachment* r = s.SlotAttachment(i);
        if (!r) continue;
        const BoneAffine& m = s.BoneWorld(s.Data().slots[static_cast<std::size_t>(i)].bone);
        for (const Vec2& c : r->corners) {
            float y = m.Apply(c).y;
            e.low = std::min(e.low, y);
            e.high = std::max(e.high, y);
        }
    }
    return e;
}

} // namespace

TEST(DinosaurArt, EachSkeletonHasTheGamesNamesAndSkinsAndStandsOnItsOrigin) {
    Resources::Instance().SetRoot(SKYLIFT_TEST_ASSETS);
    ClearSkeletonDataCache();
    for (const char* name : kDinosaurs) {
        SCOPED_TRACE(name);
        std::string error;
        auto data = LoadSkeletonData(std::string("Animations/dinosaurs/") + name, error);
        ASSERT_TRUE(data) << error;
        for (const char* a : kAnimations) EXPECT_TRUE(data->FindAnimation(a)) << "no animation \"" << a << "\"";

        Skeleton skeleton(data);
        for (const char* skin : kSkins) {
            ASSERT_TRUE(skeleton.SetSkin(skin)) << "no skin \"" << skin << "\"";
            for (const RegionAttachment& r : skeleton.CurrentSkin().regions)
                EXPECT_TRUE(std::filesystem::exists(std::string(SKYLIFT_TEST_ASSETS) + "/" + r.path))
                    << "skin " << skin << ": no picture " << r.path;
            skeleton.SetToSetupPose();
            skeleton.UpdateWorldTransforms();
            Extent e = Drawn(skeleton);
            EXPECT_NEAR(e.low, 0, kGround) << "skin " << skin << ": the feet are not on the origin";
            EXPECT_GE(e.high - e.low, 1.5f) << "skin " << skin;
            EXPECT_LE(e.high - e.low, 2.5f) << "skin " << skin;
        }

        skeleton.SetSkin("1");
        for (const char* a : kStanding) {
            const Animation* anim = data->FindAnimation(a);
            if (!anim) continue;
            for (int k = 0; k <= 48; ++k) {
                float t = anim->duration * static_cast<float>(k) / 48;
                skeleton.SetToSetupPose();
                ApplyAnimation(skeleton, *anim, t, 1, true);
                skeleton.UpdateWorldTransforms();
                float low = Drawn(skeleton).low;
                if (low < -kGround) {
                    ADD_FAILURE() << "\"" << a << "\" at " << t << " s: lowest point " << low << " is below the ground";
                    break;
                }
            }
        }
    }
}
