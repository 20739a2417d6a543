/*
 * Places, hit-tests and paints a tree in which groups hold shared pointers to their children and
 * each child keeps a raw pointer back to its group. Placement is worked out by walking up those
 * back pointers, while drawing walks down and carries transform and opacity along, so no result is
 * cached. Inserting, removing, clearing and destroying a group keep the child list and the back
 * pointers in step. The shapes at the end turn themselves into quads for the painter.
 */
#include "runtime/DisplayObject.h"

#include <algorithm>

#include "runtime/Painter.h"
#include "runtime/Shapes.h"

namespace kelvarro {

std::string_view phaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began:
            return "began";
        case TouchPhase::Moved:
            return "moved";
        case TouchPhase::Ended:
            return "ended";
        case TouchPhase::Cancelled:
            return "cancelled";
    }
    return "";
}

// The parent's list may hold the last shared pointer, so this object can be gone when the call
// returns; use no member after it.
void DisplayObject::removeSelf() {
    if (parent_)
        parent_->remove(this);
}

Affine DisplayObject::localTransform() const {
    // A point passes through these from right to left: anchor shift, scale, rotation, translation.
    // A 100 x 50 object at (200, 100) with scale 2 and centred anchor takes its corner (0, 0) to
    // (-50, -25), then (-100, -50), then (100, 50).
    Affine t =
        Affine::translate(x, y).then(Affine::rotateDegrees(rotation)).then(Affine::scale(xScale, yScale));
    if (!Group::holdsChildren(kind_))
        t = t.then(Affine::translate(-anchorX * width(), -anchorY * height()));
    return t;
}

Affine DisplayObject::worldTransform() const {
    Affine t = localTransform();
    for (const Group* p = parent_; p; p = p->parent_)
        t = p->localTransform().then(t);
    return t;
}

bool DisplayObject::effectivelyVisible() const {
    for (const DisplayObject* o = this; o; o = o->parent_) {
        if (!o->isVisible || o->alpha <= 0)
            return false;
    }
    return true;
}

Point DisplayObject::contentPoint(double fx, double fy) const {
    return worldTransform().apply({fx * width(), fy * height()});
}

// Taking the point back into the object's own space lets a plain box test cover rotation and
// scale; the edges count as inside.
bool DisplayObject::hitTest(Point content) const {
    const Point local = worldTransform().invert(content);
    return local.x >= 0 && local.y >= 0 && local.x <= width() && local.y <= height();
}

bool DisplayObject::touch(const TouchEvent& event) {
    return touchListener_ ? touchListener_(event) : false;
}

void DisplayObject::draw(Painter&, const Affine&, double) const {}

// Children may outlive the group through other shared pointers, so their back pointers must not be
// left dangling.
Group::~Group() {
    for (auto& child : children_)
        child->parent_ = nullptr;
}

void Group::insert(DisplayPtr child) {
    insert(children_.size(), std::move(child));
}

void Group::insert(std::size_t index, DisplayPtr child) {
    if (!child || child.get() == this)
        return;
    DisplayPtr keep = child;  // survives leaving the former parent
    if (keep->parent_)
        keep->parent_->remove(keep.get());
    keep->parent_ = this;
    // The index counts positions after the child has left its old place: inserting A at 2 in [A,
    // B, C] first gives [B, C], then [B, C, A]. The clamp also serves the append overload, whose
    // index is one too high when the child was already here.
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(keep));
}

bool Group::remove(DisplayObject* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const DisplayPtr& c) { return c.get() == child; });
    if (it == children_.end())
        return false;
    DisplayPtr keep = *it;  // freed after the vector is consistent again
    keep->parent_ = nullptr;
    children_.erase(it);
    return true;
}

void Group::clear() {
    std::vector<DisplayPtr> old;
    // The group is already empty when the children are released, so a destructor that looks at it
    // finds no half-cleared list.
    old.swap(children_);
    for (auto& child : old)
        child->parent_ = nullptr;
}

// Both world and parentAlpha already include this group's own values; a child at 0.5 in a group at
// 0.5 is drawn at 0.25.
void Group::draw(Painter& painter, const Affine& world, double parentAlpha) const {
    for (const auto& child : children_) {
        if (!child->isVisible || child->alpha <= 0)
            continue;
        child->draw(painter, world.then(child->localTransform()), parentAlpha * child->alpha);
    }
}

