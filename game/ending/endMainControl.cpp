#include "game/ending/endMainControl.hpp"

#include "engine/animation/bone_follower.hpp"
#include "engine/core/log.hpp"
#include "engine/settings/settings_system.hpp"
#include "engine/tween/tween.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/content/MgrLevel.hpp"
#include "game/core/App.hpp"
#include "game/core/MgrData.hpp"

#include <functional>

namespace {
constexpr int kIslands = 6;

/// The dinosaur templates are the level's own, so a copy brings the rescue along: the rescue
/// machine, its tap, its idle cycle (which would take the happy dance over within a frame), its
/// cry zone and its colliders. Here the copy is only something to look at: everything on it that
/// neither draws nor animates a picture is switched off before its first frame.
void KeepOnlyWhatIsDrawn(sky::GameObject& go) {
    for (auto& c : go.Components()) {
        sky::Component* comp = c.get();
        if (dynamic_cast<sky::Renderer*>(comp) || dynamic_cast<sky::Animator*>(comp) ||
            dynamic_cast<sky::BoneFollower*>(comp))
            continue;
        comp->SetEnabled(false);
    }
    for (std::size_t i = 0; i < go.ChildCount(); ++i) KeepOnlyWhatIsDrawn(*go.Child(i));
}

void SetDrawingOrder(sky::GameObject& go, int order) {
    for (sky::Renderer* r : go.GetComponentsInChildren<sky::Renderer>(true)) r->sortingOrder = order;
}
} // namespace

void endMainControl::Reflect(sky::FieldList<endMainControl>& f) {
    f.Field("saveCount", &endMainControl::saveCount)
        .Field("dragonIndex", &endMainControl::dragonIndex)
        .Field("starLeft", &endMainControl::starLeft)
        .Field("starCenter", &endMainControl::starCenter)
        .Field("starRight", &endMainControl::starRight)
        .Field("showPosition", &endMainControl::showPosition)
        .Field("dragonPrefabs", &endMainControl::dragonPrefabs)
        .Field("repairPos", &endMainControl::repairPos)
        .Field("starChangeTime", &endMainControl::starChangeTime)
        .Field("windowAnima", &endMainControl::windowAnima)
        .Field("sa", &endMainControl::sa)
        .Field("hornList", &endMainControl::hornList)
        .Field("playCount", &endMainControl::playCount);
}

int endMainControl::StarsFor(std::int32_t rescued) {
    if (rescued < 5) return 1;
    if (rescued < 8) return 2;
    return 3;
}

std::string endMainControl::BestStarsKey(int island) { return "BestStars_ex" + std::to_string(island); }

bool endMainControl::RecordBestStars(sky::SettingsStore& store, int island, int stars) {
    if (island < 1 || island > kIslands) {
        sky::Log::Error("endMainControl: island " + std::to_string(island) + " is not one of 1 to 6; its stars are not kept");
        return false;
    }
    if (stars < 1 || stars > 3) {
        sky::Log::Error("endMainControl: " + std::to_string(stars) + " stars is not 1 to 3; island " +
                        std::to_string(island) + " keeps its best");
        return false;
    }
    const std::string key = BestStarsKey(island);
    // A value of another kind (a text someone wrote there) reads as 0 and is replaced.
    if (store.GetInt(key, 0) >= stars) return false;
    store.SetInt(key, stars);
    store.Save();
    return true;
}

void endMainControl::Awake() {
    if (MgrData* data = App::MgrData()) {
        saveCount = data->saveCount;
        dragonIndex = data->dragonIndex;
    }
}

void endMainControl::Start() {
    RecordBest();
    StartRoutine(opening());
}

void endMainControl::RecordBest() {
    auto* settings = GetEngine().GetSystem<sky::SettingsSystem>();
    if (!settings) {
        sky::Log::Warning("endMainControl: no settings store in this run; the island's stars are not kept");
        return;
    }
    // The island is the level's number: ex1 shows the first island's dinosaur (index 0), and so on.
    RecordBestStars(settings->Store(), dragonIndex + 1, StarsFor(saveCount));
}

sky::Routine endMainControl::opening() {
    if (windowAnima) windowAnima->SetTrigger("openWindow");
    co_await sky::WaitSeconds{1};
    if (sa) {
        sa->SetAnimation(0, "1blow", false);
        sa->AddAnimation(0, "1blow", false);
        sa->AddAnimation(0, "2breathe", true);
    }
    StartRoutine(playAudio());
    co_await sky::WaitSeconds{0.8f};
    StartRoutine(dragonShow());
}

