#pragma once
// What the program sets up while its application is created: the resource folders with their
// archives, the language table, the names of the characters and the list of courses; and the hooks
// through which the readers tell the user of a bad file.

#include <optional>
#include <string>
#include <vector>

namespace quillet {

class Application;

struct GameResources {
    std::vector<std::u16string> characterNames; // "character0" ... "character6"
    std::vector<std::u16string> courses;        // preview names in the scenes folder, ascending
};

// Registers "..\resources\{GUI,characters,scenes,sounds}" below the program's folder with their zip
// archives, loads "LanguageTable.txt" from the GUI folder and lists the courses.
GameResources prepareGameResources();

// What to tell the user when the resources folder or its GUI folder is not where the program looks
// for them (one message naming the folder); none when both are there.
std::optional<std::u16string> missingResourcesMessage();

// The archive layer's start and end and the language table's release, in the application's own
// order of start-up and shut-down.
void connectResourceServices(Application &application);

// What a tool or a benchmark does before initialising its application to show a game page as the
// program would: the resources and their services, and the design pixels scaled to the platform's
// screen.
GameResources prepareGameApplication(Application &application);

// Every reader's message about a bad or missing file goes to the system's modal message box.
void routeFileMessagesToMessageBox();

} // namespace quillet
