#pragma once
// The display tree: every object has a place in its parent group, a scale, a
// rotation about its anchor point, an opacity and a visibility. Groups own
// their children; later children are drawn over earlier ones. Drawing reads
// the tree and never changes it.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Geometry.h"

namespace kelvarro {

class Group;
class Painter;

enum class TouchPhase { Began, Moved, Ended, Cancelled };
std::string_view phaseName(TouchPhase phase);  // "began", "moved", "ended", "cancelled"

class DisplayObject;
struct TouchEvent {
    int id = 0;  // one per finger; the mouse is 0
    TouchPhase phase = TouchPhase::Began;
    double x = 0, y = 0;            // content units
    double xStart = 0, yStart = 0;  // where the touch began
    DisplayObject* target = nullptr;
    std::string_view phaseName() const { return kelvarro::phaseName(phase); }
};

enum class Kind { Group, Image, Rect, Line, Text, Sprite, Button, ScrollView, Indicator };

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
  public:
    using TouchListener = std::function<bool(const TouchEvent&)>;

    explicit DisplayObject(Kind kind) : kind_(kind) {}
    virtual ~DisplayObject() = default;
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    Kind kind() const { return kind_; }

    double x = 0, y = 0;
    double xScale = 1, yScale = 1;
    double rotation = 0;  // degrees, clockwise on screen
    double alpha = 1;
    bool isVisible = true;
    double anchorX = 0.5, anchorY = 0.5;  // fractions of width and height; groups ignore them
    // Corner offsets in the object's own units, x1 y1 .. x4 y4 for the corners
    // top-left, bottom-left, bottom-right, top-right.
    std::array<double, 8> corners{};
    std::string id;

    Group* parent() const { return parent_; }
    void removeSelf();

    virtual double width() const { return 0; }
    virtual double height() const { return 0; }

    void setScale(double sx, double sy) { xScale = sx, yScale = sy; }
    void setPosition(double px, double py) { x = px, y = py; }

    // Parent space from the object's own space (anchor applied).
    Affine localTransform() const;
    // Content space from the object's own space.
    Affine worldTransform() const;
    // Visible on screen: this and every parent visible.
    bool effectivelyVisible() const;
    // Position of the given fraction of the object's box in content space.
    Point contentPoint(double fx = 0.5, double fy = 0.5) const;

    // Touches: objects with a listener (and buttons, scroll views) take part in hit tests.
    void setTouchListener(TouchListener listener) { touchListener_ = std::move(listener); }
    virtual bool takesTouches() const { return static_cast<bool>(touchListener_); }
    virtual bool hitTest(Point content) const;
    virtual bool touch(const TouchEvent& event);

    // Per-frame animation (sprites, indicators); changes only this object.
    virtual void advance(double /*nowMs*/) {}
    virtual void draw(Painter& painter, const Affine& world, double alpha) const;

  protected:
    friend class Group;
    Group* parent_ = nullptr;
    TouchListener touchListener_;

  private:
    Kind kind_;
};

using DisplayPtr = std::shared_ptr<DisplayObject>;

class Group : public DisplayObject {
  public:
    Group() : DisplayObject(Kind::Group) {}
    ~Group() override;
    // Groups and their kinds (scroll views) hold children.
    static bool holdsChildren(Kind kind) { return kind == Kind::Group || kind == Kind::ScrollView; }

    // Adds child as the topmost child (it leaves its former parent).
    void insert(DisplayPtr child);
    void insert(std::size_t index, DisplayPtr child);
    bool remove(DisplayObject* child);
    void clear();

    template <class T, class... Args>
    std::shared_ptr<T> add(Args&&... args) {
        auto object = std::make_shared<T>(std::forward<Args>(args)...);
        insert(object);
        return object;
    }

    const std::vector<DisplayPtr>& children() const { return children_; }
    std::size_t numChildren() const { return children_.size(); }

    void draw(Painter& painter, const Affine& world, double alpha) const override;

  protected:
    explicit Group(Kind kind) : DisplayObject(kind) {}

  private:
    std::vector<DisplayPtr> children_;
};

using GroupPtr = std::shared_ptr<Group>;

// Calls fn on every object under root (root included), parents before children.
void forEachObject(DisplayObject& root, const std::function<void(DisplayObject&)>& fn);
// Advances every sprite and indicator under root.
void advanceTree(DisplayObject& root, double nowMs);

}  // namespace kelvarro
