#include "game/islandselect/selectSceneControl.hpp"

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/render/camera.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/content/MgrLevel.hpp"
#include "game/core/App.hpp"
#include "game/core/MgrTool.hpp"
#include "game/core/zuvTool.hpp"
#include "game/islandselect/levelInBuild.hpp"

namespace {
// Animation names of the island buttons and the dinosaurs.
constexpr const char* kButtonIdle = "animation";
constexpr const char* kButtonPressed = "animation2";
constexpr const char* kAppear = "chuxian";
constexpr const char* kBreathe = "huxi";
constexpr const char* kBlink = "huxizhayan";
constexpr const char* kLongIdle1 = "changshijiandaiji1";
constexpr const char* kLongIdle2 = "changshijiandaiji2";
constexpr const char* kReaction = "dianjixiaoguo";

// How long each kind of idle holds the dinosaur before it breathes again.
constexpr float kLongIdleSeconds = 1.667f;
constexpr float kBlinkSeconds = 0.833f;
// Between one dinosaur's appearance and the next.
constexpr float kAppearStep = 0.05f;
} // namespace

void selectSceneControl::Reflect(sky::FieldList<selectSceneControl>& f) {
    f.Field("waitAnimationTime", &selectSceneControl::waitAnimationTime)
        .Field("SceneAll", &selectSceneControl::SceneAll)
        .Field("buttonAll", &selectSceneControl::buttonAll)
        .Field("dragonAll", &selectSceneControl::dragonAll)
        .Field("isClick", &selectSceneControl::isClick)
        .Field("isInput", &selectSceneControl::isInput)
        .Field("waitTime", &selectSceneControl::waitTime);
}

std::string selectSceneControl::ColourOfDragon(const std::string& dragonName) {
    for (std::size_t i = 0; i < kDragons.size(); ++i)
        if (dragonName == kDragons[i]) return kColours[i];
    return "";
}

int selectSceneControl::IslandNumber(const std::string& islandName) {
    if (islandName.size() == 1 && islandName[0] >= '1' && islandName[0] <= '6') return islandName[0] - '0';
    return 0;
}

void selectSceneControl::Start() {
    if (auto* audio = App::MgrAudio()) audio->Play("island", true);
    FillLists();
    StartRoutine(randomJump());
}

void selectSceneControl::FillLists() {
    SceneAll.clear();
    buttonAll.clear();
    dragonAll.clear();
    sky::GameObject& self = Go();
    for (std::size_t i = 0; i < self.ChildCount(); ++i) {
        sky::GameObject* island = self.Child(i);
        SceneAll.emplace_back(island);
        sky::GameObject* button = island->Child(0);
        sky::GameObject* shaken = button ? button->Child(0) : nullptr;
        sky::GameObject* dragon = shaken ? shaken->Child(0) : nullptr;
        auto* buttonAnim = button ? button->GetComponent<sky::SkeletonAnimation>() : nullptr;
        auto* dragonAnim = dragon ? dragon->GetComponent<sky::SkeletonAnimation>() : nullptr;
        // A broken island is named once and left out of the animations; the others still play.
        if (!buttonAnim)
            sky::Log::Warning("selectSceneControl: island \"" + island->Name() +
                              "\" has no island button with a SkeletonAnimation as its first child");
        if (!dragonAnim)
            sky::Log::Warning("selectSceneControl: island \"" + island->Name() +
                              "\" has no dinosaur with a SkeletonAnimation under its button's first child");
        buttonAll.emplace_back(buttonAnim);
        dragonAll.emplace_back(dragonAnim);
    }
    idleLoops_.assign(dragonAll.size(), {});
}

// ---- appearance and idles ---------------------------------------------------------------------------

sky::Routine selectSceneControl::randomJump() {
    for (auto& button : buttonAll)
        if (button) button->SetAnimation(0, kButtonIdle, true);
    for (std::size_t i = 0; i < dragonAll.size(); ++i) {
        if (auto* dragon = dragonAll[i].Get()) {
            // The scene holds every dinosaur still on the first (tiny) pose of its appearance, so
            // none shows before its turn.
            dragon->timeScale = 1;
            dragon->SetAnimation(0, kAppear, false);
            dragon->AddAnimation(0, kBreathe, true);
            idleLoops_[i] = StartRoutine(playerAnimator(i));
        }
        co_await sky::WaitSeconds{kAppearStep};
    }
    isClick = true;
    RestartTimer();
}

void selectSceneControl::RestartTimer() {
    if (timer_) StopRoutine(timer_);
    timer_ = StartRoutine(jishi());
}

sky::Routine selectSceneControl::jishi() {
    waitTime = 0;
    while (waitTime < waitAnimationTime) {
        co_await sky::WaitFixedStep{};
        waitTime += sky::Time::FixedDeltaTime();
    }
}

