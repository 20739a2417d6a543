/*
 * Finds which object a touch lands on and keeps sending it that touch until it ends. A beginning
 * touch walks each root's tree from the top down and offers itself to candidates until one
 * accepts; that object is remembered by touch id in focus_, and the start point in starts_. Later
 * phases look both up, so a touch nobody accepted is dropped. Objects are held weakly, so focus
 * does not keep a removed object alive.
 */
#include "runtime/Input.h"

#include <cmath>

#include "runtime/Widgets.h"

namespace kelvarro {

namespace {

// Calls visit on candidates under p, topmost first, until it returns true.
bool visitHits(DisplayObject& object, Point p, const std::function<bool(DisplayObject&)>& visit) {
    // A hidden or fully transparent object hides its whole subtree from touches.
    if (!object.isVisible || object.alpha <= 0)
        return false;
    if (Group::holdsChildren(object.kind())) {
        auto& group = static_cast<Group&>(object);
        // A scroll view's children can lie outside its bounds, so a point outside the view must
        // not reach them.
        if (object.kind() == Kind::ScrollView && !object.hitTest(p))
            return false;
        for (std::size_t i = group.children().size(); i-- > 0;) {
            // Holds the child while its subtree is visited, since visit may run a touch handler
            // that removes it.
            DisplayPtr keep = group.children()[i];
            if (visitHits(*keep, p, visit))
                return true;
        }
    }
    // The object itself comes after its children, which lie on top of it.
    if (object.takesTouches() && object.hitTest(p))
        return visit(object);
    return false;
}

std::shared_ptr<DisplayObject> scrollAbove(DisplayObject& object) {
    for (Group* g = object.parent(); g; g = g->parent()) {
        if (g->kind() == Kind::ScrollView)
            return g->shared_from_this();
    }
    return nullptr;
}

}  // namespace

DisplayObject* hitTarget(DisplayObject& root, Point p) {
    DisplayObject* found = nullptr;
    visitHits(root, p, [&](DisplayObject& o) {
        found = &o;
        return true;
    });
    return found;
}

ScrollView* scrollViewOf(DisplayObject& object) {
    if (object.kind() == Kind::ScrollView)
        return static_cast<ScrollView*>(&object);
    auto above = scrollAbove(object);
    return above ? static_cast<ScrollView*>(above.get()) : nullptr;
}

void Input::dispatch(TouchEvent event) {
    if (event.phase == TouchPhase::Began) {
        // An id can be reused, so focus left from an earlier touch must not receive this one.
        focus_.erase(event.id);
        event.xStart = event.x;
        event.yStart = event.y;
        for (DisplayObject* root : roots_()) {
            bool taken = false;
            visitHits(*root, {event.x, event.y}, [&](DisplayObject& o) {
                auto keep = o.shared_from_this();
                if (!o.touch(event))
                    return false;
                Focus f;
                f.target = keep;
                if (auto scroll = scrollAbove(o))
                    f.scroll = scroll;
                // A touch taken by the scroll view itself needs no later hand-over.
                f.scrolling = keep->kind() == Kind::ScrollView;
                focus_[event.id] = f;
                taken = true;
                return true;
            });
            if (taken)
                break;
        }
        if (auto it = focus_.find(event.id); it != focus_.end())
            starts_[event.id] = {event.x, event.y};
        return;
    }
    auto it = focus_.find(event.id);
    if (it == focus_.end())
        return;
    // Later events get the start remembered here, whatever start they arrived with.
    const Point start = starts_[event.id];
    event.xStart = start.x;
    event.yStart = start.y;
    Focus& f = it->second;
    auto target = f.target.lock();
    if (!target) {
        focus_.erase(it);
        return;
    }
    // Strictly more than the slop: from x 100, a move to 105 is still a press and 105.5 slips.
    const bool slipped =
        std::abs(event.x - start.x) > kScrollSlop || std::abs(event.y - start.y) > kScrollSlop;
    if (event.phase == TouchPhase::Moved && !f.scrolling && slipped) {
        if (auto scroll = f.scroll.lock()) {
            TouchEvent cancel = event;
            cancel.phase = TouchPhase::Cancelled;
            target->touch(cancel);
            // The scroll view gets a began at the original start, then the current move below, so
            // it sees the whole distance.
            TouchEvent began = event;
            began.phase = TouchPhase::Began;
            began.x = start.x;
            began.y = start.y;
            scroll->touch(began);
            f.target = scroll;
            f.scrolling = true;
            target = scroll;
        }
    }
    const bool last = event.phase == TouchPhase::Ended || event.phase == TouchPhase::Cancelled;
    if (last) {
        // Forgotten before the handler runs, so a handler that asks holds() finds the touch over.
        focus_.erase(it);
        starts_.erase(event.id);
    }
    target->touch(event);
}

void Input::cancelAll() {
    // Taken out first, so handlers run while focus_ is already empty.
    auto held = std::move(focus_);
    focus_.clear();
    for (auto& [id, f] : held) {
        if (auto target = f.target.lock()) {
            TouchEvent e;
            e.id = id;
            e.phase = TouchPhase::Cancelled;
            e.x = e.xStart = starts_[id].x;
            e.y = e.yStart = starts_[id].y;
            target->touch(e);
        }
    }
    starts_.clear();
}

}  // namespace kelvarro
