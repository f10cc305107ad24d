#pragma once
// ArrowMove: the tip arrow. While the nearest waiting dinosaur is off screen, an arrow at the edge of
// the screen points at it; it fades out when that dinosaur comes into view. The helicopter, the
// dinosaurs and the end zone can take it over (isControl) and show or hide it through the event
// "arrowControl" with one boolean on `Events`.
//
// The component sits on the helicopter; its pictures are UI objects of the scene: the picture tagged
// "arrowTip" on the canvas named "Canvas", its first child (kept upright) and that child's first
// child (which fades with it).
#include "engine/core/engine.hpp"
#include "game/core/Dispatcher.hpp"

class helicopterMove;

enum class ImgShowType { Ellipse = 0, Rect = 1 };
SKY_ENUM(ImgShowType, {"Ellipse", 0}, {"Rect", 1})

class ArrowMove : public sky::Component {
public:
    /// The arrow's owner (the helicopter).
    sky::Ref<sky::GameObject> self;
    /// The canvas that gives the track its size (the object named "Canvas").
    sky::Ref<sky::GameObject> rectCanvas;
    /// The arrow picture (tag "arrowTip") and its inner picture (first child).
    sky::Ref<sky::GameObject> _img, _imgChild;
    ImgShowType show_type = ImgShowType::Rect;
    ZUVEventSystem::Dispatcher Events;
    /// Faded out by the visibility rule.
    bool isHide = false;
    /// Held by someone else: the visibility rule is off.
    bool isControl = false;
    /// Inset of the arrow's track from the canvas edge, canvas units.
    float Offset = 110;
    sky::Ref<helicopterMove> mhelicopter;
    /// The dinosaur pointed at.
    sky::Ref<sky::GameObject> obj;
    /// How fast the arrow slides along the edge (fraction per second).
    float lerpSpeed = 4;
    /// Half width, half height and negative half height of the track (recomputed on the first frame).
    float a = 300, b = 200, b2 = -200;
    /// Angle from straight up to the dinosaur, anticlockwise, degrees.
    float direction = 0;
    /// Follow the nearest waiting dinosaur.
    bool isSetObject = true;

    static void Reflect(sky::FieldList<ArrowMove>& f);

    void setTargetObject(bool setObject) { isSetObject = setObject; }
    /// The point of the track (canvas units, origin at its centre) for a direction in degrees from
    /// straight up, anticlockwise; `left` mirrors it to the left half.
    sky::Vec2 TrackPoint(float directionDegrees, bool targetBelow, bool left) const;
    /// Sets the alpha of the arrow picture, its inner picture and that picture's first child now.
    void SetAlphaNow(float alpha);

    /// Subscribes to "arrowControl" and finds the pictures and the canvas.
    void Awake() override;
    void Start() override;
    void LateUpdate() override;

private:
    void FadeTo(float alpha);
    sky::Vec2 CanvasSize() const;
};
