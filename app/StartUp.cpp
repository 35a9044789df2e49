/*
 * Turns the command line into plain values that the caller acts on. decideStartUp finds the launch
 * argument, classifies it and parses the details its form needs; describeStartUp then puts that
 * decision into one line of text. Apart from that path, the sound setting is read from the
 * settings file and the options are sorted into help and unknown ones.
 */
#include "app/StartUp.h"

#include "framework/PropertyTable.h"
#include "platform/files.h"

namespace quillet {

namespace {

// Only a count of 1 takes the singular, so an empty list reads "0 players".
std::u16string players(size_t count) {
    return writeInteger(static_cast<int64_t>(count)) + (count == 1 ? u" player" : u" players");
}

} // namespace

// Fields that the chosen form does not use keep their defaults, so look at page and form before
// reading them.
StartUpDecision decideStartUp(std::u16string_view commandLine) {
    StartUpDecision decision;
    decision.argument = findLaunchArgument(commandLine);
    decision.form = classifyLaunchArgument(decision.argument);
    switch (decision.form) {
    case LaunchForm::NewHole:
        decision.newHole = parseNewHoleArgument(decision.argument);
        if (decision.newHole.isPlayable()) {
            decision.page = StartPage::NewHole;
        } else {
            // The form stays NewHole and newHole keeps the rejected values here, so only page
            // tells that no hole is to be opened.
            decision.page = StartPage::TemplatePage;
            decision.templateName = u"intro.properties";
        }
        break;
    case LaunchForm::Slot:
        decision.page = StartPage::SavedGame;
        decision.slotKey = parseSlotKey(decision.argument);
        break;
    case LaunchForm::Results:
        // Results share their page kind with ordinary templates; form is what tells the two apart
        // later.
        decision.page = StartPage::TemplatePage;
        decision.templateName = u"congratulations.properties";
        decision.results = parseResultsArgument(decision.argument);
        break;
    case LaunchForm::Template:
        decision.page = StartPage::TemplatePage;
        // The name is taken as written, so "intro" gives "intro.properties"; whether such a
        // template exists is not checked here.
        decision.templateName = decision.argument + u".properties";
        break;
    }
    return decision;
}

// Switches on page rather than form, so a new-hole argument that fell back to the intro is
// described as a template, not as a hole.
std::u16string describeStartUp(const StartUpDecision &decision) {
    switch (decision.page) {
    case StartPage::NewHole:
        return u"new hole " + writeInteger(decision.newHole.hole) + u" on course " + decision.newHole.course +
               u", " + players(decision.newHole.players.size());
    case StartPage::SavedGame:
        return u"saved game " + decision.slotKey;
    case StartPage::TemplatePage:
        break;
    }
    if (decision.form == LaunchForm::Results)
        return u"results of course " + decision.results.course + u", " +
               players(decision.results.ranking.size()) + u", template " + decision.templateName;
    return u"opening template " + decision.templateName;
}

bool soundEnabled(PropertyTable &settings) {
    // Here 0 means on and 1 means off, the reverse of a usual flag.
    return settings.getInt(u"soundEffect", u"selected", 1) == 0;
}

// The table is local, so each call loads the file again and sees its current contents.
bool readSoundSetting(std::u16string_view folder) {
    PropertyTable settings;
    if (!settings.load(folder, kSettingsFile))
        return false;
    return soundEnabled(settings);
}

CommandLineOptions parseCommandLineOptions(const std::vector<std::u16string> &arguments) {
    CommandLineOptions options;
    for (const std::u16string &argument : arguments) {
        // Help has to be tested before the "--" prefix, or "--help" would be listed as unknown.
        // Words without that prefix are passed over: "--autoplay-holes 3" adds only
        // "--autoplay-holes", which main then recognises as a robot option and does not report.
        if (argument == u"--help" || argument == u"-h")
            options.help = true;
        else if (argument.starts_with(u"--"))
            options.unknown.push_back(argument);
    }
    return options;
}

// main prints the platform's own usage right after this text. The exit codes repeat what
// runProgram returns, so change both together.
std::string helpText() {
    return "usage: quillet [options] [ARG:launch-argument]\n"
           "\n"
           "Starts the game on the page the launch argument names:\n"
           "  ARG:cover, ARG:intro, ...             a front-end page (the template NAME.properties)\n"
           "  ARG:course=NAME,hole=N,...            a hole of a round\n"
           "  ARG:slotN                             the game saved in slot N (0 to 7)\n"
           "  ARG:round:results,...                 the results of a finished round\n"
           "Without an argument the cover page opens.\n"
           "\n"
           "Everything after ARG: is the launch argument, so options go before it.\n"
           "\n"
           "options:\n"
           "  -h, --help                            show this text\n"
           "  --autoplay                            a robot plays every player, through the inputs a\n"
           "                                        person has (repeatable with --seed)\n"
           "  --autoplay-holes N                    the robot quits the game once N holes are finished\n"
           "  --autoplay-players N                  players the robot seats in the front end (1 to 4)\n"
           "  --autoplay-course NAME                the course the robot picks (default: the first)\n"
           "\n"
           "exit codes: 0 when the run went well; 1 when the platform could not start, or a file that\n"
           "the options asked for (a screenshot, the sound) could not be written; 2 for wrong options or\n"
           "a script that is not a regular file of at most 16 MiB; 3 when the game's resources are\n"
           "missing; 128 + N when signal N ended the run (130 for Ctrl-C, 143 for SIGTERM). A page switch\n"
           "starts the program again: the first process waits for the last page and returns its code\n"
           "\n";
}

} // namespace quillet
