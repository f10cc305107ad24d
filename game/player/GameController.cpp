/*
 * Runs a level's set-up and answers questions about it for other components through
 * ILevel::Current(). Awake registers the controller, finds the cameras, then either adopts a
 * helicopter already in the scene or asks for the chosen one, and finally connects touch input and
 * world clicks. OnHelicopterCreated hands a newly made helicopter to the cameras and the helpers;
 * it may run inside Awake or on a later frame, so whatever it reads has to be ready before the
 * request. getInputObject and getShortTarget work from the references gathered this way and return
 * null while something they need is absent.
 */
#include "game/player/GameController.hpp"

#include "engine/core/log.hpp"
#include "engine/input/gesture_recognizer.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/content/FadeScene.hpp"
#include "game/content/MgrPrefab.hpp"
#include "game/core/App.hpp"
#include "game/core/MgrData.hpp"
#include "game/core/MgrTool.hpp"
#include "game/player/ArrowMove.hpp"
#include "game/player/FingerHelper.hpp"
#include "game/player/IDragonHelper.hpp"
#include "game/player/MainCameraZuv.hpp"
#include "game/player/helicopterMove.hpp"

#include <limits>

sky::Ref<GameController> GameController::_instance;

// Null when no controller is registered, so callers have to check, as ArrowMove does.
ILevel* ILevel::Current() { return GameController::_instance.Get(); }

void GameController::Reflect(sky::FieldList<GameController>& f) {
    f.Field("BGM", &GameController::BGM)
        .Field("endDebugPrint", &GameController::endDebugPrint)
        .Field("gestureRootTemplate", &GameController::gestureRootTemplate)
        .Field("fingerHelperPrefabs", &GameController::fingerHelperPrefabs)
        .Field("endObject", &GameController::endObject)
        .Field("dragonIndex", &GameController::dragonIndex)
        .Field("helpers", &GameController::helpers)
        .Field("cameraLimitRange", &GameController::cameraLimitRange)
        .Field("helicopterCorners", &GameController::helicopterCorners)
        .Field("savePostionInScene", &GameController::savePostionInScene)
        .Field("bornPositionInScene", &GameController::bornPositionInScene)
        .Field("endTargetPosition", &GameController::endTargetPosition)
        .Field("endPosition", &GameController::endPosition)
        .Field("helperCount", &GameController::helperCount)
        .Field("realendTargetPosition", &GameController::realendTargetPosition)
        .Field("realendPosition", &GameController::realendPosition)
        .Field("helicopterName", &GameController::helicopterName);
}

// Matches by substring, so extra text around a variant's name does no harm. The first match in
// kVariants order wins, and -1 means no variant matched.
int GameController::VariantIndex(const std::string& helicopterName) {
    for (std::size_t i = 0; i < kVariants.size(); ++i)
        if (helicopterName.find(kVariants[i].name) != std::string::npos) return static_cast<int>(i);
    return -1;
}

// ---- creation step ---------------------------------------------------------------------------------

void GameController::Awake() {
    // Set before anything is created, because components that start with the helicopter, such as
    // ArrowMove, ask ILevel::Current() for the level.
    _instance = this;
    auto& engine = GetEngine();
    // The cameras are looked up before the helicopter is requested, since OnHelicopterCreated
    // passes it to both and may run before Create returns.
    mainCamera = engine.FindWithTag("MainCamera");
    lateCamera = engine.FindWithTag("LateCamera");

    // With mainPlayer already set, this whole block is skipped: no start point is looked up and no
    // helicopter is made.
    if (!mainPlayer) {
        bornObject = engine.FindWithTag("born");
        if (sky::GameObject* existing = engine.FindWithTag("Player")) {
            // A level that already holds a helicopter uses it as it is: no start height, no
            // hand-over. Its controller is kept so the finger queries still answer.
            mainPlayer = existing;
            helicopterCom = existing->GetComponent<helicopterMove>();
        } else {
            // The choice has to be read before the next two calls, which both look up the variant
            // by helicopterName.
            if (auto* data = App::MgrData()) helicopterName = data->chooseHelicopter;
            ApplyStartHeight();
            ChooseEndEntries();
            if (auto* prefabs = App::MgrPrefab()) {
                // The callback holds a Ref instead of a bare this, so it can test whether the
                // controller still exists when the helicopter arrives.
                sky::Ref<GameController> self = this;
                // From the resource folder this completes before Create returns; from an archive on
                // a later frame, by when the level may be gone.
                prefabs->Create(nullptr, helicopterName,
                                [self](sky::GameObject* go) {
                                    if (self && go) self->OnHelicopterCreated(go);
                                },
                                PrefabFrom::Auto);
            }
        }
    }
    SetUpTouchInput();
    SetUpWorldClicks();
    activeSelfHelper.clear();
}

