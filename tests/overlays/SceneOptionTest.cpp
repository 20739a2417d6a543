// The options panel: the sound switch saved at once, the rating link that
// ends the review prompts, the two mail links and the way back; and mail
// links that arrive whole whatever their parts hold.
#include <gtest/gtest.h>

#include <map>

#include "core/GameLinks.h"
#include "lobby/LobbyFixture.h"

namespace kelvarro {
namespace {

using test::LobbyWorld;

// Turns each %XX into the byte it names, so %20 becomes a space, and copies the rest, a plus sign
// included. A percent sign with fewer than two characters after it is kept as it is; two that do
// not start a hexadecimal number make std::stoi throw.
std::string percentDecode(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// A mailto: link read the way a mail program reads it.
struct MailParts {
    std::string to;
    std::map<std::string, std::string> fields;
};
// Splits the raw link at the first question mark, then at ampersands and equals signs, and decodes
// the pieces afterwards; decoding first would turn an encoded ampersand into a separator. The link
// must begin with mailto:, which is skipped unchecked. With no question mark the fields stay
// empty, and a repeated name keeps its last value.
MailParts readMailLink(const std::string& link) {
    MailParts parts;
    const std::string rest = link.substr(std::string("mailto:").size());
    const std::size_t query = rest.find('?');
    parts.to = percentDecode(rest.substr(0, query));
    // Without a question mark this wraps round to 0, and the loop's first condition keeps it from
    // being used.
    std::size_t at = query + 1;
    while (query != std::string::npos && at <= rest.size()) {
        const std::size_t end = std::min(rest.find('&', at), rest.size());
        const std::string field = rest.substr(at, end - at);
        const std::size_t eq = field.find('=');
        parts.fields[field.substr(0, eq)] = percentDecode(field.substr(eq + 1));
        at = end + 1;
    }
    return parts;
}

TEST(SceneOption, TheSwitchShowsTheSettingAndEachPressFlipsAndSavesIt) {
    for (const bool soundOn : {false, true}) {
        SCOPED_TRACE(soundOn ? "sound on" : "sound off");
        LobbyWorld w({.adjust = [soundOn](GameSettings& s) { s.soundOn = soundOn; }});
        w.tap("Option");
        w.wait(300);
        const char* shown = soundOn ? "SoundOn" : "SoundOff";
        const char* other = soundOn ? "SoundOff" : "SoundOn";
        EXPECT_EQ(w.app->scenes().overlay()->state()["soundShown"], shown);
        EXPECT_FALSE(w.object(other)->isVisible);
        w.tap(shown);
        // The live setting and the saved one are read apart, before Back is tapped, so saving has
        // to happen at the press itself.
        EXPECT_EQ(gameSettings.soundOn.get(), !soundOn);
        EXPECT_EQ(w.saved().soundOn.get(), !soundOn);
        EXPECT_EQ(w.app->scenes().overlay()->state()["soundShown"], other);
        w.tap("Back");
        w.wait(300);
        EXPECT_EQ(w.overlay(), "");
        EXPECT_EQ(gameSettings.soundOn.get(), !soundOn);  // no cancel
    }
}

// The speaker at the sound row follows the setting, whether the switch is tapped or M pressed.
TEST(SceneOption, TheSpeakerShowsMutedWhileSoundIsOff) {
    LobbyWorld w({.adjust = [](GameSettings& s) { s.soundOn = true; }});
    w.tap("Option");
    w.wait(300);
    const auto speaker = [&w] { return w.app->scenes().overlay()->state()["speaker"]; };
    EXPECT_EQ(speaker(), "on");
    w.command("key M");
    EXPECT_FALSE(gameSettings.soundOn.get());
    EXPECT_EQ(speaker(), "muted");
    // M has turned the sound off, which is why the button to tap now is SoundOff.
    w.tap("SoundOff");
    EXPECT_EQ(speaker(), "on");
}

TEST(SceneOption, RateOpensTheStorePageEndsTheReviewsAndStaysOpen) {
    LobbyWorld w;
    w.tap("Option");
    w.tap("Rate");
    EXPECT_FALSE(gameSettings.showReview.get());
    EXPECT_FALSE(w.saved().showReview.get());
    EXPECT_EQ(w.urls().back(), GameLinks::rateURL());
    w.wait(300);
    EXPECT_EQ(w.overlay(), "SceneOption");
}

TEST(SceneOption, TheMailLinksCarryTheirSubjectsAndBodiesWhole) {
    LobbyWorld w;
    w.tap("Option");
    w.tap("MailFriend");
    w.tap("MailUs");
    ASSERT_GE(w.urls().size(), 2u);
    // MailFriend was tapped first, so its link is the last but one; the size check above keeps the
    // index from wrapping below zero.
    const MailParts friendMail = readMailLink(w.urls()[w.urls().size() - 2]);
    EXPECT_EQ(friendMail.to, GameLinks::contactAddress());
    EXPECT_EQ(friendMail.fields.at("subject"), "Play Kelvarro now!");
    EXPECT_EQ(friendMail.fields.at("body"), "Play Kelvarro now! " + std::string(GameLinks::rateURL()));
    EXPECT_EQ(w.urls().back(),
              "mailto:" + std::string(GameLinks::contactAddress()) +
                  "?subject=Join%20Kelvarro%20Mailing%20List&body=Please%20add%20me%20to%20the%20"
                  "mailing%20list.");
}

TEST(SceneOption, AMailLinkKeepsAmpersandsHashesAndQuestionMarksInsideItsParts) {
    // The special characters matter if left bare: the ampersand would start a third field, ref,
    // and the hash would cut the link off as a fragment, hence the checks for two fields and no
    // bare hash.
    const std::string body = "Play now! https://store.example/app?id=1&ref=mail#top 100% free";
    const std::string link = GameLinks::mailLink("a+b@maker.example", "Q&A #1?", body);
    EXPECT_EQ(link.find('#'), std::string::npos);
    EXPECT_EQ(link.find(' '), std::string::npos);
    const MailParts parts = readMailLink(link);
    EXPECT_EQ(parts.to, "a+b@maker.example");
    EXPECT_EQ(parts.fields.size(), 2u);
    EXPECT_EQ(parts.fields.at("subject"), "Q&A #1?");
    EXPECT_EQ(parts.fields.at("body"), body);
}

}  // namespace
}  // namespace kelvarro