void forEachObject(DisplayObject& root, const std::function<void(DisplayObject&)>& fn) {
    fn(root);
    if (!Group::holdsChildren(root.kind()))
        return;
    auto& group = static_cast<Group&>(root);
    for (std::size_t i = 0; i < group.children().size(); ++i) {
        // fn may change the tree, so the child is held here and the size is read again on each
        // turn.
        DisplayPtr keep = group.children()[i];
        forEachObject(*keep, fn);
    }
}

static void advanceRec(DisplayObject& object, double nowMs) {
    object.advance(nowMs);
    if (!Group::holdsChildren(object.kind()))
        return;
    auto& group = static_cast<Group&>(object);
    for (std::size_t i = 0; i < group.children().size(); ++i) {
        DisplayObject* child = group.children()[i].get();
        // Other kinds are passed over without copying their shared pointer. A new animated kind
        // must be added here, or its advance is not called below the root.
        if (Group::holdsChildren(child->kind()) || child->kind() == Kind::Sprite ||
            child->kind() == Kind::Indicator) {
            DisplayPtr keep = group.children()[i];
            advanceRec(*keep, nowMs);
        }
    }
}

void advanceTree(DisplayObject& root, double nowMs) {
    advanceRec(root, nowMs);
}

// --- shapes -------------------------------------------------------------------

void drawBox(Painter& painter, const Affine& world, double w, double h, const std::array<double, 8>& c,
             const Texture* texture, const PixelRect& source, const Color& color) {
    // The offsets are added before the transform, so a distorted corner scales and rotates with
    // the object.
    const Point corners[4] = {world.apply({0 + c[0], 0 + c[1]}), world.apply({0 + c[2], h + c[3]}),
                              world.apply({w + c[4], h + c[5]}), world.apply({w + c[6], 0 + c[7]})};
    painter.quad(texture, source, corners, color);
}

Image::Image(TexturePtr texture) : DisplayObject(Kind::Image) {
    setTexture(std::move(texture));
}

Image::Image(TexturePtr texture, PixelRect source)
    : DisplayObject(Kind::Image), texture_(std::move(texture)), source_(source) {
    const double density = texture_ ? texture_->density : 1;
    // The source is in texture pixels: 200 pixels at density 2 give a width of 100 units.
    width_ = source.w / density;
    height_ = source.h / density;
}

void Image::setTexture(TexturePtr texture) {
    texture_ = std::move(texture);
    source_ =
        texture_ ? PixelRect{0, 0, double(texture_->pixelWidth), double(texture_->pixelHeight)} : PixelRect{};
    width_ = texture_ ? texture_->logicalWidth() : 0;
    height_ = texture_ ? texture_->logicalHeight() : 0;
}

void Image::draw(Painter& painter, const Affine& world, double a) const {
    if (!texture_)
        return;
    drawBox(painter, world, width_, height_, corners, texture_.get(), source_, Color{1, 1, 1, a});
}

void Rect::draw(Painter& painter, const Affine& world, double a) const {
    drawBox(painter, world, w_, h_, corners, nullptr, {}, Color{fill.r, fill.g, fill.b, fill.a * a});
}

Line::Line(std::vector<Point> pts, Color strokeColor, double width)
    : DisplayObject(Kind::Line), points(std::move(pts)), stroke(strokeColor), strokeWidth(width) {
    // With a zero anchor localTransform shifts nothing, so the points are offsets from the line's
    // own position.
    anchorX = anchorY = 0;
}

void Line::draw(Painter& painter, const Affine& world, double a) const {
    const Color color{stroke.r, stroke.g, stroke.b, stroke.a * a};
    const double half = strokeWidth / 2;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        // Each segment is a quad in content space, so the stroke keeps its width under scaling.
        const Point p = world.apply(points[i]);
        const Point q = world.apply(points[i + 1]);
        const double dx = q.x - p.x, dy = q.y - p.y;
        const double len = std::sqrt(dx * dx + dy * dy);
        // Two equal points give no direction, and dividing by their distance would put NaN into
        // the corners.
        if (len <= 0)
            continue;
        // Extend each segment by half the width so joints close.
        const double ux = dx / len * half, uy = dy / len * half;
        const double nx = -uy, ny = ux;
        // For width 4 from (0, 0) to (10, 0), u is (2, 0) and n is (0, 2), so the quad spans
        // -2..12 by -2..2.
        const Point corners[4] = {{p.x - ux + nx, p.y - uy + ny},
                                  {p.x - ux - nx, p.y - uy - ny},
                                  {q.x + ux - nx, q.y + uy - ny},
                                  {q.x + ux + nx, q.y + uy + ny}};
        painter.quad(nullptr, {}, corners, color);
    }
}

}  // namespace kelvarro