void GameController::ApplyStartHeight() {
    // Only the length of bornPositionInScene counts here: 12 or more entries switch the offset on,
    // while the offset itself comes from kVariants.
    if (bornPositionInScene.size() < 12 || !bornObject) return;
    int v = VariantIndex(helicopterName);
    if (v < 0) return;
    auto& t = bornObject->GetTransform();
    sky::Vec3 p = t.Position();
    // Moves the start marker itself, and OnHelicopterCreated later places the helicopter on it.
    // The offset is added to the current height, so a second call would raise the marker again.
    p.y += kVariants[v].startHeightOffset;
    t.SetPosition(p);
}

void GameController::ChooseEndEntries() {
    // With a short list or an unknown variant, realendTargetPosition and realendPosition keep the
    // values they had.
    if (endTargetPosition.size() < 12 || endPosition.size() < 12) return;
    int v = VariantIndex(helicopterName);
    if (v < 0) return;
    realendTargetPosition = endTargetPosition[v];
    realendPosition = endPosition[v];
}

void GameController::SetUpWorldClicks() {
    // Click and press listeners on level objects (a dinosaur squeaks when clicked) hear about a
    // touch that lands on no widget: the object is the one whose collider lies under the finger on
    // the play plane, as the main camera shows it.
    auto* ui = sky::UISystem::Find(GetEngine());
    if (!ui) return;
    sky::Ref<GameController> self = this;
    // Returning null tells the UI system that no level object lies under the touch.
    ui->SetWorldPicker([self](sky::Vec2 inputPixels) -> sky::GameObject* {
        if (!self || !self->mainCamera) return nullptr;
        auto* cam = self->mainCamera->GetComponent<sky::Camera>();
        if (!cam) return nullptr;
        sky::Vec2 screen = cam->ScreenPointFromInput(inputPixels);
        // Takes the depth of the world origin as that of the play plane. For a camera at z = -10
        // looking along +z the depth is 10, so the point comes back on z = 0.
        float depth = cam->WorldToScreenPoint(sky::Vec3(0, 0, 0)).z;
        sky::Vec3 world = cam->ScreenToWorldPoint(sky::Vec3(screen.x, screen.y, depth));
        sky::Collider2D* hit = sky::Physics2D::OverlapPoint(sky::Vec2(world.x, world.y));
        return hit ? &hit->Go() : nullptr;
    });
    // Remembers that a picker was installed; OnDestroy clears the picker only when this is set.
    worldPicker_ = true;
}

void GameController::SetUpTouchInput() {
    auto& engine = GetEngine();
    // The gesture root comes before the search for a FingerHelper: if the template brings one
    // along, the search finds it and no second one is made.
    if (!engine.FindObjectOfType<sky::GestureRecognizer>() && !gestureRootTemplate.Empty())
        engine.Instantiate(gestureRootTemplate.name);
    if (auto* fh = engine.FindObjectOfType<FingerHelper>()) {
        fingerHelper = fh;
    } else if (!fingerHelperPrefabs.Empty()) {
        if (sky::GameObject* go = engine.Instantiate(fingerHelperPrefabs.name))
            fingerHelper = go->GetComponentInChildren<FingerHelper>(true);
    }
    if (!fingerHelper) sky::Log::Warning("GameController: the level has no FingerHelper, so the finger steers nothing");
}

