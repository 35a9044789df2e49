/*
 * Reads the robot's options from a command line, writes them back as arguments for another
 * process, and keeps one copy for this run. Parsing does not touch that copy: the caller stores
 * the result through setRobotOptions, and until then robotOptions gives the defaults, with the
 * robot off.
 */
#include "game/RobotOptions.h"

#include <charconv>

namespace quillet {

namespace {

RobotOptions gRobotOptions;

// The whole text must be one number within the bounds, so "3x" and an empty text are refused; on
// failure out keeps its old value.
bool readNumber(const std::string &text, int lo, int hi, int &out) {
    int n = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (error != std::errc() || end != text.data() + text.size() || n < lo || n > hi)
        return false;
    out = n;
    return true;
}

} // namespace

bool isRobotOption(const std::string &option) {
    return option == "--autoplay" || option == "--autoplay-holes" || option == "--autoplay-players" ||
           option == "--autoplay-course";
}

std::optional<RobotOptions> parseRobotOptions(const std::vector<std::string> &arguments, std::string &error) {
    RobotOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string &a = arguments[i];
        if (a.starts_with("ARG:"))
            break; // the launch argument runs to the end of the line
        if (a == "--autoplay") {
            options.enabled = true;
            continue;
        }
        // Options of other parts of the program are passed over without an error.
        if (!isRobotOption(a))
            continue;
        if (i + 1 >= arguments.size()) {
            error = a + " needs a value";
            return std::nullopt;
        }
        // The step past the value keeps it from being read as an option itself, even when it looks
        // like one.
        const std::string &value = arguments[++i];
        if (a == "--autoplay-course") {
            options.course = value;
        } else if (a == "--autoplay-holes" ? !readNumber(value, 0, 9, options.holes)
                                           : !readNumber(value, 1, 4, options.players)) {
            error =
                a +
                (a == "--autoplay-holes" ? " needs a number from 0 to 9" : " needs a number from 1 to 4") +
                ", not '" + value + "'";
            return std::nullopt;
        }
    }
    return options;
}

// Must stay in step with parseRobotOptions, which reads this list back: 3 players and 9 holes give
// --autoplay --autoplay-players 3 --autoplay-holes 9.
std::vector<std::string> robotArguments(const RobotOptions &options) {
    if (!options.enabled)
        return {};
    std::vector<std::string> a{"--autoplay", "--autoplay-players", std::to_string(options.players)};
    // No bound is said by leaving the option out, since the parser refuses -1 and would fail the
    // whole line.
    if (options.holes >= 0) {
        a.push_back("--autoplay-holes");
        a.push_back(std::to_string(options.holes));
    }
    if (!options.course.empty()) {
        a.push_back("--autoplay-course");
        a.push_back(options.course);
    }
    return a;
}

const RobotOptions &robotOptions() {
    return gRobotOptions;
}

void setRobotOptions(const RobotOptions &options) {
    gRobotOptions = options;
}

} // namespace quillet
