/*
 * Prepares the resource folders, language table and name lists, and plugs the matching services
 * into the application. prepareGameApplication does the whole set-up by running
 * prepareGameResources, then connectResourceServices, then adding the screen scale. The services
 * are stored as callbacks and do their work when they are called, not here.
 * missingResourcesMessage only looks at folders, so it does not depend on the rest.
 */
#include "app/GameResources.h"

#include "app/StartUp.h"
#include "devices/SoundResource.h"
#include "framework/Application.h"
#include "framework/LanguageTable.h"
#include "image/ImageServices.h"
#include "platform/files.h"
#include "platform/windows.h"
#include "resources/ResourceFiles.h"
#include "resources/UserMessages.h"
#include "scene/ScreenScale.h"

namespace quillet {

namespace {

struct ResourceFolder {
    std::u16string_view folder;
    std::u16string_view archive;
};

// The GUI entry must stay first: missingResourcesMessage takes it by index 0.
constexpr ResourceFolder kResourceFolders[] = {
    {u"..\\resources\\GUI", u"GUI.zip"},
    {u"..\\resources\\characters", u"characters.zip"},
    {u"..\\resources\\scenes", u"scenes.zip"},
    {u"..\\resources\\sounds", u"sounds.zip"},
};

void showInMessageBox(std::u16string_view text, std::u16string_view caption) {
    platform::messageBox(std::u16string(text), std::u16string(caption), platform::MessageBoxButtons::Ok);
}

} // namespace

std::optional<std::u16string> missingResourcesMessage() {
    const std::u16string program = programFolder();
    const std::u16string advice = u"\nBuild the game with ./play.sh, or reinstall it.";
    // The GUI folder holds every page, the language table and the message box: without it nothing
    // can be shown. A missing folder of models or sounds still lets the pages tell what is missing.
    for (const std::u16string_view folder :
         {std::u16string_view(u"..\\resources"), kResourceFolders[0].folder}) {
        // The parent folder is tested before the GUI folder, so when both are absent the message
        // names the parent. Collapsing the ".." first gives the user a direct path to read.
        const std::u16string path = collapseParentFolders(joinPath(program, folder));
        if (!platform::isFolder(path))
            return u"The game's resources are missing: there is no folder " +
                   platform::fromUtf8(platform::hostPath(path)) + u"." + advice;
    }
    return std::nullopt;
}

GameResources prepareGameResources() {
    const std::u16string program = programFolder();
    for (const ResourceFolder &resource : kResourceFolders)
        addArchive(resource.archive, joinPath(program, resource.folder)); // a missing archive is fine

    // The language table is loaded after the loop above, so its folder's archive is already
    // registered by then.
    const std::u16string gui = guiFolder(program);
    loadLanguageTable(gui, u"LanguageTable.txt");

    GameResources resources;
    // Adding i to the character '0' works for single digits only: 3 gives "character3", but 10
    // would not give "character10".
    for (int i = 0; i < 7; ++i)
        resources.characterNames.push_back(u"character" + std::u16string(1, static_cast<char16_t>(u'0' + i)));
    // The course previews lie in the scenes folder, seen from the GUI folder.
    listFiles(collapseParentFolders(gui + u"..\\scenes\\*.jpg"), resources.courses, true);
    return resources;
}

void connectResourceServices(Application &application) {
    application.services.prepareExtractionFolder = [] { prepareExtractionFolder(); };
    application.services.closeArchives = [] { closeArchives(); };
    application.services.releaseLanguageTable = [] { releaseLanguageTable(); };
}

void routeFileMessagesToMessageBox() {
    // The icon is dropped, so messages of every kind look alike and offer just OK.
    setUserMessageHook([](std::u16string_view text, std::u16string_view caption, MessageIcon) {
        showInMessageBox(text, caption);
    });
}

GameResources prepareGameApplication(Application &application) {
    GameResources resources = prepareGameResources();
    connectResourceServices(application);
    // The screen size is read when the service runs, so the scale is not yet set when this
    // function returns.
    application.services.computeScreenScale = [] {
        setScreenScale(ScreenScale::forScreen(platform::screenWidth(), platform::screenHeight()));
    };
    return resources;
}

} // namespace quillet
