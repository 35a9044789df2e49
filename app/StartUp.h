#pragma once
// What the program does at start: which page the launch argument opens, whether sound is on, and the
// options of the command line. The entry point acts on these values.

#include "app/LaunchArgument.h"
#include "resources/ResourceFiles.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

class PropertyTable;

enum class StartPage {
    NewHole,      // GameCanvas, a hole of a round
    SavedGame,    // GameCanvas, restored from a slot
    TemplatePage, // GamePage with a template (front-end pages and the results page)
};

struct StartUpDecision {
    LaunchForm form = LaunchForm::Template;
    StartPage page = StartPage::TemplatePage;
    std::u16string argument;
    std::u16string templateName; // for TemplatePage: "cover.properties", "congratulations.properties"
    std::u16string slotKey;      // for SavedGame: "slot3"
    NewHoleArgument newHole;     // for NewHole
    ResultsArgument results;     // for Results
};

// The page a launch argument opens. A new-hole argument the program would never write (no course, a
// hole outside 1 to 9, no player, a player without name or scores) opens the intro page instead.
StartUpDecision decideStartUp(std::u16string_view commandLine);

// One line for people: "opening template cover.properties", "new hole 3 on course dune_links,
// 2 players", "saved game slot3", "results of course dune_links, 2 players".
std::u16string describeStartUp(const StartUpDecision &decision);

// The settings file and the one value read from it at start.
inline constexpr std::u16string_view kSettingsFile = u"gsetting.properties";
// Sound is on only when "selected" of "soundEffect" reads 0.
bool soundEnabled(PropertyTable &settings);
// Loads the settings from folder; sound is off when the file cannot be read.
bool readSoundSetting(std::u16string_view folder);

struct CommandLineOptions {
    bool help = false;
    std::vector<std::u16string> unknown; // options starting with "--" that the program does not know
};
CommandLineOptions parseCommandLineOptions(const std::vector<std::u16string> &arguments);
std::string helpText();

} // namespace quillet
