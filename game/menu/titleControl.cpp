/*
 * Scrolls an endless landscape by moving one target object and recycling backgrounds ahead of it,
 * while two renderers drift towards the colours of the coming background. Awake finds the camera,
 * hides the backgrounds and starts the sounds. Start then checks the lists, shows a random
 * background and lines up its successor. FixedUpdate moves the target and hands over from curNum
 * to nextNum, but does nothing unless the check set ready_. The title and its voice run in a
 * separate coroutine.
 */
#include "game/menu/titleControl.hpp"

#include "engine/core/random.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/core/App.hpp"
#include "game/core/GameLanguage.hpp"

#include <cmath>
#include <string>

void titleControl::Reflect(sky::FieldList<titleControl>& f) {
    f.Field("moveSpeed", &titleControl::moveSpeed)
        .Field("colorSpeed", &titleControl::colorSpeed)
        .Field("moveTarget", &titleControl::moveTarget)
        .Field("bgList", &titleControl::bgList)
        .Field("bgFrontColor", &titleControl::bgFrontColor)
        .Field("bgBehindColor", &titleControl::bgBehindColor)
        .Field("frontRenderer", &titleControl::frontRenderer)
        .Field("behindRenderer", &titleControl::behindRenderer)
        .Field("bgInterval", &titleControl::bgInterval)
        .Field("chineseTitle", &titleControl::chineseTitle)
        .Field("englishTitle", &titleControl::englishTitle)
        .Field("deplayTime", &titleControl::deplayTime)
        .Field("curNum", &titleControl::curNum)
        .Field("nextNum", &titleControl::nextNum);
}

void titleControl::Awake() {
    mCam = sky::Camera::Main();
    if (sky::Camera* cam = mCam.Get()) {
        tx = cam->GetGameObject();
        distance = cam->GetTransform().Position().z;
    } else {
        App::LogError("titleControl: the title screen has no main camera (an object tagged MainCamera with a Camera)");
    }
    for (auto& bg : bgList)
        if (bg) bg->SetActive(false);
    if (MgrAudio* audio = App::MgrAudio()) {
        audio->Play("bgm", true, 1);
        audio->Play("Helicopterpan", true, 0.75f);
    }
}

// Later code indexes the colour and interval lists with background indices and no bounds test, so
// this check is its precondition. The lists may be longer than bgList but not shorter. The first
// fault found is the one reported, and the two renderers are optional.
bool titleControl::CheckLists() {
    const std::size_t n = bgList.size();
    std::string fault;
    if (n == 0) fault = "bgList is empty";
    else if (bgFrontColor.size() < n) fault = "bgFrontColor has " + std::to_string(bgFrontColor.size()) + " colours for " + std::to_string(n) + " backgrounds";
    else if (bgBehindColor.size() < n) fault = "bgBehindColor has " + std::to_string(bgBehindColor.size()) + " colours for " + std::to_string(n) + " backgrounds";
    else if (bgInterval.size() < n) fault = "bgInterval has " + std::to_string(bgInterval.size()) + " entries for " + std::to_string(n) + " backgrounds";
    else if (!moveTarget) fault = "moveTarget is not set";
    else if (!mCam) fault = "there is no main camera";
    else
        for (std::size_t i = 0; i < n; ++i)
            if (!bgList[i]) {
                fault = "background " + std::to_string(i) + " of bgList is missing";
                break;
            }
    if (!fault.empty()) {
        App::LogError("titleControl on '" + Go().Name() + "': " + fault + "; the landscape stands still");
        return false;
    }
    return true;
}