sky::Routine selectSceneControl::playerAnimator(std::size_t index) {
    sky::Ref<sky::SkeletonAnimation> dragon = dragonAll[index];
    while (dragon) {
        // The first run starts while the dinosaur is still popping up: its breathing is queued
        // behind that already, and starting it now would cut the appearance off.
        if (!isInput && dragon->CurrentAnimationName(0) != kAppear) dragon->SetAnimation(0, kBreathe, true);
        co_await sky::WaitSeconds{sky::Random::Range(1.0f, 3.0f)};
        if (!dragon) co_return;
        if (isInput) {
            co_await sky::WaitSeconds{kBlinkSeconds};
        } else if (waitTime >= waitAnimationTime) {
            if (sky::Random::Range(0, 2) == 0) {
                const std::string& name = dragon->Go().Name();
                // The armoured two have only the one long idle that suits them.
                const bool oneOnly = name.find("jianlong") != std::string::npos ||
                                     name.find("jialong") != std::string::npos;
                const char* idle = oneOnly || sky::Random::Range(0, 2) == 0 ? kLongIdle1 : kLongIdle2;
                dragon->SetAnimation(0, idle, false);
            } else {
                dragon->SetAnimation(0, kReaction, false);
                std::string colour = ColourOfDragon(dragon->Go().Name());
                if (!colour.empty())
                    zuvTool::YieldMethod(this, kVoiceDelay, [this, colour] {
                        // Once an island is chosen only its own colour is said.
                        if (isInput) return;
                        if (auto* audio = App::MgrAudio()) audio->Play(colour, false);
                    });
            }
            RestartTimer();
            co_await sky::WaitSeconds{kLongIdleSeconds};
        } else {
            dragon->SetAnimation(0, kBlink, false);
            co_await sky::WaitSeconds{kBlinkSeconds};
        }
        if (isInput) co_return;
    }
}

void selectSceneControl::StartIdle() {
    for (std::size_t i = 0; i < dragonAll.size(); ++i)
        if (dragonAll[i] && !idleLoops_[i]) idleLoops_[i] = StartRoutine(playerAnimator(i));
    RestartTimer();
}

// ---- taps -------------------------------------------------------------------------------------------

void selectSceneControl::OnTap(const sky::Gesture& g) { OnTapRecognizerTouch(g); }

sky::GameObject* selectSceneControl::ObjectUnder(const sky::Gesture& g) const {
    sky::Camera* cam = sky::Camera::Main();
    if (!cam) return nullptr;
    // The finger on the islands' plane: the distance from the camera to this object.
    float depth = cam->WorldToScreenPoint(GetTransform().Position()).z;
    sky::Vec2 screen = cam->ScreenPointFromInput(g.position);
    sky::Vec3 world = cam->ScreenToWorldPoint(sky::Vec3(screen.x, screen.y, depth));
    sky::Collider2D* hit = sky::Physics2D::OverlapPoint(sky::Vec2(world.x, world.y));
    return hit ? hit->GetGameObject() : nullptr;
}

void selectSceneControl::OnTapRecognizerTouch(const sky::Gesture& g) {
    if (isInput) return;
    // A button on the screen's UI (the way home) takes its own taps; the island behind it must not.
    if (g.overUI) return;
    sky::GameObject* tapped = ObjectUnder(g);
    if (!tapped || !tapped->CompareTag("Player") || !isClick) return;

    isInput = true;
    MgrAudio* audio = App::MgrAudio();
    if (audio) audio->MultPlay("pick");

    const int k = IslandNumber(tapped->Name());
    if (k == 0) return; // not an island: the screen stays as it is, locked
    const std::size_t i = static_cast<std::size_t>(k - 1);

    std::string colour = kColours[i];
    MgrTool* tool = App::MgrTool();
    if (tool)
        tool->YieldMethod(kVoiceDelay, [colour] {
            if (auto* a = App::MgrAudio()) a->MultPlay(colour);
        });

    sky::SkeletonAnimation* dragon = i < dragonAll.size() ? dragonAll[i].Get() : nullptr;
    sky::SkeletonAnimation* button = i < buttonAll.size() ? buttonAll[i].Get() : nullptr;
    if (dragon) dragon->SetAnimation(0, kReaction, false);
    if (button) button->SetAnimation(0, kButtonPressed, false);
    if (dragon && tool && dragon->Go().Parent()) tool->TweenShake(dragon->Go().Parent(), 0);

    sky::Ref<selectSceneControl> self(this);
    if (tool)
        tool->YieldMethod(kLoadDelay, [self, k] {
            if (auto* screen = self.Get()) screen->LoadIsland(k);
        });
}

void selectSceneControl::LoadIsland(int k) {
    const std::string level = "ex" + std::to_string(k);
    if (!LevelSceneInBuild(level)) {
        // Islands whose level is still to come react and speak, and then the child may pick again.
        sky::Log::Warning("selectSceneControl: the level scene \"" + level + "\" of island \"" +
                          std::to_string(k) + "\" is not in this build; staying on the island select");
        isInput = false;
        const std::size_t i = static_cast<std::size_t>(k - 1);
        if (auto* button = i < buttonAll.size() ? buttonAll[i].Get() : nullptr) button->SetAnimation(0, kButtonIdle, true);
        StartIdle();
        return;
    }
    if (auto* levels = App::MgrLevel()) levels->Load(level, 0, LoadType::LoadingCacheStreamFadeInAsync);
}