void GameController::OnHelicopterCreated(sky::GameObject* go) {
    // 1. Park it.
    auto* heli = go->GetComponent<helicopterMove>();
    // Set before the check below, so getShortTarget can still measure distances from an object
    // without helicopterMove. helicopterCom stays empty in that case, and getInputObject returns
    // null.
    mainPlayer = go;
    if (!heli) {
        sky::Log::Error("GameController: the helicopter \"" + helicopterName + "\" has no helicopterMove");
        return;
    }
    heli->state = helicopterState::stop;
    helicopterCom = heli;

    // 2. Carrying slot, by tool and name.
    if (savePostionInScene.size() >= 4 && heli->savePosition) {
        // The slot indexes savePostionInScene: 0 for a ladder, 1 to 3 for the line tools. A line
        // helicopter whose name contains "line2" gets entry 2; with no match, -1 leaves the
        // carrying position as the prefab has it.
        int slot = -1;
        if (heli->m_helpType == helpType::ladder) slot = 0;
        else if (heli->m_helpType == helpType::line) {
            if (helicopterName.find("line1") != std::string::npos) slot = 1;
            else if (helicopterName.find("line2") != std::string::npos) slot = 2;
            else if (helicopterName.find("line3") != std::string::npos) slot = 3;
        }
        if (slot >= 0) heli->savePosition->GetTransform().SetLocalPosition(savePostionInScene[slot]);
    }

    // 3. Tip arrow and end object.
    tipArrow = go->GetComponentInChildren<ArrowMove>(true);
    // An end object that is already set wins, then the tag "end", then the name "aircraft".
    if (!endObject) {
        endObject = GetEngine().FindWithTag("end");
        if (!endObject) endObject = GetEngine().Find("aircraft");
    }

    // 4. On the start point.
    if (bornObject) {
        // The marker already includes the variant's height offset from ApplyStartHeight.
        // targetPosition gets the same point, so position and target agree at the start.
        sky::Vec3 p = bornObject->GetTransform().Position();
        go->GetTransform().SetPosition(p);
        heli->targetPosition = p;
    }

    // 5. The cameras follow it.
    for (auto* camObj : {mainCamera.Get(), lateCamera.Get()})
        if (camObj)
            if (auto* zuv = camObj->GetComponent<MainCameraZuv>()) zuv->SetPlayerPosition(go);

    // 6. Every dinosaur learns of it.
    for (auto& h : helpers)
        if (auto* d = IDragonHelper::Of(h.Get())) d->dragonGetHelicopter(go, heli);

    // 7. The level starts white; show it a moment later.
    if (auto* tool = App::MgrTool()) tool->YieldMethod(0.3f, [] { FadeScene::FadeIn(); });
}

void GameController::Start() {
    // helperCount is a reflected field, so a value loaded with the scene is dropped here.
    helperCount = 0;
    if (auto* audio = App::MgrAudio()) audio->Play(BGM, true, 1, 1);
}

void GameController::OnDestroy() {
    if (worldPicker_)
        if (auto* ui = sky::UISystem::Find(GetEngine())) ui->SetWorldPicker(nullptr);
    // Another controller may have registered itself in the meantime; the comparison keeps this one
    // from clearing that entry.
    if (_instance.Get() == this) _instance.Reset();
}

// ---- queries ---------------------------------------------------------------------------------------

sky::Collider2D* GameController::getInputObject(bool all) {
    if (!helicopterCom || !mainCamera || !fingerHelper) return nullptr;
    auto* cam = mainCamera->GetComponent<sky::Camera>();
    if (!cam) return nullptr;
    // The finger at the helicopter's depth: the play plane.
    float depth = cam->WorldToScreenPoint(helicopterCom->GetTransform().Position()).z;
    // Falls back to the last touch on the play area when no finger is down, so a tap handler still
    // gets the spot that was tapped. Before the first touch that spot is the screen's bottom-left
    // corner.
    sky::Vec3 world = fingerHelper->getFingerWorldPosition(*cam, depth);
    // With `all` set, the mask 1u lets only layer 0 answer; otherwise the default raycast layers
    // do.
    sky::Vec2 p(world.x, world.y);
    // A ray of no length: whatever contains the point.
    sky::RaycastHit2D hit = all ? sky::Physics2D::Raycast(p, {0, 0}, 100, 1u)
                                : sky::Physics2D::Raycast(p, {0, 0}, sky::Physics2D::kInfinity,
                                                          sky::Physics2D::kDefaultRaycastLayers);
    return hit.collider;
}

// Rebuilds activeSelfHelper on each call from the helpers whose state is "idle", then picks the
// nearest. ArrowMove calls this every frame while it follows the nearest target, so the result can
// change from frame to frame.
sky::GameObject* GameController::getShortTarget() {
    activeSelfHelper.clear();
    for (auto& h : helpers) {
        auto* d = IDragonHelper::Of(h.Get());
        if (d && d->getCurrentFSMName() == "idle") activeSelfHelper.push_back(h);
    }
    if (activeSelfHelper.empty()) return nullptr;
    // A single candidate needs no measuring, and without a helicopter there is nothing to measure
    // from, so the first in list order is returned.
    if (activeSelfHelper.size() == 1 || !mainPlayer) return activeSelfHelper.front().Get();
    sky::Vec3 heli = mainPlayer->GetTransform().Position();
    auto distance = [&](sky::GameObject* g) {
        sky::Vec3 p = g->GetTransform().Position();
        // Depth is left out: from a helicopter at (0, 0), a helper at (3, 4) is 5 away whatever
        // its z.
        return glm::length(sky::Vec2(p.x - heli.x, p.y - heli.y));
    };
    sky::GameObject* best = activeSelfHelper.front().Get();
    float bestDistance = distance(best);
    for (auto& h : activeSelfHelper) {
        float d = distance(h.Get());
        // The strict comparison gives a tie to the helper that comes earlier in the list, so equal
        // distances do not make the target flip.
        if (d < bestDistance) {
            best = h.Get();
            bestDistance = d;
        }
    }
    return best;
}
