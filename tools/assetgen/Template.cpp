/*
 * Expands text templates with numbers worked out from a set of named variables. expandTemplate
 * walks the text from one repeat block to the next, passes the plain stretches to substitute and
 * calls itself for each copy of a block's body. substitute evaluates every ${...} through
 * evalExpr, which runs a Parser over the expression, and writes the result with formatNumber.
 * Variables are passed down by const reference and copied once per block, so a loop counter is
 * visible only inside its own block.
 */
#include "Template.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <regex>
#include <stdexcept>
#include <vector>

#include "Raster.h"

namespace kelvarro::assetgen {

namespace {

// Kept apart from other errors so that substitute can answer a missing variable with the fallback,
// while a syntax error or a division by zero still stops the run even when a fallback is given.
struct UnknownVariable : AssetError {
    using AssetError::AssetError;
};

// A recursive descent parser with one method per precedence level: sum calls product, product
// calls unary, unary calls primary, and primary returns to sum for parentheses and arguments. In
// 2+3*4, sum takes 2 and then asks product for the rest, which yields 12, so the result is 14. It
// keeps references to the text and the variables, so both must outlive it.
class Parser {
  public:
    Parser(const std::string& text, const Vars& vars) : text_(text), vars_(vars) {}

    double parse() {
        const double v = sum();
        skipSpace();
        // The levels stop at the first character they cannot use. Without this check "2 3" would
        // quietly evaluate to 2.
        if (pos_ != text_.size()) {
            fail("unexpected '" + text_.substr(pos_, 1) + "'");
        }
        return v;
    }

