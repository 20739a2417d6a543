/*
 * Builds display objects from Props records and puts them into a parent group. The helpers at the
 * top read the variant fields of a record, giving an empty or default result when it holds another
 * kind of value. Pictures all go through picture() and sprites through sprite(), so the public
 * methods differ in how they walk files and points and in which optional fields they honour.
 * Locations are in board units, and place() turns them into display coordinates with the board's
 * centre and scales. Each method returns what it made, so the caller can change it later.
 */
#include "display/UtilityImage.h"

#include "runtime/Fonts.h"
#include "runtime/Graphics.h"
#include "runtime/ImageStore.h"
#include "runtime/Services.h"

namespace kelvarro {

UtilityImage::UtilityImage(Services& services)
    : UtilityImage(services.graphics.images(), services.graphics.fonts(), services.board) {}

// The handler keeps a reference to the log, which must outlive the button. The action runs when
// the touch ends, whether or not the release is logged, and must not be empty, as calling an empty
// std::function throws.
Button::Handler releaseHandler(const Log& log, std::string id, std::function<void()> action,
                               bool logRelease) {
    return [&log, id = std::move(id), action = std::move(action), logRelease](const TouchEvent& e) {
        if (e.phase == TouchPhase::Began)
            log.line(id + " pressed");
        if (e.phase != TouchPhase::Ended)
            return;
        if (logRelease)
            log.line(id + " released");
        action();
    };
}

// Location, file, name and event are parallel lists that newGeneralButtonArray reads by index.
// Build a row through this function alone: a location or file of another kind is replaced by an
// empty list, while names and events already there stay and would no longer line up.
void addButton(Props& row, const ButtonFace& face, Button::Handler handler) {
    if (!std::holds_alternative<std::vector<Point>>(row.location))
        row.location = std::vector<Point>{};
    if (!std::holds_alternative<std::vector<std::array<std::string, 2>>>(row.file))
        row.file = std::vector<std::array<std::string, 2>>{};
    std::get<std::vector<Point>>(row.location).push_back(face.at);
    std::get<std::vector<std::array<std::string, 2>>>(row.file).push_back({face.image, face.pressed});
    row.name.emplace_back(face.name);
    row.event.push_back(std::move(handler));
}

std::string fileOf(const Props& p) {
    if (auto s = std::get_if<std::string>(&p.file))
        return *s;
    if (auto v = std::get_if<std::vector<std::string>>(&p.file); v && !v->empty())
        return v->front();
    return {};
}

std::vector<std::string> filesOf(const Props& p) {
    if (auto v = std::get_if<std::vector<std::string>>(&p.file))
        return *v;
    if (auto s = std::get_if<std::string>(&p.file))
        return {*s};
    return {};
}

// A list of points gives nothing here, even a list of one. The callers then use a default Point.
std::optional<Point> pointOf(const Props& p) {
    if (auto pt = std::get_if<Point>(&p.location))
        return *pt;
    return std::nullopt;
}

std::vector<Point> pointsOf(const Props& p) {
    if (auto v = std::get_if<std::vector<Point>>(&p.location))
        return *v;
    if (auto pt = std::get_if<Point>(&p.location))
        return {*pt};
    return {};
}

Matrix<Point> matrixOf(const Props& p) {
    if (auto m = std::get_if<Matrix<Point>>(&p.location))
        return *m;
    return {};
}

void UtilityImage::alignObject(DisplayObject& o, std::string_view k) {
    // Anchors are fractions of the object's size, with 0 at the left or top and 1 at the right or
    // bottom. A name not listed below, "center" among them, keeps the middle.
    double ax = 0.5, ay = 0.5;
    if (k == "left" || k == "centerleft" || k == "leftcenter") {
        ax = 0, ay = 0.5;
    } else if (k == "right" || k == "centerright" || k == "rightcenter") {
        ax = 1, ay = 0.5;
    } else if (k == "topleft" || k == "lefttop") {
        ax = 0, ay = 0;
    } else if (k == "centertop" || k == "topcenter") {
        ax = 0.5, ay = 0;
    } else if (k == "bottomcenter" || k == "centerbottom") {
        ax = 0.5, ay = 1;
    }
    o.anchorX = ax;
    o.anchorY = ay;
}

// With xCenter 480 and xScale 1.5, an x of 80 lands at 480 + 120 = 600. A relative point leaves
// the centre out and gives 120, an offset from the parent's own origin.
Point UtilityImage::place(Point b, bool relative) const {
    if (relative)
        return {b.x * board_.xScale, b.y * board_.yScale};
    return {board_.xCenter + b.x * board_.xScale, board_.yCenter + b.y * board_.yScale};
}

// The flags in f say whether this caller honours the record's relative location, visibility and
// alpha. createImage and createImageMatrix honour all three.
ImagePtr UtilityImage::picture(Group& parent, const std::string& file, const Props& p, Point at,
                               PictureFields f) {
    const ImageStore::Part part = p.visiblePart ? images_.loadVisiblePart(file) : ImageStore::Part{};
    auto image = std::make_shared<Image>(p.visiblePart ? part.texture : images_.load(file));
    image->setScale(p.scale.x, p.scale.y);
    parent.insert(image);
    alignObject(*image, p.align);
    // Needs the anchors alignObject has just set. For a picture 100 wide whose visible part starts
    // at 20 and is 50 wide, the anchor 0.5 becomes (50 - 20) / 50 = 0.6, the same spot measured
    // within the part. Anchors may therefore fall outside 0 to 1.
    if (p.visiblePart && part.texture) {
        // The anchor stays on the point of the whole picture it names.
        image->anchorX = (image->anchorX * part.wholeWidth - part.x) / part.texture->pixelWidth;
        image->anchorY = (image->anchorY * part.wholeHeight - part.y) / part.texture->pixelHeight;
    }
    const Point pos = place(at, f.relative && p.useRelativeLocation);
    image->setPosition(pos.x, pos.y);
    if (p.angle)
        image->rotation = *p.angle;
    if (f.visibility && p.isVisible)
        image->isVisible = *p.isVisible;
    if (f.alpha && p.alpha)
        image->alpha = *p.alpha;
    return image;
}

ImagePtr UtilityImage::createImage(Group& parent, const Props& p) {
    return picture(parent, fileOf(p), p, pointOf(p).value_or(Point{}), {true, true, true});
}

// Repeats one picture at each point; a single Point counts as a list of one.
std::vector<ImagePtr> UtilityImage::createImageArray(Group& parent, const Props& p) {
    std::vector<ImagePtr> out;
    const std::string file = fileOf(p);
    for (const Point& at : pointsOf(p))
        out.push_back(picture(parent, file, p, at, {false, true, true}));
    return out;
}

Matrix<ImagePtr> UtilityImage::createImageMatrix(Group& parent, const Props& p) {
    Matrix<ImagePtr> out;
    const std::string file = fileOf(p);
    for (const auto& column : matrixOf(p)) {
        // An empty column still adds an empty list, so the result has the same indexes as the
        // location matrix.
        auto& row = out.emplace_back();
        for (const Point& at : column)
            row.push_back(picture(parent, file, p, at, {true, true, true}));
    }
    return out;
}

// Stacks one picture per file at the same point.
std::vector<ImagePtr> UtilityImage::createImageMulti(Group& parent, const Props& p) {
    std::vector<ImagePtr> out;
    const Point at = pointOf(p).value_or(Point{});
    for (const auto& file : filesOf(p))
        out.push_back(picture(parent, file, p, at, {false, true, true}));
    return out;
}

std::map<std::string, ImagePtr> UtilityImage::createImageMultiByName(Group& parent, const Props& p) {
    std::map<std::string, ImagePtr> out;
    const Point at = pointOf(p).value_or(Point{});
    const auto files = filesOf(p);
    // Stops at the shorter of the two lists. If a name occurs twice, the map holds the later
    // picture.
    for (std::size_t i = 0; i < p.name.size() && i < files.size(); ++i) {
        out[p.name[i]] = picture(parent, files[i], p, at, {false, true, false});
    }
    return out;
}

// Reads the angle but not the record's isVisible, alpha or useRelativeLocation, so setting those
// has no effect on a rectangle.
std::shared_ptr<Rect> UtilityImage::createRect(Group& parent, const Props& p) {
    auto rect = std::make_shared<Rect>(p.width, p.height, p.color);
    rect->id = p.id.value_or(" ");
    rect->setScale(p.scale.x, p.scale.y);
    parent.insert(rect);
    const Point pos = place(pointOf(p).value_or(Point{}));
    rect->setPosition(pos.x, pos.y);
    alignObject(*rect, p.align);
    if (p.angle)
        rect->rotation = *p.angle;
    return rect;
}

std::shared_ptr<Rect> UtilityImage::createBoardSheet(Group& parent, Color color) {
    Props sheet;
    sheet.width = GlobalVariable::boardBackgroundWidth;
    sheet.height = GlobalVariable::boardBackgroundHeight;
    sheet.scale = {board_.xScale, board_.yScale};
    sheet.color = color;
    return createRect(parent, sheet);
}

std::shared_ptr<Text> UtilityImage::createText(Group& parent, const Props& p) {
    auto text = std::make_shared<Text>(fonts_, p.string, p.font, p.fontSize, p.color);
    parent.insert(text);
    // Placing and fitting are left to updateText, so a new text and a refreshed one are laid out
    // alike. Visibility is set here alone, and a refresh doesn't show a text the scene has hidden.
    updateText(*text, p);
    if (p.isVisible)
        text->isVisible = *p.isVisible;
    return text;
}

// A uniform box grows by mScale both ways; any other follows the board's two scales. With xScale 2
// and yScale 1.5, a 110 x 26 box becomes 220 x 39.
Point UtilityImage::boxSize(const TextBox& box) const {
    const double sx = box.uniform ? board_.mScale : board_.xScale;
    const double sy = box.uniform ? board_.mScale : board_.yScale;
    return {box.width * sx, box.height * sy};
}

// Rewrites box, string, font, size, colour, anchor and position from the record, so pass a
// complete one and not just the field that changed.
Text& UtilityImage::updateText(Text& text, const Props& p) {
    const Point box = boxSize(p.box);
    text.setFitBox(box.x, box.y);
    text.set(p.string, p.font, p.fontSize);
    text.color = p.color;
    alignObject(text, p.align);
    const Point pos = place(pointOf(p).value_or(Point{}));
    text.setPosition(pos.x, pos.y);
    return text;
}

std::map<std::string, std::shared_ptr<Button>> UtilityImage::newGeneralButtonArray(Group& parent,
                                                                                   const Props& p) {
    std::map<std::string, std::shared_ptr<Button>> out;
    const auto points = pointsOf(p);
    const auto* pairs = std::get_if<std::vector<std::array<std::string, 2>>>(&p.file);
    for (std::size_t i = 0; i < points.size(); ++i) {
        // The first point without a name or a picture pair ends the row, and later points get no
        // button. A missing event is allowed and gives the button an empty handler.
        if (i >= p.name.size() || !pairs || i >= pairs->size())
            break;
        auto button =
            std::make_shared<Button>(p.name[i], images_.load((*pairs)[i][0]), images_.load((*pairs)[i][1]),
                                     i < p.event.size() ? p.event[i] : Button::Handler{});
        button->setScale(p.scale.x, p.scale.y);
        // Buttons are anchored at their middle whatever the record's align says.
        alignObject(*button, "center");
        const Point pos = place(points[i]);
        button->setPosition(pos.x, pos.y);
        if (p.isVisible)
            button->isVisible = *p.isVisible;
        parent.insert(button);
        out[p.name[i]] = button;
    }
    return out;
}

// On demand, the sheet is made without a texture, from the frame size and count in the record
// alone.
SpriteSheetPtr UtilityImage::sheet(const Props& p) {
    return makeSpriteSheet(p.onDemand ? nullptr : images_.load(fileOf(p)), p.width, p.height, p.numFrames);
}

SpritePtr UtilityImage::sprite(Group& parent, const SpriteSheetPtr& sheet, const Props& p, Point at,
                               bool sequences, bool visibility) {
    std::vector<SpriteSequence> seqs;
    // The record's own sequences are used only when the caller asks for them, as
    // createSpriteMatrix does. Otherwise a single sequence named "seq" is made from the sheet's
    // frame count and the record's time and loop.
    if (sequences && !p.sequence.empty()) {
        seqs = p.sequence;
    } else {
        seqs.push_back({"seq", 1, sheet->numFrames, {}, p.time, p.loop});
    }
    auto s = std::make_shared<Sprite>(sheet, std::move(seqs));
    parent.insert(s);
    alignObject(*s, p.align);
    s->setScale(p.scale.x, p.scale.y);
    const Point pos = place(at, p.useRelativeLocation);
    s->setPosition(pos.x, pos.y);
    if (p.angle)
        s->rotation = *p.angle;
    if (p.alpha)
        s->alpha = *p.alpha;
    if (p.initialFrame)
        s->setFrame(*p.initialFrame);
    if (visibility && p.isVisible)
        s->isVisible = *p.isVisible;
    return s;
}

SpritePtr UtilityImage::createSprite(Group& parent, const Props& p) {
    return sprite(parent, sheet(p), p, pointOf(p).value_or(Point{}), false, true);
}

std::vector<SpritePtr> UtilityImage::createSpriteArray(Group& parent, const Props& p) {
    std::vector<SpritePtr> out;
    // One sheet serves all the sprites, so the picture is loaded once however many points there
    // are.
    const auto shared = sheet(p);
    for (const Point& at : pointsOf(p))
        out.push_back(sprite(parent, shared, p, at, false, false));
    return out;
}

Matrix<SpritePtr> UtilityImage::createSpriteMatrix(Group& parent, const Props& p) {
    Matrix<SpritePtr> out;
    const auto shared = sheet(p);
    for (const auto& column : matrixOf(p)) {
        auto& row = out.emplace_back();
        for (const Point& at : column)
            row.push_back(sprite(parent, shared, p, at, true, false));
    }
    return out;
}

// The points are turned into display coordinates before the line is made, but p.width is passed on
// unscaled, so the stroke doesn't grow with the board.
std::shared_ptr<Line> UtilityImage::createLine(Group& parent, const Props& p) {
    std::vector<Point> points;
    for (const Point& at : pointsOf(p))
        points.push_back(place(at, p.useRelativeLocation));
    auto line = std::make_shared<Line>(std::move(points), p.color, p.width);
    if (p.isVisible)
        line->isVisible = *p.isVisible;
    if (p.alpha)
        line->alpha = *p.alpha;
    parent.insert(line);
    return line;
}

}  // namespace kelvarro
