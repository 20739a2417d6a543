#pragma once
// The display builders: pictures, texts, buttons, sprites, rectangles and
// lines made from one declarative property record and placed on the 640 x 360
// board space. Board point (x, y) lands at (xCenter + x * xScale,
// yCenter + y * yScale) in the parent group. The builders keep no state.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/GlobalVariable.h"
#include "core/Log.h"
#include "runtime/DisplayObject.h"
#include "runtime/Shapes.h"
#include "runtime/Sprite.h"
#include "runtime/Text.h"
#include "runtime/Widgets.h"

namespace kelvarro {

class ImageStore;
class Fonts;
struct Services;

// A picture path, a list of them, or per button a pair (at rest, pressed).
using FileChoice = std::variant<std::monostate, std::string, std::vector<std::string>,
                                std::vector<std::array<std::string, 2>>>;
// A point, a list of points, or a matrix of points (columns of rows).
using LocationChoice =
    std::variant<std::monostate, Point, std::vector<Point>, std::vector<std::vector<Point>>>;

struct ScalePair {
    double x = 1, y = 1;
};

// The box a text is laid out in, anchored as the text is: a text that would
// spill out of it is drawn smaller until it fits. Board units; 0 leaves that
// side open. A uniform box is scaled by mScale on both sides, as the frames
// drawn round such texts are; otherwise by xScale and yScale.
struct TextBox {
    double width = 0, height = 0;
    bool uniform = false;
};

struct Props {
    FileChoice file;
    LocationChoice location;
    ScalePair scale;
    std::string align;
    bool useRelativeLocation = false;
    std::optional<double> angle;
    std::optional<bool> isVisible;
    std::optional<double> alpha;
    std::string string;
    std::string font;
    double fontSize = 12;
    Color color{1, 1, 1, 1};
    double width = 0, height = 0;
    int numFrames = 0;
    double time = 0;
    int loop = 0;
    std::optional<int> initialFrame;
    std::vector<SpriteSequence> sequence;
    std::optional<std::string> id;
    std::vector<std::string> name;
    std::vector<Button::Handler> event;
    TextBox box;
    // A sheet whose picture is loaded when it is first shown: built with no picture.
    bool onDemand = false;
    // A picture mostly transparent (a bar on a screen-sized sheet): only the part
    // that holds its visible pixels is loaded, placed where it lies in the whole.
    bool visiblePart = false;
};

using ImagePtr = std::shared_ptr<Image>;
using SpritePtr = std::shared_ptr<Sprite>;
template <class T>
using Matrix = std::vector<std::vector<T>>;

class UtilityImage {
  public:
    UtilityImage(ImageStore& images, Fonts& fonts, const GlobalVariable::BoardSpace& board)
        : images_(images), fonts_(fonts), board_(board) {}
    explicit UtilityImage(Services& services);

    // Sets the anchor by keyword; unknown words (and the missing corners) centre it.
    static void alignObject(DisplayObject& object, std::string_view keyword);
    // The position in the parent group of a board point.
    Point place(Point board, bool relative = false) const;

    ImagePtr createImage(Group& parent, const Props& props);
    std::vector<ImagePtr> createImageArray(Group& parent, const Props& props);
    Matrix<ImagePtr> createImageMatrix(Group& parent, const Props& props);
    std::vector<ImagePtr> createImageMulti(Group& parent, const Props& props);
    std::map<std::string, ImagePtr> createImageMultiByName(Group& parent, const Props& props);
    std::shared_ptr<Rect> createRect(Group& parent, const Props& props);
    // A sheet of one colour the size of the board's background, at the board's centre.
    std::shared_ptr<Rect> createBoardSheet(Group& parent, Color color);
    std::shared_ptr<Text> createText(Group& parent, const Props& props);
    Text& updateText(Text& text, const Props& props);
    // The box of a text in content units, width and height.
    Point boxSize(const TextBox& box) const;
    std::map<std::string, std::shared_ptr<Button>> newGeneralButtonArray(Group& parent, const Props& props);
    SpritePtr createSprite(Group& parent, const Props& props);
    std::vector<SpritePtr> createSpriteArray(Group& parent, const Props& props);
    Matrix<SpritePtr> createSpriteMatrix(Group& parent, const Props& props);
    std::shared_ptr<Line> createLine(Group& parent, const Props& props);

    const GlobalVariable::BoardSpace& board() const { return board_; }

  private:
    struct PictureFields {
        bool relative = false, visibility = true, alpha = true;
    };
    ImagePtr picture(Group& parent, const std::string& file, const Props& props, Point at,
                     PictureFields fields);
    SpritePtr sprite(Group& parent, const SpriteSheetPtr& sheet, const Props& props, Point at, bool sequences,
                     bool visibility);
    SpriteSheetPtr sheet(const Props& props);

    ImageStore& images_;
    Fonts& fonts_;
    GlobalVariable::BoardSpace board_;
};

// The handler of a game button: the id and " pressed" go to the log on
// touch-down; on release the action runs, after the id and " released" unless
// the button logs no release. A cancelled touch does nothing.
Button::Handler releaseHandler(const Log& log, std::string id, std::function<void()> action,
                               bool logRelease = true);

// A button of a row that newGeneralButtonArray builds: its id, its pictures
// at rest and pressed, and its place (board units).
struct ButtonFace {
    const char* name;
    const char* image;
    const char* pressed;
    Point at;
};
// Adds the button to the row's record, with its handler.
void addButton(Props& row, const ButtonFace& face, Button::Handler handler);

// The property record's pieces, read leniently: a wrong shape gives nothing.
std::string fileOf(const Props& props);
std::vector<std::string> filesOf(const Props& props);
std::optional<Point> pointOf(const Props& props);
std::vector<Point> pointsOf(const Props& props);
Matrix<Point> matrixOf(const Props& props);

}  // namespace kelvarro
