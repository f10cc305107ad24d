// Where UI things are: the UI space at different window shapes, hit tests and their order, clipping
// panels, the over-the-UI test and anchors.
#include "ui_fixture.hpp"

using namespace sky;
using sky::test::UiWorld;

namespace {

void ExpectNear(Vec2 a, Vec2 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

} // namespace

TEST(UiSpaceTest, IsAlways1024WideWithTheOriginInTheMiddleAndYUp) {
    struct Case {
        Vec2 screen;
        float height;
        Vec2 topLeftPx, topLeftUi, centrePx;
    };
    for (const Case& c : {Case{{1280, 720}, 576, {0, 0}, {-512, 288}, {640, 360}},
                          Case{{768, 1024}, 1365.333f, {0, 0}, {-512, 682.667f}, {384, 512}},
                          Case{{2048, 1536}, 768, {0, 0}, {-512, 384}, {1024, 768}}}) {
        UiSpace s{c.screen};
        EXPECT_NEAR(s.Height(), c.height, 1e-3);
        ExpectNear(s.ToUi(c.topLeftPx), c.topLeftUi);
        ExpectNear(s.ToUi(c.centrePx), {0, 0});
        ExpectNear(s.ToScreen({512, -s.Height() / 2}), c.screen); // bottom-right corner
        ExpectNear(s.ToScreen(s.ToUi({123, 45})), {123, 45});
    }
}

class UiLayout : public UiWorld {};

TEST_F(UiLayout, HitTestsPickTheTopmostByPanelDepthThenDepthThenHierarchy) {
    Box("low", nullptr, {0, 0}, {200, 200}, 1);
    Box("high", nullptr, {50, 0}, {200, 200}, 5);
    Box("later", nullptr, {-50, 0}, {200, 200}, 1); // ties with "low": later in the hierarchy wins
    auto* dialog = engine.CreateGameObject("dialog", rootGo);
    dialog->AddComponent<UIPanel>()->depth = 2; // the whole panel lies over depth-0 panels
    Box("inPanel", dialog, {0, 80}, {100, 100}, 0); // over "high", whose depth is higher
    Box("noHit", nullptr, {0, 0}, {500, 500}, 99, /*hit=*/false); // drawn on top, not hit-testable

    // A hit area without a widget of its own takes its order from the widgets below it.
    auto* card = engine.CreateGameObject("card", rootGo);
    card->GetTransform().SetLocalPosition({300, -150, 0});
    card->AddComponent<UIHitArea>()->SetSize(100, 100);
    Box("cardPicture", card, {0, 0}, {100, 100}, 7, false);
    Box("under", nullptr, {300, -150}, {100, 100}, 6);

    struct Case {
        Vec2 at;
        const char* expect;
    };
    for (const Case& c : {Case{{-140, 0}, "later"}, Case{{-90, -90}, "later"}, Case{{0, 0}, "high"},
                          Case{{140, 0}, "high"}, Case{{0, 80}, "inPanel"}, Case{{300, -150}, "card"},
                          Case{{-400, 250}, ""}}) {
        EXPECT_EQ(Under(c.at), c.expect) << "at " << c.at.x << ", " << c.at.y;
    }

    // Switched-off objects, disabled hit areas and objects outside any UIRoot are not hit.
    engine.Find("UI/high")->SetActive(false);
    EXPECT_EQ(Under({140, 0}), "");
    EXPECT_EQ(Under({0, 0}), "later");
    engine.Find("UI/later")->GetComponent<UIHitArea>()->SetEnabled(false);
    EXPECT_EQ(Under({0, 0}), "low");
    auto* loose = engine.CreateGameObject("loose");
    loose->AddComponent<UISprite>()->size = {1000, 1000};
    loose->AddComponent<UIHitArea>();
    EXPECT_EQ(Under({-400, 250}), "");
}

TEST_F(UiLayout, HitAreasFollowScaleRotationAndTheirOwnBox) {
    auto* scaled = Box("scaled", nullptr, {-300, 0}, {100, 50});
    scaled->GetTransform().SetLocalScale({2, 2, 1}); // 200 x 100 on screen
    auto* turned = Box("turned", nullptr, {300, 0}, {200, 20});
    turned->GetTransform().SetLocalEulerAngles({0, 0, 90}); // now 20 wide, 200 high
    auto* offset = engine.CreateGameObject("offset", rootGo);
    offset->GetTransform().SetLocalPosition({0, -200, 0});
    auto* h = offset->AddComponent<UIHitArea>();
    h->SetSize(40, 40);
    h->center = {100, 0};

    EXPECT_EQ(Under({-390, 45}), "scaled");
    EXPECT_EQ(Under({-410, 0}), "");
    EXPECT_EQ(Under({300, 90}), "turned");
    EXPECT_EQ(Under({350, 0}), "");
    EXPECT_EQ(Under({100, -200}), "offset");
    EXPECT_EQ(Under({0, -200}), "");
}

TEST_F(UiLayout, ClippingPanelsCutHitTestsAndNest) {
    auto* outer = engine.CreateGameObject("outer", rootGo);
    outer->GetTransform().SetLocalPosition({0, 100, 0});
    outer->AddComponent<UIPanel>()->SetClipRect(0, 0, 400, 200); // x -200..200, y 0..200 in UI space
    Box("wide", outer, {0, 0}, {800, 100});
    auto* inner = engine.CreateGameObject("inner", outer);
    inner->AddComponent<UIPanel>()->SetClipRect(150, 0, 200, 1000); // x 50..250, cut again by outer
    Box("innerItem", inner, {150, 50}, {300, 100}, 3);

    EXPECT_EQ(Under({-190, 100}), "wide");
    EXPECT_EQ(Under({-250, 100}), ""); // the widget is there, but clipped away
    EXPECT_EQ(Under({100, 140}), "innerItem");
    EXPECT_EQ(Under({40, 140}), "wide");       // left of the inner clip
    EXPECT_EQ(Under({240, 140}), "");          // inside inner's clip, outside outer's
    outer->GetComponent<UIPanel>()->clipping = false;
    EXPECT_EQ(Under({-250, 100}), "wide");
}

TEST_F(UiLayout, PointerOverUiCountsHitAreasAndListsButNotPlainPictures) {
    Box("button", nullptr, {-300, 0}, {100, 100});
    Box("backdrop", nullptr, {300, 0}, {300, 300}, 0, /*hit=*/false);
    auto* panel = engine.CreateGameObject("listPanel", rootGo);
    panel->GetTransform().SetLocalPosition({0, -200, 0});
    panel->AddComponent<UIPanel>()->SetClipRect(0, 0, 200, 100);
    auto* content = engine.CreateGameObject("content", panel);
    content->AddComponent<UIScrollView>();
    Box("row", content, {0, 30}, {200, 40});

    struct Case {
        Vec2 at;
        bool over;
    };
    for (const Case& c : {Case{{-300, 0}, true}, Case{{300, 0}, false}, Case{{0, -170}, true},
                          Case{{0, -230}, true}, // between rows, inside the list's viewport
                          Case{{0, -300}, false}, Case{{0, 200}, false}}) {
        EXPECT_EQ(ui->IsPointerOverUI(Px(c.at)), c.over) << c.at.x << ", " << c.at.y;
        EXPECT_EQ(UI::IsPointerOverUI(Px(c.at)), c.over);
    }
    EXPECT_EQ(UI::ObjectUnder(Px({0, -230}))->Name(), "content");

    // The gesture recognizer asks the same question for every gesture it reports.
    struct Watch : Component, GestureListener {
        std::vector<bool> over;
        void OnFingerDown(const Gesture& g) override { over.push_back(g.overUI); }
    };
    auto* watch = engine.CreateGameObject("watch")->AddComponent<Watch>();
    input->Subscribe(watch);
    Down({-300, 0});
    Up({-300, 0});
    Down({300, 0}, 1);
    Run();
    EXPECT_EQ(watch->over, (std::vector<bool>{true, false}));
}

TEST_F(UiLayout, AnchorsHoldEdgesAtTwoWindowShapes) {
    auto* topLeft = engine.CreateGameObject("topLeft", rootGo);
    auto* a = topLeft->AddComponent<UIAnchor>();
    a->side = UiAnchorSide::TopLeft;
    a->offset = {60, -40};
    auto* bottomRight = engine.CreateGameObject("bottomRight", rootGo);
    bottomRight->GetTransform().SetLocalPosition({0, 0, 5});
    bottomRight->AddComponent<UIAnchor>()->side = UiAnchorSide::BottomRight;
    // An anchored child of a moved, scaled parent still lands on its screen point.
    auto* group = engine.CreateGameObject("group", rootGo);
    group->GetTransform().SetLocalPosition({100, 100, 0});
    group->GetTransform().SetLocalScale({2, 2, 1});
    auto* top = engine.CreateGameObject("top", group);
    top->AddComponent<UIAnchor>()->side = UiAnchorSide::Top;

    auto uiPos = [&](GameObject* go) {
        Mat4 m;
        EXPECT_TRUE(UISystem::ToUi(go, m));
        return Vec2(m[3].x, m[3].y);
    };
    ui->Layout();
    ExpectNear(uiPos(topLeft), {-512 + 60, 288 - 40});
    ExpectNear(uiPos(bottomRight), {512, -288});
    EXPECT_FLOAT_EQ(bottomRight->GetTransform().LocalPosition().z, 5); // only x and y are anchored
    ExpectNear(uiPos(top), {0, 288});
    ExpectNear(Vec2(top->GetTransform().LocalPosition()), {-50, 94});

    SetScreen({768, 1024}); // a tall tablet: UI height 1365.33
    engine.Frame(1.0f / 60); // layout runs every frame, before input
    ExpectNear(uiPos(topLeft), {-512 + 60, 682.667f - 40});
    ExpectNear(uiPos(bottomRight), {512, -682.667f});
    ExpectNear(uiPos(top), {0, 682.667f});

    // A button anchored to the corner is hit at the corner of either window.
    auto* corner = Box("corner", nullptr, {0, 0}, {80, 80});
    auto* ca = corner->AddComponent<UIAnchor>();
    ca->side = UiAnchorSide::BottomRight;
    ca->offset = {-40, 40};
    engine.Frame(1.0f / 60);
    EXPECT_EQ(ui->HitTest({767, 1023}) ? ui->HitTest({767, 1023})->Name() : "", "corner");
    SetScreen({1280, 720});
    engine.Frame(1.0f / 60);
    EXPECT_EQ(ui->HitTest({1279, 719}) ? ui->HitTest({1279, 719})->Name() : "", "corner");
    EXPECT_EQ(ui->HitTest({767, 1023}), nullptr);
}
