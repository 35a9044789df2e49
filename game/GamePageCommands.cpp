// What the front end's controls do when the pen is lifted over them.
#include "devices/ProgramDevices.h"
#include "framework/Controls.h"
#include "framework/LanguageTable.h"
#include "framework/MessageBox.h"
#include "framework/PropertyTable.h"
#include "game/GamePage.h"
#include "game/KeptValues.h"
#include "platform/Backend.h"
#include "platform/EventLog.h"
#include "platform/audio.h"
#include "platform/files.h"
#include "platform/windows.h"
#include "resources/ResourceFiles.h"
#include "scene/Sprite.h"

#include <algorithm>

namespace quillet {

namespace {

// Tags the boxes opened here that only need an OK; penReleased closes a box only when it carries
// this tag.
constexpr std::u16string_view kSelectContext = u"ERR_SELECT";
constexpr std::u16string_view kManualFolder = u"..\\manual\\";
constexpr std::u16string_view kManualFile = u"index.htm";

// The number that follows a command's stem in an object's name ("changePlayer2" gives 2); -1 for none.
int numberAfter(const std::u16string &name, std::u16string_view stem) {
    const size_t at = name.find(stem);
    if (at == std::u16string::npos)
        return -1;
    // Stays -1 until a digit is read, so a stem with no number after it is told apart from number
    // 0. The cap at 1000000 keeps a long run of digits from overflowing the int.
    int value = -1;
    for (size_t i = at + stem.size(); i < name.size() && name[i] >= u'0' && name[i] <= u'9'; ++i)
        value = std::min((value < 0 ? 0 : value) * 10 + (name[i] - u'0'), 1000000);
    return value;
}

bool holds(const std::u16string &name, std::u16string_view part) {
    return name.find(part) != std::u16string::npos;
}

} // namespace

// Acts only on the lifted pen, and on the control that has the focus at that moment; with no
// focused sprite the release is ignored.
void GamePage::Listener::onMouse(Window &, platform::MessageType message, std::uint32_t buttons, int, int) {
    if (message != platform::MessageType::LeftUp)
        return;
    const auto *control = dynamic_cast<const Sprite *>(page.focusedControl());
    if (control == nullptr)
        return;
    // A check box has changed and saved the template shown; the plain file keeps the choice too.
    if (control->guiType == GuiType::CheckBox && control->persistent && page.variantShown)
        giveKeptValues(page, page.guiFolderPath(), page.screen() + u".properties");
    page.penReleased(control->name, buttons);
}

// Commands are found by a part of the object's name, and the first match in the chain wins, so a
// new name must not hold the text of an earlier test. While a message box is up no command runs.
void GamePage::penReleased(const std::u16string &name, std::uint32_t) {
    if (isMessageBoxShown(*this)) {
        if (name == u"btnOK" && messageBoxContext(*this) == kSelectContext)
            hideMessageBox(*this, false);
        return;
    }
    if (holds(name, u"btnEnterIntro")) {
        showScreen(u"intro.properties");
    } else if (holds(name, u"btnCloseGAPIMsg")) {
        if (Scene *gapi = findScene(u"sceneGAPI"))
            gapi->visible = false;
        if (!framesRunning())
            redraw();
    } else if (holds(name, u"btnStartGame")) {
        startRound();
    } else if (holds(name, u"rdoSound")) {
        // The radio group's choice is read back from the template's table: entry 0 turns the sound
        // on, any other turns it off, and a missing entry counts as 0.
        programSpeaker().enable(templateTable.getInt(u"soundEffect", u"selected", 0) == 0);
    } else if (holds(name, u"btnLoadBack")) {
        showScreen(u"intro.properties");
    } else if (holds(name, u"btnCongratulationsOK")) {
        leaveProcess(u"ARG:intro");
    } else if (const int seat = numberAfter(name, u"changePlayer"); holds(name, u"changePlayer")) {
        // Names without a number give -1 and are dropped here along with seats past the fourth,
        // because changePlayer indexes the seats unchecked.
        if (seat >= 0 && seat < 4)
            changePlayer(seat);
    } else if (holds(name, u"CourseArr")) {
        // Both arrow names hold the shared stem, so the bare stem is the last case and selects the
        // current course again. The index is passed on as computed: from course 0 the left arrow
        // asks for -1.
        if (holds(name, u"CourseArrR"))
            selectCourse(selectedCourse + 1);
        else if (holds(name, u"CourseArrL"))
            selectCourse(selectedCourse - 1);
        else
            selectCourse(selectedCourse);
    } else if (const int slot = numberAfter(name, u"chkGolfBall"); holds(name, u"chkGolfBall")) {
        // Pressing the slot already selected must change nothing: the second colouring would
        // otherwise paint it as unselected. selectedSlot is updated last because the old value is
        // needed to restore the old slot's colour.
        if (slot >= 0 && slot < kSlotCount && slot != selectedSlot) {
            colourSlot(slot, kSelectedSlotColour);
            colourSlot(selectedSlot, kSlotColour);
            selectedSlot = slot;
            if (!framesRunning())
                redraw();
        }
    } else if (holds(name, u"btnLoadGame")) {
        loadGame();
    } else if (holds(name, u"btnEnterCourseMenu")) {
        enterCourseMenu();
    } else if (holds(name, u"cmdExit")) {
        stopFrames();
        stopAll();
        // The close is posted to the owner's window as a message, not carried out inside this
        // handler.
        if (const Window *application = owner())
            platform::postMessage({application->handle(), platform::MessageType::Close, 0, 0});
    } else if (const int box = numberAfter(name, u"playerName"); holds(name, u"playerName")) {
        auto *edit = dynamic_cast<Sprite *>(findNode(name));
        if (edit && box >= 0 && box < 4) {
            // The seat takes the box's text, cut to ten units, so "Maximiliana" is kept as
            // "Maximilian". The box itself is not rewritten with the cut name.
            PlayerSlot &slot = seats[static_cast<size_t>(box)];
            if (!edit->text().empty())
                slot.name = edit->text().substr(0, kMaxNameLength);
            else
                edit->setText(slot.name, false); // an emptied box shows the name the seat keeps
        }
    } else if (holds(name, u"cmd_EnterGame")) {
        showScreen(u"playerMenu.properties");
    } else if (holds(name, u"cmd_LoadGame")) {
        showScreen(u"loadGame.properties");
    } else if (holds(name, u"cmd_GSetting")) {
        showScreen(u"gsetting.properties");
    } else if (holds(name, u"cmd_Manual")) {
        openManual();
    } else if (holds(name, u"cmd_QuitGame")) {
        showScreen(u"back.properties");
    }
}

// Frees the seat's character, then walks up the list to the next one not taken. With 7 characters,
// a seat on 2 and character 3 taken, it tries 3, settles on 4 and marks it. From 6 it wraps to 0,
// the empty seat. The seat must be 0 to 3, and taken needs an entry for each character.
void GamePage::changePlayer(int seat) {
    PlayerSlot &slot = seats[static_cast<size_t>(seat)];
    const int32_t count = content.characterCount;
    if (slot.character > 0 && slot.character < count)
        taken[static_cast<size_t>(slot.character)] = false;
    int32_t next = slot.character;
    // At most one round of the list: the empty seat (0) always ends the search.
    for (int32_t tries = 0; tries < count; ++tries) {
        // The second remainder brings a negative character into range: with 7 characters, -3 gives
        // 5. With a count of 0 the loop never runs, so there is no division by zero.
        next = ((next + 1) % count + count) % count;
        if (next == 0 || !taken[static_cast<size_t>(next)])
            break;
    }
    slot.character = next;
    if (next != 0)
        taken[static_cast<size_t>(next)] = true;
    showSeat(seat);
}

// The slot becomes a single digit in the object's name, so it must lie between 0 and 9. A slot
// with no such text on the page is skipped.
void GamePage::colourSlot(int32_t slot, std::uint32_t colour) {
    if (auto *text = dynamic_cast<Sprite *>(findNode(u"txtLoadSlot" + std::u16string(1, u'0' + slot))))
        text->textColor = text->textColorBright = colour;
}

void GamePage::enterCourseMenu() {
    // Character 0 marks an empty seat, so a typed name alone does not count as a player.
    const bool anyone =
        std::any_of(seats.begin(), seats.end(), [](const PlayerSlot &s) { return s.character != 0; });
    if (!anyone) {
        showMessageBox(*this, u"select at least one player to continue.", kSelectContext, 0, nullptr, true);
        // When frames are stopped nothing else would draw the new box, so the page is redrawn by
        // hand; the other messages here do the same.
        if (!framesRunning())
            redraw();
        return;
    }
    stopFrames();
    stopAll();
    showScreen(u"courseMenu.properties");
    startFrames();
}

void GamePage::startRound() {
    // All three are needed to write the launch argument; calling an empty std::function would
    // throw.
    if (content.courses.empty() || courseName.empty() || !content.roundStartArgument) {
        showMessageBox(*this, translate(u"NO_COURSE", u"There is no course to play."), kSelectContext, 0,
                       nullptr, true);
        if (!framesRunning())
            redraw();
        return;
    }
    stopFrames();
    stopAll();
    // The choice must be saved before leaveProcess, which hands over to another launch.
    saveSelectedCourse();
    leaveProcess(content.roundStartArgument(courseName, seats));
}

void GamePage::loadGame() {
    // The slot the load page's group wrote; the page's own template has it when it was just chosen.
    const int32_t slot = templateTable.getInt(u"checkboxGolf", u"selected", -1);
    // No slot has been chosen yet, so the button does nothing.
    if (slot < 0)
        return;
    // Keeps the number to one digit that names a real slot: a stored 9 becomes 7.
    const int32_t n = std::min(slot, kSlotCount - 1);
    const auto *text = dynamic_cast<const Sprite *>(findNode(u"txtLoadSlot" + std::u16string(1, u'0' + n)));
    // The comparison is exact, including the trailing spaces of kEmptySlot, so the load page must
    // write that same text for an empty slot.
    if (text == nullptr || text->text() == kEmptySlot) {
        showMessageBox(*this, translate(u"LOAD_SEL_SLOT", u"Select non-empty slot to continue."),
                       kSelectContext, 0, nullptr, true);
        if (!framesRunning())
            redraw();
        return;
    }
    // Slot 3 gives u"ARG:slot3".
    leaveProcess(u"ARG:slot" + std::u16string(1, u'0' + n));
}

void GamePage::openManual() {
    const std::u16string folder = programFolder() + std::u16string(kManualFolder);
    // Logged before the headless test, so a run without a screen still records that the manual was
    // asked for.
    platform::logEvent(
        platform::EventLine("manual").add("file", platform::hostPath(folder + std::u16string(kManualFile))));
    // A run without a screen has no desktop to show the manual on.
    if (platform::platformOptions().headless)
        return;
    openDocument(folder, kManualFile);
}

// Ends the front end's part of the run: frames and sounds stop first, then the switch is asked for
// with the owner's window handle, or the page's own when it has no owner.
void GamePage::leaveProcess(const std::u16string &argument) {
    stopFrames();
    stopAll();
    const Window *application = owner();
    switchPage(application ? application->handle() : handle(), argument);
}

} // namespace quillet