  private:
    [[noreturn]] void fail(const std::string& why) const {
        throw AssetError("expression \"" + text_ + "\": " + why);
    }
    void skipSpace() {
        // The cast matters because isspace is undefined for negative values, which a plain char
        // can hold for bytes outside ASCII.
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) {
            ++pos_;
        }
    }
    bool eat(char c) {
        skipSpace();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    // Looping instead of recursing on the right keeps the operators left-associative: 10-4-3 is
    // (10-4)-3 = 3.
    double sum() {
        double v = product();
        for (;;) {
            if (eat('+')) {
                v += product();
            } else if (eat('-')) {
                v -= product();
            } else {
                return v;
            }
        }
    }
    double product() {
        double v = unary();
        for (;;) {
            if (eat('*')) {
                v *= unary();
            } else if (eat('/')) {
                const double d = unary();
                if (d == 0) {
                    fail("division by zero");
                }
                v /= d;
            } else if (eat('%')) {
                const double d = unary();
                if (d == 0) {
                    fail("modulo by zero");
                }
                // A floored modulo whose result takes the sign of the divisor: -1 % 4 is -1 - 4 *
                // floor(-0.25) = 3. Angles and phases therefore wrap evenly below zero, which fmod
                // would not do.
                v = v - d * std::floor(v / d);
            } else {
                return v;
            }
        }
    }
    double unary() {
        if (eat('-')) {
            return -unary();
        }
        if (eat('+')) {
            return unary();
        }
        return primary();
    }
    double primary() {
        skipSpace();
        if (eat('(')) {
            const double v = sum();
            if (!eat(')')) {
                fail("missing ')'");
            }
            return v;
        }
        if (pos_ < text_.size() &&
            (std::isdigit(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '.')) {
            // stod reads the longest number it can and reports its length, so 1e3 is taken whole
            // as 1000. Signs never reach this point at the start of a number, because unary has
            // already consumed them.
            size_t used = 0;
            const double v = std::stod(text_.substr(pos_), &used);
            pos_ += used;
            return v;
        }
        std::string name;
        while (pos_ < text_.size() &&
               (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_')) {
            name += text_[pos_++];
        }
        if (name.empty()) {
            fail("expected a value");
        }
        // The parenthesis is tested before any lookup, so function names and variable names do not
        // clash. Likewise pi is matched before the variables, so a variable of that name is not
        // seen.
        if (eat('(')) {
            std::vector<double> args;
            if (!eat(')')) {
                do {
                    args.push_back(sum());
                } while (eat(','));
                if (!eat(')')) {
                    fail("missing ')' after the arguments of " + name);
                }
            }
            return call(name, args);
        }
        if (name == "pi") {
            return std::numbers::pi;
        }
        const auto found = vars_.find(name);
        if (found == vars_.end()) {
            throw UnknownVariable("expression \"" + text_ + "\": unknown variable " + name);
        }
        return found->second;
    }
    double call(const std::string& name, const std::vector<double>& a) {
        // Each branch of call must check the count before it indexes the arguments, since the
        // parser accepts any number of them, including none.
        auto need = [&](size_t n) {
            if (a.size() != n) {
                fail(name + " takes " + std::to_string(n) + " arguments");
            }
        };
        constexpr double toRad = std::numbers::pi / 180.0;
        if (name == "sin") {
            need(1);
            return std::sin(a[0] * toRad);
        }
        if (name == "cos") {
            need(1);
            return std::cos(a[0] * toRad);
        }
        if (name == "abs") {
            need(1);
            return std::abs(a[0]);
        }
        if (name == "sqrt") {
            need(1);
            // Negative input counts as zero, so a value that rounding has pushed just below zero
            // does not turn into NaN.
            return std::sqrt(std::max(0.0, a[0]));
        }
        if (name == "floor") {
            need(1);
            return std::floor(a[0]);
        }
        if (name == "min") {
            need(2);
            return std::min(a[0], a[1]);
        }
        if (name == "max") {
            need(2);
            return std::max(a[0], a[1]);
        }
        if (name == "pow") {
            need(2);
            return std::pow(a[0], a[1]);
        }
        if (name == "clamp") {
            need(3);
            return std::clamp(a[0], a[1], a[2]);
        }
        if (name == "mix") {
            need(3);
            // The third argument is not limited to 0..1: mix(10, 20, 0.25) is 12.5 and mix(10, 20,
            // 2) is 30.
            return a[0] + (a[1] - a[0]) * a[2];
        }
        if (name == "pulse") {
            need(3);
            // The end is excluded so that neighbouring pulses never overlap: at t = 0.5, pulse(t,
            // 0, 0.5) is 0 and pulse(t, 0.5, 1) is 1.
            return a[0] >= a[1] && a[0] < a[2] ? 1.0 : 0.0;
        }
        if (name == "rnd") {
            need(1);
            // The argument is rounded to thousandths first, so 1.2 becomes 1200 and tiny
            // floating-point differences usually do not change the result. The mixing is done in
            // unsigned 64-bit arithmetic, where overflow wraps by definition, so the same argument
            // gives the same value on every run.
            uint64_t x = static_cast<uint64_t>(static_cast<int64_t>(std::llround(a[0] * 1000.0))) +
                         0x9E3779B97F4A7C15ull;
            x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
            x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
            x ^= x >> 31;
            // The top 53 bits fit a double exactly, so dividing by 2^53 cannot round up to 1.
            return static_cast<double>(x >> 11) / static_cast<double>(1ull << 53);
        }
        fail("unknown function " + name);
    }

    const std::string& text_;
    const Vars& vars_;
    size_t pos_ = 0;
};

std::string substitute(const std::string& text, const Vars& vars) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    for (;;) {
        const size_t start = text.find("${", pos);
        if (start == std::string::npos) {
            out.append(text, pos, std::string::npos);
            return out;
        }
        // The first } ends the expression, so neither an expression nor its fallback can contain
        // one.
        const size_t end = text.find('}', start);
        if (end == std::string::npos) {
            throw AssetError("unterminated ${ in template");
        }
        out.append(text, pos, start - pos);
        std::string expr = text.substr(start + 2, end - start - 2);
        std::string fallback;
        // Only the first bar splits. The fallback is copied as plain text and is not evaluated, so
        // it need not be a number, and ${x|} gives nothing when x is missing.
        const size_t bar = expr.find('|');
        if (bar != std::string::npos) {
            fallback = expr.substr(bar + 1);
            expr.resize(bar);
        }
        try {
            out += formatNumber(evalExpr(expr, vars));
        } catch (const UnknownVariable&) {
            if (bar == std::string::npos) {
                throw;
            }
            out += fallback;
        }
        pos = end + 1;
    }
}

// Finds the <!--end--> that closes a repeat opened just before `from`, skipping nested blocks.
size_t findBlockEnd(const std::string& text, size_t from) {
    // The depth starts at 1 because the caller has already passed the opening header. Each nested
    // header raises it, and the end mark that brings it to 0 is the one wanted.
    int depth = 1;
    size_t pos = from;
    for (;;) {
        const size_t open = text.find("<!--repeat ", pos);
        const size_t close = text.find("<!--end-->", pos);
        if (close == std::string::npos) {
            throw AssetError("<!--repeat--> without <!--end-->");
        }
        if (open != std::string::npos && open < close) {
            ++depth;
            pos = open + 1;
            continue;
        }
        if (--depth == 0) {
            return close;
        }
        pos = close + 1;
    }
}

}  // namespace

std::string formatNumber(double value) {
    // Values that would print as zero are set to a true zero first; otherwise -0.00001 would come
    // out as "-0".
    if (std::abs(value) < 5e-5) {
        value = 0;
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.4f", value);
    std::string s = buffer;
    // Trimming stops at the decimal point, so zeros of the whole part survive: 2.5000 becomes 2.5,
    // and 100.0000 becomes "100." and then 100.
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') {
        s.pop_back();
    }
    return s;
}

double evalExpr(const std::string& expr, const Vars& vars) {
    return Parser(expr, vars).parse();
}

std::string expandTemplate(const std::string& text, const Vars& vars) {
    static const std::regex header(R"(<!--repeat\s+([A-Za-z_][A-Za-z0-9_]*)\s+(.+?)\s*-->)");
    std::string out;
    size_t pos = 0;
    for (;;) {
        const size_t start = text.find("<!--repeat ", pos);
        if (start == std::string::npos) {
            out += substitute(text.substr(pos), vars);
            return out;
        }
        out += substitute(text.substr(pos, start - pos), vars);
        std::smatch m;
        // The match results point into this string, so it has to stay alive until the name and
        // count have been read from them below.
        const std::string rest = text.substr(start);
        // match_continuous ties the match to the start of the text. Without it a malformed header
        // would be skipped and a later, well-formed one used in its place.
        if (!std::regex_search(rest, m, header, std::regex_constants::match_continuous)) {
            throw AssetError("malformed <!--repeat name count--> header");
        }
        const size_t bodyStart = start + m.length(0);
        const size_t bodyEnd = findBlockEnd(text, bodyStart);
        const std::string body = text.substr(bodyStart, bodyEnd - bodyStart);
        // The count is an expression over the outer variables, rounded to the nearest whole
        // number. Zero or a negative count leaves the block out.
        const int count = static_cast<int>(std::lround(evalExpr(m[2].str(), vars)));
        // The copy keeps the counter from leaking into the text after the block. A nested block
        // that reuses the name hides the outer counter only within itself.
        Vars inner = vars;
        for (int j = 0; j < count; ++j) {
            inner[m[1].str()] = j;
            // The body is passed on unexpanded, so a nested header can use this counter: an inner
            // count of j+1 gives one copy, then two, then three.
            out += expandTemplate(body, inner);
        }
        pos = bodyEnd + std::string("<!--end-->").size();
    }
}

}  // namespace kelvarro::assetgen
