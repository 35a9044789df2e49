#include "app/GameResources.h"

#include "app/StartUp.h"
#include "devices/SoundResource.h"
#include "framework/Application.h"
#include "framework/LanguageTable.h"
#include "image/ImageServices.h"
#include "platform/windows.h"
#include "resources/ResourceFiles.h"
#include "resources/UserMessages.h"

namespace quillet {

namespace {

struct ResourceFolder {
    std::u16string_view folder;
    std::u16string_view archive;
};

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

GameResources prepareGameResources() {
    const std::u16string program = programFolder();
    for (const ResourceFolder &resource : kResourceFolders)
        addArchive(resource.archive, joinPath(program, resource.folder)); // a missing archive is fine

    const std::u16string gui = guiFolder(program);
    loadLanguageTable(gui, u"LanguageTable.txt");

    GameResources resources;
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
    setUserMessageHook([](std::u16string_view text, std::u16string_view caption, MessageIcon) {
        showInMessageBox(text, caption);
    });
}

} // namespace quillet
