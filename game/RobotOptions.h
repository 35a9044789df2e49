#pragma once
// The robot player's options (--autoplay and its companions). The robot plays only through the inputs
// a person has; these say whether it plays and how long. They travel to every process of a run.

#include <optional>
#include <string>
#include <vector>

namespace quillet {

struct RobotOptions {
    bool enabled = false; // --autoplay
    int holes = -1;       // --autoplay-holes N: quit the game once N holes are finished; -1 for no bound
    int players = 2;      // --autoplay-players N: how many players the robot seats in the front end
    std::string course;   // --autoplay-course NAME: the course it picks; empty for the first
};

// Reads the robot's options out of the command line (other arguments are left alone); none with error
// set for a malformed one.
std::optional<RobotOptions> parseRobotOptions(const std::vector<std::string> &arguments, std::string &error);
// Whether an option is one of the robot's.
bool isRobotOption(const std::string &option);
// The arguments that give a later process the same options.
std::vector<std::string> robotArguments(const RobotOptions &options);

// The options of this run, set once at start.
const RobotOptions &robotOptions();
void setRobotOptions(const RobotOptions &options);

} // namespace quillet