sky::Routine endMainControl::playAudio() {
    // One horn is about 1.167 s long; each waits for the one before to die away.
    for (int horn = 0; horn < 2; ++horn) {
        co_await sky::WaitSeconds{0.5f};
        if (MgrAudio* audio = App::MgrAudio()) {
            if (horn == 0) audio->Play("piano", false);
            audio->RandomPlay(hornList);
        }
        ++playCount;
        co_await sky::WaitSeconds{1.167f};
    }
    co_await sky::WaitSeconds{0.5f};
}

sky::GameObject* endMainControl::ShowDinosaur(sky::GameObject& place, int number) {
    const bool known = dragonIndex >= 0 && dragonIndex < static_cast<int>(dragonPrefabs.size()) &&
                       !dragonPrefabs[dragonIndex].Empty();
    if (!known) {
        if (number == 1)
            sky::Log::Error("endMainControl: no dinosaur template for island index " + std::to_string(dragonIndex) +
                            " (dragonPrefabs holds " + std::to_string(dragonPrefabs.size()) + "), so none is shown");
        return nullptr;
    }
    sky::GameObject* dino = GetEngine().Instantiate(dragonPrefabs[dragonIndex].name, &place);
    if (!dino) return nullptr; // the engine has logged what was wrong with the template
    KeepOnlyWhatIsDrawn(*dino);
    sky::Vec3 local(0);
    if (dragonIndex < static_cast<int>(repairPos.size())) local = repairPos[dragonIndex];
    else if (number == 1)
        sky::Log::Warning("endMainControl: no repairPos for island index " + std::to_string(dragonIndex) +
                          ", so the dinosaurs stand on their places' origins");
    dino->GetTransform().SetLocalPosition(local);
    if (auto* sk = dino->GetComponent<sky::SkeletonAnimation>()) {
        sk->SetAnimation(0, "1happy2", false);
        sk->AddAnimation(0, "1happy", true);
    }
    SetDrawingOrder(*dino, number <= 5 ? kFrontRowOrder : kBackRowOrder);
    return dino;
}

sky::Routine endMainControl::dragonShow() {
    for (int i = 1; i <= static_cast<int>(showPosition.size()) && saveCount >= i; ++i) {
        sky::GameObject* place = showPosition[i - 1].Get();
        if (!place) continue;
        // A call while the clip still plays does not restart it: the counting sound runs on.
        if (MgrAudio* audio = App::MgrAudio()) audio->Play("dinosaurs_number", false);
        ShowDinosaur(*place, i);
        sky::Tween::LocalMoveY(place, -1, 0.65f).SetEase(sky::Ease::OutBack);
        co_await sky::WaitSeconds{0.35f};
    }
    StartRoutine(endAnimation());
}

sky::Routine endMainControl::StarPop(sky::Ref<sky::SpriteRenderer> star) {
    const float t = starChangeTime;
    if (!star) co_return;
    sky::GameObject* go = &star->Go();
    sky::Tween::Scale(go, 1.4f, 0.6f * t).SetEase(sky::Ease::OutQuart);
    co_await sky::WaitSeconds{0.4f * t};
    // The shrink starts before the growth has quite finished; it takes over from where the star is.
    if (star) {
        sky::Tween::Kill(&star->Go(), sky::TweenKind::Scale);
        sky::Tween::Scale(&star->Go(), 1.0f, 0.4f * t).SetEase(sky::Ease::OutQuart);
    }
    if (MgrAudio* audio = App::MgrAudio()) audio->MultPlay("star");
}

void endMainControl::BackToTitle() {
    if (MgrLevel* loader = App::MgrLevel()) loader->Load("title", 3, LoadType::LoadingStreamFadeAsync);
}

sky::Routine endMainControl::endAnimation() {
    const float t = starChangeTime;
    co_await sky::WaitSeconds{0.4f};
    co_await sky::WaitSeconds{0.6f * t};
    co_await StartRoutine(StarPop(starLeft));
    if (saveCount < 5) {
        BackToTitle();
        co_return;
    }
    co_await sky::WaitSeconds{0.6f * t};
    co_await StartRoutine(StarPop(starCenter));
    if (saveCount < 8) {
        BackToTitle();
        co_return;
    }
    co_await sky::WaitSeconds{0.6f * t};
    co_await StartRoutine(StarPop(starRight));
    BackToTitle();
}
