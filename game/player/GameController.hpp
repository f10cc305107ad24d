#pragma once
// GameController: the one level controller of a level scene, reached as GameController::_instance.
// When the scene is created it finds the cameras, creates the helicopter the child chose (placing it
// on the start point raised by its variant's offset), takes the touch helper, and hands the
// helicopter to the cameras and every dinosaur; it starts the music and fades the scene in. During
// play it answers what collider lies under the finger and which waiting dinosaur is nearest.
//
// It does not own the helicopter or the dinosaurs; it only hands them to each other.
#include "engine/core/engine.hpp"
#include "engine/physics/collider2d.hpp"
#include "game/player/ILevel.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class ArrowMove;
class FingerHelper;
class helicopterMove;

class GameController : public sky::Component, public ILevel {
public:
    /// The helicopter variants in index order: the template is "helicopter-" + name, the index picks
    /// the variant's entries in the per-variant lists, the offset raises the start point.
    struct Variant {
        const char* name;
        float startHeightOffset;
    };
    static constexpr std::array<Variant, 12> kVariants{{{"ladder1", 0},   {"absorb1", 0},   {"extract1", 0.24f},
                                                        {"ladder2", 0},   {"ladder3", -0.21f}, {"line1", 1.04f},
                                                        {"hand1", -0.24f}, {"line2", -0.64f}, {"extract2", -0.1f},
                                                        {"handbox1", -0.04f}, {"ladder4", -0.34f}, {"line3", 0}}};
    /// The first variant (in index order) whose name `helicopterName` contains; -1 for none.
    static int VariantIndex(const std::string& helicopterName);

    static sky::Ref<GameController> _instance;

    // Authored (level data) ---------------------------------------------------------------------
    /// The level music clip, looping.
    std::string BGM = "thunder";
    /// Analytics event sent when the level ends.
    std::string endDebugPrint = "End_Exp1";
    /// Made when the scene has no gesture recognizer / no FingerHelper.
    sky::TemplateRef gestureRootTemplate;
    sky::TemplateRef fingerHelperPrefabs;
    /// The level's end object; else the object tagged "end", else the one named "aircraft".
    sky::Ref<sky::GameObject> endObject;
    /// Which of the six island dinosaurs this level belongs to.
    std::int32_t dragonIndex = 0;
    /// The level's dinosaurs (each with a dinosaur controller).
    std::vector<sky::Ref<sky::GameObject>> helpers;
    /// Camera limits: top y, bottom y, left x, right x.
    std::vector<float> cameraLimitRange;
    /// Flight area: [0] = (left x, top y), [1] = (right x, bottom y).
    std::vector<sky::Vec3> helicopterCorners;
    /// Local positions of the carrying slot: [0] ladder, [1] "line1", [2] "line2", [3] "line3".
    std::vector<sky::Vec3> savePostionInScene;
    /// Must hold at least twelve entries for the start height to apply; the entries are not read.
    std::vector<sky::Vec3> bornPositionInScene = std::vector<sky::Vec3>(12, sky::Vec3(0));
    /// End target and end value per variant (twelve entries each).
    std::vector<sky::Vec3> endTargetPosition;
    std::vector<float> endPosition;

    // Found or made at start --------------------------------------------------------------------
    sky::Ref<FingerHelper> fingerHelper;
    sky::Ref<helicopterMove> helicopterCom;
    sky::Ref<sky::GameObject> mainPlayer;
    sky::Ref<ArrowMove> tipArrow;
    sky::Ref<sky::GameObject> mainCamera, lateCamera;
    sky::Ref<sky::GameObject> bornObject;
    /// Dinosaurs saved in this level (the dinosaur states add one each).
    std::int32_t helperCount = 0;
    /// This level's end entries for the chosen variant (read by the end zone).
    sky::Vec3 realendTargetPosition{0, 0, 0};
    float realendPosition = 0;
    /// Scratch list of waiting dinosaurs.
    std::vector<sky::Ref<sky::GameObject>> activeSelfHelper;
    std::string helicopterName;

    static void Reflect(sky::FieldList<GameController>& f);

    /// The collider under the finger. all = true: the default layer only, within 100 units;
    /// false: every layer but the ignore-ray layer. Null when nothing is there.
    sky::Collider2D* getInputObject(bool all) override;
    /// The waiting ("idle") dinosaur nearest to the helicopter in x-y; on equal distances the
    /// earlier one in `helpers`. Null when none waits.
    sky::GameObject* getShortTarget() override;

    // ILevel --------------------------------------------------------------------------------------
    std::vector<sky::Vec3>& FlightCorners() override { return helicopterCorners; }
    const std::vector<float>& CameraLimits() const override { return cameraLimitRange; }
    sky::Ref<FingerHelper> GetFingerHelper() const override { return fingerHelper; }
    sky::Ref<helicopterMove> GetHelicopter() const override { return helicopterCom; }
    const std::string& GetHelicopterName() const override { return helicopterName; }
    sky::Ref<sky::GameObject> GetMainCamera() const override { return mainCamera; }
    sky::Ref<sky::GameObject> GetLateCamera() const override { return lateCamera; }
    sky::Ref<ArrowMove> GetTipArrow() const override { return tipArrow; }
    sky::Ref<sky::GameObject> GetEndObject() const override { return endObject; }
    sky::Vec3 GetEndTargetPosition() const override { return realendTargetPosition; }
    float GetEndPosition() const override { return realendPosition; }
    std::int32_t GetDragonIndex() const override { return dragonIndex; }
    const std::string& GetEndEvent() const override { return endDebugPrint; }
    const std::vector<sky::Ref<sky::GameObject>>& GetHelpers() const override { return helpers; }
    std::int32_t GetHelperCount() const override { return helperCount; }
    void AddHelperCount() override { ++helperCount; }
    sky::Component* RoutineHost() override { return this; }

    /// The creation step: runs when the level scene is created, before any object's first frame.
    void Awake() override;
    /// The level's first frame: the rescued count starts at 0 and the music plays.
    void Start() override;
    void OnDestroy() override;

private:
    void ApplyStartHeight();
    void ChooseEndEntries();
    void OnHelicopterCreated(sky::GameObject* go);
    void SetUpTouchInput();
    void SetUpWorldClicks();
    bool worldPicker_ = false;
};