void titleControl::Start() {
    // Started before the check, so the title still appears when the landscape lists are faulty.
    StartRoutine(deplayTitle());
    ready_ = CheckLists();
    if (!ready_) return;
    const int a = sky::Random::Range(0, static_cast<int>(bgList.size()));
    if (frontRenderer) frontRenderer->SetColor(bgFrontColor[a]);
    if (behindRenderer) behindRenderer->SetColor(bgBehindColor[a]);

    sky::Transform& mt = moveTarget->GetTransform();
    const sky::Vec3 at = bgList[a]->GetTransform().Position();
    // The target is centred on the chosen background but keeps its own z.
    mt.SetPosition({at.x, at.y, mt.Position().z});
    bgList[a]->SetActive(true);

    const int next = Following(a);
    curNum = a;
    nextNum = next;
    // When the successor is the same background, there is nothing to line up, and placing it after
    // itself would shift it away.
    if (next != a) {
        bgList[next]->SetActive(true);
        PlaceAfter(next, a);
    }
}

void titleControl::PlaceAfter(int index, int after) {
    // The spacing belongs to the background in front: one at x 12 with an interval of 20 puts its
    // follower at 32.
    const float x = bgList[after]->GetTransform().Position().x + bgInterval[after];
    bgList[index]->GetTransform().SetPosition({x, 0, 0});
}

std::array<sky::Vec3, 4> titleControl::GetCorners(float d) const {
    std::array<sky::Vec3, 4> out{};
    sky::Camera* cam = mCam.Get();
    if (!cam) return out;
    const sky::Transform& t = cam->GetTransform();
    // Half the view height at distance d comes from half the field of view: 60 degrees at d 10
    // gives about 5.77, and an aspect of 16:9 makes the half width about 10.26.
    const float h = d * std::tan(glm::radians(cam->fieldOfView * 0.5f));
    const float w = h * cam->Aspect();
    const sky::Vec3 p = t.Position(), right = t.Right(), up = t.Up(), fwd = t.Forward();
    out[0] = p - right * w + up * h + fwd * d;
    out[1] = p + right * w + up * h + fwd * d;
    out[2] = p - right * w - up * h + fwd * d;
    out[3] = p + right * w - up * h + fwd * d;
    return out;
}

void titleControl::FixedUpdate() {
    if (!ready_ || !moveTarget) return;
    moveTarget->GetTransform().Translate({moveSpeed * sky::Time::DeltaTime(), 0, 0});

    const int count = static_cast<int>(bgList.size());
    if (count > 1 && bgList[nextNum] && bgList[curNum]) {
        const float edge = GetCorners(distance)[0].x;
        // The handover waits until the view corner has passed the next background's position.
        if (edge > bgList[nextNum]->GetTransform().Position().x) {
            // Hiding comes before showing because, with two backgrounds, the new successor can be
            // the one just hidden. curNum must also move on before the successor is looked up and
            // placed behind it.
            bgList[curNum]->SetActive(false);
            curNum = nextNum;
            nextNum = Following(curNum);
            bgList[nextNum]->SetActive(true);
            PlaceAfter(nextNum, curNum);
        }
    }

    // Each step closes a fixed share of the colour gap: a colorSpeed of 1 with a 0.02 s step
    // closes 2 percent, so the change is quick at first and then slows.
    const float k = colorSpeed * sky::Time::FixedDeltaTime();
    auto blend = [k](sky::SpriteRenderer* r, const sky::Color& goal) {
        if (!r) return;
        sky::Color c = r->GetColor();
        c.r += (goal.r - c.r) * k;
        c.g += (goal.g - c.g) * k;
        c.b += (goal.b - c.b) * k;
        c.a += (goal.a - c.a) * k;
        r->SetColor(c);
    };
    blend(frontRenderer.Get(), bgFrontColor[nextNum]);
    blend(behindRenderer.Get(), bgBehindColor[nextNum]);
}

sky::Routine titleControl::deplayTitle() {
    co_await sky::WaitSeconds{deplayTime};
    co_await sky::WaitSeconds{0.1f};
    // The language is read once, after the waits, so the voice and the title shown agree.
    const bool chinese = ShowsSimplifiedChinese();
    if (MgrAudio* audio = App::MgrAudio()) audio->Play(chinese ? "worddown" : "worddown_eng", false);
    if (chineseTitle) chineseTitle->SetActive(chinese);
    if (englishTitle) englishTitle->SetActive(!chinese);
}
