/*
 * Works out where the board lies on the content area and holds the advertiser table with its
 * lookup. A screen size is first reduced to the part of the content area it shows, and the board
 * scales follow from that part.
 */
#include "core/GlobalVariable.h"

#include <algorithm>

namespace kelvarro::GlobalVariable {

BoardSpace boardSpaceForVisible(double visibleWidth, double visibleHeight) {
    BoardSpace space;
    space.xCenter = contentWidth / 2;
    space.yCenter = contentHeight / 2;
    space.xScale = visibleWidth / boardBackgroundWidth;
    space.yScale = visibleHeight / boardBackgroundHeight;
    // The smaller scale suits what must keep its proportions and still fit both ways.
    space.mScale = std::min(space.xScale, space.yScale);
    return space;
}

BoardSpace boardSpaceForScreen(double screenWidth, double screenHeight) {
    // A size of zero would make the divisions below meaningless, so the default layout stands in,
    // which equals that of a 16:9 screen.
    if (screenWidth <= 0 || screenHeight <= 0)
        return BoardSpace{};
    // Uniform scale that fills the screen; one axis overflows and is cropped.
    const double scale = std::max(screenWidth / contentWidth, screenHeight / contentHeight);
    // Dividing by the scale turns screen units into content units. For 1920 x 1080 the scale is
    // max(4, 3.375) = 4, the visible part is 480 x 270, and both board scales come out at 0.75.
    return boardSpaceForVisible(screenWidth / scale, screenHeight / scale);
}

namespace {
// The country spans in the table point into these arrays without copying, so the arrays must live
// as long as the table does.
constexpr std::string_view kEnglishSpeaking[] = {"US", "UNITED STATES", "CA", "CANADA",
                                                 "NZ", "NEW ZEALAND",   "AU", "AUSTRALIA"};
constexpr std::string_view kEnglishSpeakingAndNorthSea[] = {"US", "UNITED STATES", "CA", "CANADA",
                                                            "NZ", "NEW ZEALAND",   "AU", "AUSTRALIA",
                                                            "DE", "GERMANY",       "NL", "NETHERLANDS"};
constexpr std::string_view kUnitedStatesAndAustralia[] = {"US", "UNITED STATES", "AU", "AUSTRALIA"};
constexpr std::string_view kUnitedStates[] = {"US", "UNITED STATES"};
}  // namespace

// Entries are filled by position: after the countries come show, showInterstital and percent. The
// two flags are both bool, so swapping them would still compile.
const std::array<Advertiser, 5> advertising{{
    {"houseOfFunNew",
     {"assets/advertising/houseOfFunMenuIcon.png", "houseOfFunNew.menuIcon", 50000},
     {"assets/advertising/houseOfFunFullPage.jpg", "houseOfFunNew.fullPage"},
     kEnglishSpeaking,
     false,
     false,
     30},
    {"slotomania",
     {"assets/advertising/slotomaniaMenuIcon.png", "slotomania.menuIcon", 50000},
     {"assets/advertising/slotomaniaFullPage.jpg", "slotomania.fullPage"},
     kEnglishSpeakingAndNorthSea,
     false,
     false,
     50},
    {"caesarsSlots",
     {"assets/advertising/caesarsSlotsMenuIcon.png", "caesarsSlots.menuIcon", 50000},
     {"assets/advertising/caesarsSlotsFullPage.jpg", "caesarsSlots.fullPage"},
     kEnglishSpeaking,
     false,
     false,
     40},
    {"slotsBonanza",
     {"assets/advertising/slotsBonanzaMenuIcon.png", "slotsBonanza.menuIcon", 50000},
     {"assets/advertising/slotsBonanzaFullPage.jpg", "slotsBonanza.fullPage"},
     kUnitedStatesAndAustralia,
     false,
     false,
     30},
    // Its full page is the one of slotomania, picture and link alike.
    {"oldVegas",
     {"assets/advertising/oldVegasMenuIcon.png", "oldVegas.menuIcon", 50000},
     {"assets/advertising/slotomaniaFullPage.jpg", "slotomania.fullPage"},
     kUnitedStates,
     false,
     false,
     20},
}};

// The match is exact, case included. The pointer leads into the constant table, so it stays valid
// and must not be freed; an unknown id gives nullptr.
const Advertiser* findAdvertiser(std::string_view id) {
    for (const Advertiser& advertiser : advertising) {
        if (advertiser.id == id)
            return &advertiser;
    }
    return nullptr;
}

}  // namespace kelvarro::GlobalVariable
