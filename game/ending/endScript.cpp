#include "game/ending/endScript.hpp"

#include "engine/core/log.hpp"
#include "engine/physics/collider2d.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/content/MgrLevel.hpp"
#include "game/core/AnalyticTool.hpp"
#include "game/core/App.hpp"
#include "game/core/MgrData.hpp"
#include "game/player/ArrowMove.hpp"
#include "game/player/ILevel.hpp"
#include "game/player/MainCameraZuv.hpp"
#include "game/player/helicopterMove.hpp"

#include <glm/geometric.hpp>

void endScript::Reflect(sky::FieldList<endScript>& f) {
    f.Field("endTargetPosition", &endScript::endTargetPosition)
        .Field("endPosition", &endScript::endPosition)
        .Field("firework", &endScript::firework)
        .Field("changeFirework", &endScript::changeFirework)
        .Field("seeRend", &endScript::seeRend)
        .Field("canIn", &endScript::canIn);
}

void endScript::Start() {
    // Both are authoring slips that would otherwise leave the child hovering at the end for ever:
    // without a lookout picture nothing would start the fireworks, and the fireworks are what asks
    // for the ending screen. Say so once; the zone still ends the level (see checkInEnd).
    if (!seeRend)
        sky::Log::Warning("endScript: \"" + Go().Path() +
                          "\" has no seeRend, so the fireworks start as soon as the helicopter arrives in the zone");
    if (firework.empty())
        sky::Log::Warning("endScript: \"" + Go().Path() + "\" has no fireworks to light; the level still ends");
}

void endScript::OnTriggerEnter2D(sky::Collider2D* other) {
    if (!canIn || !other || !other->Go().CompareTag("Player")) return;
    helicopterMove* heli = other->Go().GetComponentInParent<helicopterMove>();
    if (!heli) {
        // A "Player" collider that is not a helicopter (a prop someone tagged so) must not use up
        // the zone: the real helicopter may still come.
        sky::Log::Warning("endScript: \"" + other->Go().Path() + "\" is tagged Player but carries no helicopterMove");
        return;
    }
    canIn = false;
    helicopterCom = heli;
    if (ILevel* level = ILevel::Current()) {
        endTargetPosition = level->GetEndTargetPosition();
        endPosition = level->GetEndPosition();
    } else {
        sky::Log::Warning("endScript: no level controller; the helicopter is steered to the zone's own endTargetPosition");
    }
    TakeOver(*heli);
    for (auto& r : changeFirework)
        if (r) r->sortingOrder = kFrontOrder;
    StartRoutine(checkInEnd());
}

void endScript::TakeOver(helicopterMove& heli) {
    heli.pointPosition = false;
    ArrowMove* arrow = heli.arrowMove.Get();
    if (!arrow)
        if (ILevel* level = ILevel::Current()) arrow = level->GetTipArrow().Get();
    if (arrow) {
        arrow->Events.Trigger("arrowControl", false);
        arrow->isControl = true;
    }
    heli.state = helicopterState::help;
    heli.targetPosition = endTargetPosition;
}

sky::Routine endScript::checkInEnd() {
    // The cameras stop looking ahead and keep up with the helicopter for the rest of the level.
    if (ILevel* level = ILevel::Current()) {
        for (const sky::Ref<sky::GameObject>& cam : {level->GetMainCamera(), level->GetLateCamera()})
            if (cam)
                if (auto* zuv = cam->GetComponent<MainCameraZuv>()) zuv->isEnd = true;
    }
    bool arrived = false;
    while (true) {
        helicopterMove* heli = helicopterCom.Get();
        if (!arrived && heli && heli->targetPosition != endTargetPosition) heli->targetPosition = endTargetPosition;
        bool seen = seeRend ? seeRend->isVisible() : true;
        if (!fireworksStarted_ && seen) {
            fireworksStarted_ = true;
            StartRoutine(playFirework());
        }
        if (!arrived && heli && glm::distance(heli->GetTransform().Position(), endTargetPosition) < kArrivedDistance) {
            arrived = true;
            StoreResult(*heli);
        }
        // The watch goes on past the arrival while the lookout picture has not been seen yet: the
        // fireworks are what ends the level, and a helicopter that got there first must not be left
        // hovering at the end point with nothing to come.
        if ((arrived || !heli) && fireworksStarted_) co_return;
        co_await sky::WaitFixedStep{};
    }
}

void endScript::StoreResult(helicopterMove& heli) {
    MgrData* data = App::MgrData();
    if (!data) return; // the root could not be built; that has been logged
    ILevel* level = ILevel::Current();
    data->saveCount = heli.savePosition ? static_cast<std::int32_t>(heli.savePosition->ChildCount()) : 0;
    if (!heli.savePosition)
        sky::Log::Warning("endScript: the helicopter \"" + heli.Go().Name() + "\" has no savePosition, so it brought no dinosaur home");
    if (level) data->dragonIndex = level->GetDragonIndex();
    AnalyticTool::LogEvent(level ? level->GetEndEvent() : std::string("End_Exp1"));
}

sky::Routine endScript::playFirework() {
    bool celebrated = false;
    auto celebrate = [&celebrated] {
        celebrated = true;
        if (MgrAudio* audio = App::MgrAudio()) {
            audio->Play("victory_music", false);
            audio->MultPlay("salvo");
        }
        // The loader waits kEndSceneDelay before it leaves the level: the helicopter normally
        // arrives (and the result is stored) in that time.
        if (MgrLevel* loader = App::MgrLevel()) loader->Load("endscene", kEndSceneDelay, LoadType::LoadingStreamFadeAsync);
    };
    for (std::size_t i = 0; i < firework.size(); ++i) {
        sky::SpriteRenderer* r = firework[i].Get();
        if (!r) continue;
        sky::GameObject& go = r->Go();
        for (std::size_t c = 0; c < go.ChildCount(); ++c) {
            sky::GameObject* child = go.Child(c);
            if (child->ActiveSelf()) break;
            child->SetActive(true);
        }
        if (!celebrated) celebrate();
        co_await sky::WaitSeconds{kFireworkInterval};
    }
    if (!celebrated) celebrate();
}
