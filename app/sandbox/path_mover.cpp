#include "app/sandbox/path_mover.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/log.hpp"
#include "engine/render/line_renderer.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/tween/spline_path.hpp"

#include <cmath>
#include <string>

namespace sky::sandbox {

namespace {
// Enough samples that the drawn route looks as smooth as the flight.
constexpr int kLineSamples = 96;
} // namespace

void PathMover::Reflect(FieldList<PathMover>& f) {
    f.Field("points", &PathMover::points)
        .Field("duration", &PathMover::duration)
        .Field("ease", &PathMover::ease)
        .Field("completionClip", &PathMover::completionClip)
        .Field("faceTravel", &PathMover::faceTravel)
        .Field("pathLine", &PathMover::pathLine);
}

bool PathMover::Check() {
    const std::string who = "PathMover on \"" + Go().Path() + "\": ";
    if (points.size() < 2) {
        Log::Error(who + "\"points\" has " + std::to_string(points.size()) +
                   " point(s); a path needs at least two, so the object stays where it is");
        return false;
    }
    for (std::size_t i = 0; i < points.size(); ++i)
        if (!IsFinite(points[i])) {
            Log::Error(who + "point " + std::to_string(i) + " of \"points\" is not a finite position");
            return false;
        }
    if (!std::isfinite(duration) || duration <= 0) {
        Log::Error(who + "\"duration\" must be a number of seconds above 0, got " + std::to_string(duration));
        return false;
    }
    if (!completionClip.Empty() && !GetComponent<AudioSource>())
        // Still flies; only the sound at each trip's end is missing.
        Log::Error(who + "\"completionClip\" is set but the object has no AudioSource to play it through");
    return true;
}

void PathMover::Start() {
    started_ = true;
    valid_ = Check();
    if (!valid_) return;
    if (LineRenderer* line = pathLine.Get()) {
        SplinePath curve(points);
        line->useWorldSpace = true;
        line->positions.clear();
        for (int i = 0; i <= kLineSamples; ++i) line->positions.push_back(curve.At(static_cast<float>(i) / kLineSamples));
    }
    SetOff();
}

void PathMover::OnEnable() {
    // The first trip waits for Start, once every object of the scene is awake.
    if (started_ && valid_ && !trip_.IsActive()) SetOff();
}

void PathMover::OnDisable() { trip_.Kill(); }

void PathMover::SetOff() {
    lastX_ = points.front().x;
    Ref<PathMover> self(this);
    trip_ = Tween::MovePath(GetGameObject(), points, duration).SetEase(ease).OnComplete([self] {
        // The component may be gone while its object (and so the tween) lives on.
        if (PathMover* m = self.Get()) m->Arrived();
    });
}

void PathMover::Arrived() {
    ++completions_;
    if (!completionClip.Empty())
        if (AudioSource* audio = GetComponent<AudioSource>()) audio->PlayOneShot(completionClip.path);
    if (IsActiveAndEnabled()) SetOff();
}

void PathMover::Update() {
    if (!faceTravel) return;
    const float x = GetTransform().Position().x;
    // A small dead band, so a path straight up or down does not make the sprite flicker.
    constexpr float kTurn = 1e-3f;
    if (std::fabs(x - lastX_) > kTurn) {
        if (auto* sprite = GetComponent<SpriteRenderer>()) sprite->flipX = x < lastX_;
        lastX_ = x;
    }
}

} // namespace sky::sandbox
