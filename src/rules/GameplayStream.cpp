/*
 * Keeps the random generator's state in the settings as text and restores it from there. Reading
 * is all or nothing: the generator is touched only after four words have parsed and at least one
 * is not zero, so on false it goes on with the state it had.
 */
#include <charconv>
#include <string>

#include "rules/RuleContext.h"

namespace kelvarro {

// Each word is written as a JSON string: JSON numbers stop short of 64 bits.
void keepGameplayStream(GameSettings& settings, const Rng& rng) {
    // State words 5, 6, 7 and 8 become ["5","6","7","8"].
    std::string text = "[";
    bool first = true;
    for (std::uint64_t word : rng.state()) {
        if (!first)
            text.push_back(',');
        first = false;
        text.push_back('"');
        text.append(std::to_string(word));
        text.push_back('"');
    }
    text.push_back(']');
    setExtraMember(settings, kGameplayStream, text);
}

bool takeUpGameplayStream(const GameSettings& settings, Rng& rng) {
    const auto text = extraMember(settings, kGameplayStream);
    if (!text)
        return false;
    std::array<std::uint64_t, 4> state{};
    std::size_t at = 0;
    for (std::uint64_t& word : state) {
        // The search starts just past the previous word's closing quote, so the next quote found
        // opens a word.
        at = text->find('"', at);
        if (at == std::string::npos)
            return false;
        const char* first = text->data() + at + 1;
        const char* last = text->data() + text->size();
        const auto [end, ec] = std::from_chars(first, last, word);
        // Refuses a word with no digits, one too large for 64 bits, and one such as "12x" where
        // the digits do not end at a quote. The test against last comes before end is read.
        if (ec != std::errc() || end == last || *end != '"')
            return false;
        at = static_cast<std::size_t>(end - text->data()) + 1;
    }
    if (state == std::array<std::uint64_t, 4>{})
        return false;  // a stream of zeros stays zero
    rng.setState(state);
    return true;
}

}  // namespace kelvarro
