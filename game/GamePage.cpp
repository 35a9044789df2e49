#include "game/GamePage.h"

#include "devices/ProgramDevices.h"
#include "devices/SoundResource.h"
#include "framework/DeviceInfo.h"
#include "framework/InputPad.h"
#include "framework/MessageBox.h"
#include "framework/PropertyTable.h"
#include "game/BestScores.h"
#include "game/CourseKeys.h"
#include "game/KeptValues.h"
#include "game/MenuRobot.h"
#include "game/RobotOptions.h"
#include "game/ScreenTemplate.h"
#include "image/ImageCache.h"
#include "image/Texture.h"
#include "platform/EventLog.h"
#include "platform/audio.h"
#include "resources/ResourceFiles.h"
#include "scene/Random.h"
#include "scene/ScreenScale.h"
#include "scene/Sprite.h"
#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillet {

namespace {

constexpr std::uint32_t kPadInk = 0x141414;
constexpr std::u16string_view kCharactersFolder = u"..\\resources\\characters\\";
constexpr std::u16string_view kScenesFolder = u"..\\resources\\scenes\\";
constexpr std::u16string_view kTemplateSuffix = u".properties";

std::u16string numbered(std::u16string_view stem, int n) {
    std::u16string text(stem);
    const std::string digits = std::to_string(n);
    text.append(digits.begin(), digits.end());
    return text;
}

std::u16string screenOf(std::u16string_view fileName) {
    if (fileName.ends_with(kTemplateSuffix))
        fileName.remove_suffix(kTemplateSuffix.size());
    return std::u16string(fileName);
}

} // namespace

GamePage::GamePage(FrontEndContent given) : Canvas(u"Quillet", true), content(std::move(given)) {
    frameClock.mode = 1;
    frameClock.targetFps = kFramesPerSecond;
    frameClock.statsPeriod = kStatisticsPeriod;
    directDisplay = deviceInfo().frameBufferMismatch;
    setMouseListener(&listener);
    content.characterCount = std::max<int32_t>(content.characterCount, 1);
    taken.assign(static_cast<size_t>(content.characterCount), false);
    // Seat 0 starts with a character of its own; a list of one (the empty seat alone) has none to give.
    if (content.characterCount > 1) {
        seats[0].character = randomInt(1, content.characterCount - 1);
        taken[static_cast<size_t>(seats[0].character)] = true;
    }
    for (int seat = 0; seat < 4; ++seat)
        seats[static_cast<size_t>(seat)].name = numbered(u"player", seat + 1);
    if (robotOptions().enabled)
        robot = std::make_unique<MenuRobot>(*this, robotOptions());
}

GamePage::~GamePage() = default;

std::vector<std::u16string> GamePage::playableCourses(const std::vector<std::u16string> &folders) {
    std::vector<std::u16string> kept;
    for (const std::u16string &name : folders)
        if (name.find(u"slot") == std::u16string::npos && name.find(u"course=") == std::u16string::npos &&
            name.find(u"round:results") == std::u16string::npos)
            kept.push_back(name);
    return kept;
}

bool GamePage::open(std::u16string_view fileName) {
    gui = guiFolder(programFolder());
    setInputPad(*this, kPadInk, gui, u"inputpad.gif", u"btn.gif", u"btnBig.gif");
    openedOnIntro = screenOf(fileName) == u"intro";
    return loadScreen(fileName);
}

bool GamePage::loadScreen(std::u16string_view fileName) {
    pendingScreen = screenOf(fileName);
    const std::u16string file = templateForScreen(gui, fileName);
    variantShown = file != fileName;
    return loadTemplate(gui, file, false, true);
}

bool GamePage::showScreen(std::u16string_view fileName) {
    stopFrames();
    stopAll();
    if (gui.empty())
        gui = guiFolder(programFolder());
    return loadScreen(fileName);
}

void GamePage::stopAll() {
    programSpeaker().stopAll();
}

void GamePage::onTemplateLoaded() {
    screenName = pendingScreen;
    if (variantShown)
        takeKeptValues(*this, gui, screenName + std::u16string(kTemplateSuffix));
    platform::logEvent(platform::EventLine("page").add("name", screenName));
    bool frames = true;
    if (screenName == u"loadGame") {
        setUpLoadPage();
        frames = false;
    } else if (screenName == u"playerMenu") {
        setUpPlayerMenu();
    } else if (screenName == u"courseMenu") {
        setUpCourseMenu();
        frames = false;
    } else if (screenName == u"intro") {
        setUpIntro();
    } else if (screenName == u"cover") {
        if (auto *version = dynamic_cast<Sprite *>(findNode(u"txtVersion")))
            version->setText(u"1.0", true);
        frames = false;
    } else if (screenName == u"back") {
        stopAll();
        if (SoundResource *music = findSound(u"titleMusic"))
            programSpeaker().playLooped(*music);
    }
    // The robot needs the clock of the frames to pace its taps on the screens that have none.
    if (frames || robot)
        startFrames();
    else
        redraw();
    if (robot)
        robot->screenShown();
}

void GamePage::setUpLoadPage() {
    PropertyTable saves;
    saves.load(gui, u"saveGame.properties");
    // A template edited by hand may hold any number; only the eight slots exist.
    selectedSlot = std::clamp(templateTable.getInt(u"checkboxGolf", u"selected", 0), 0, kSlotCount - 1);
    for (int slot = 0; slot < kSlotCount; ++slot) {
        auto *text = dynamic_cast<Sprite *>(findNode(numbered(u"txtLoadSlot", slot)));
        if (text == nullptr)
            continue;
        const std::optional<std::u16string> name = saves.getValue(numbered(u"slot", slot), u"slotName");
        text->setText(name && !name->empty() ? *name : std::u16string(kEmptySlot), true);
        text->textColor = text->textColorBright = slot == selectedSlot ? kSelectedSlotColour : kSlotColour;
    }
    platform::logEvent(platform::EventLine("slot").add("selected", selectedSlot));
}

void GamePage::setUpPlayerMenu() {
    for (int seat = 0; seat < 4; ++seat) {
        showSeat(seat);
        if (auto *box = dynamic_cast<Sprite *>(findNode(numbered(u"playerName", seat))))
            box->setText(seats[static_cast<size_t>(seat)].name, false);
    }
}

void GamePage::showSeat(int seat) {
    const PlayerSlot &slot = seats[static_cast<size_t>(seat)];
    if (auto *picture = dynamic_cast<Sprite *>(findNode(numbered(u"Player", seat)))) {
        const std::u16string file = numbered(u"character", slot.character) + u".gif";
        Texture *texture = imageCache->get(joinPath(programFolder(), kCharactersFolder), file, false, false);
        picture->setTextures(texture, texture, -1, -1, -1, -1);
    }
    if (Node *box = findNode(numbered(u"playerName", seat)))
        box->visible = slot.character != 0;
    if (!framesRunning())
        redraw();
}

void GamePage::setUpCourseMenu() {
    // The course kept in the template may have been removed since it was chosen.
    const int32_t count = static_cast<int32_t>(content.courses.size());
    const std::optional<std::u16string> kept = templateTable.getValue(u"courseSelected");
    int32_t index = 0;
    if (kept) {
        const std::string digits(kept->begin(), kept->end());
        index = static_cast<int32_t>(std::strtol(digits.c_str(), nullptr, 10));
    }
    selectedCourse = count == 0 ? 0 : std::clamp(index, 0, count - 1);
    showCourse();
}

void GamePage::selectCourse(int32_t index) {
    const int32_t count = static_cast<int32_t>(content.courses.size());
    selectedCourse = count == 0 ? 0 : ((index % count) + count) % count;
    showCourse();
}

void GamePage::showCourse() {
    courseName =
        content.courses.empty() ? std::u16string() : content.courses[static_cast<size_t>(selectedCourse)];
    if (auto *preview = dynamic_cast<Sprite *>(findNode(u"sptCoursePreview"))) {
        Texture *texture = courseName.empty() ? nullptr
                                              : imageCache->get(joinPath(programFolder(), kScenesFolder),
                                                                courseName + u".jpg", false, false);
        preview->setTextures(texture, texture, -1, -1, -1, -1);
        preview->visible = texture != nullptr;
    }
    if (auto *name = dynamic_cast<Sprite *>(findNode(u"sptCourseName")))
        name->setText(courseName.empty() ? u"No course" : courseDisplayName(courseName), true);
    showBestScores(*this, gui, courseName);
    platform::logEvent(platform::EventLine("course").add("name", courseName.empty() ? u"none" : courseName));
    if (!framesRunning())
        redraw();
}

void GamePage::setUpIntro() {
    if (templateTable.getInt(u"chkNoMore", u"status", 0) != 0)
        if (Scene *gapi = findScene(u"sceneGAPI"))
            gapi->visible = false;
    if (auto *menu = dynamic_cast<SceneSprite *>(findScene(u"introScene")))
        menu->focusListener = &marker;
    slides.clear();
    for (const std::u16string &course : content.courses)
        if (Texture *slide = imageCache->get(joinPath(gui, u"..\\scenes\\"), course + u".jpg", false, false))
            slides.push_back(slide);
    slideAngle = 0.0f;
    if (auto *slide = dynamic_cast<Sprite *>(findNode(u"sptSlide"))) {
        Texture *first = slides.empty() ? nullptr : slides.front();
        slide->setTextures(first, first, -1, -1, -1, -1);
        slide->visible = first != nullptr;
    }
    if (SoundResource *music = findSound(u"titleMusic"))
        programSpeaker().playLooped(*music);
}

void GamePage::MenuMarker::focusMoved(Sprite *previous, Sprite *next) {
    if (previous)
        previous->status = 0;
    if (next)
        next->status = 1;
}

void GamePage::update(float elapsed) {
    if (robot)
        robot->tick(elapsed);
    if (screenName == u"intro") {
        slideAngle += elapsed * 3.5f;
        auto *slide = dynamic_cast<Sprite *>(findNode(u"sptSlide"));
        if (slide && !slides.empty()) {
            const auto turn = static_cast<int64_t>(slideAngle / (2.0f * std::numbers::pi_v<float>));
            Texture *shown = slides[static_cast<size_t>(turn % static_cast<int64_t>(slides.size()))];
            slide->setTextures(shown, shown, -1, -1, -1, -1);
        }
    } else if (screenName == u"back") {
        scrollPrompt(elapsed);
    }
}

void GamePage::scrollPrompt(float elapsed) {
    Scene *prompt = findScene(u"scenePrompt");
    if (prompt == nullptr)
        return;
    const int32_t step = std::max(static_cast<int32_t>(static_cast<float>(scaled(10)) * elapsed), scaled(1));
    prompt->y -= step;
    if (prompt->y < -prompt->height)
        prompt->y = clientHeight();
}

void GamePage::onClear() {
    if (screenName == u"courseMenu")
        saveSelectedCourse();
    screenName.clear();
}

void GamePage::saveSelectedCourse() {
    templateTable.set(u"courseSelected", numbered(u"", selectedCourse));
    saveTemplate();
    if (variantShown)
        giveKeptValues(*this, gui, screenName + std::u16string(kTemplateSuffix));
}

void GamePage::fillResults(const std::vector<std::pair<std::u16string, std::u16string>> &items) {
    std::vector<std::pair<std::u16string, std::u16string>> players;
    std::u16string course;
    for (const auto &item : items) {
        if (item.first == u"round")
            continue;
        if (item.first == u"course")
            course = item.second;
        else
            players.push_back(item);
    }
    auto valueOf = [&](const std::u16string &key) -> const std::u16string * {
        for (const auto &item : players)
            if (item.first == key)
                return &item.second;
        return nullptr;
    };
    // Half the items are names and half scores; the page has rows for four players at most.
    const int ranks = std::min<int>(static_cast<int>(players.size() / 2), 4);
    for (int rank = 0; rank < ranks; ++rank) {
        const std::u16string *name = valueOf(numbered(u"name", rank));
        const std::u16string *score = valueOf(numbered(u"totalScore", rank));
        std::u16string scoreText = score ? *score : u"99";
        if (scoreText.empty() || (scoreText.find_first_not_of(u"-0123456789") != std::u16string::npos))
            scoreText = u"99";
        const std::pair<std::u16string_view, std::u16string> texts[] = {
            {u"txtPos", numbered(u"", rank + 1)},
            {u"txtPlayer", name ? *name : std::u16string()},
            {u"txtScore", scoreStatusText(scoreText)}};
        for (const auto &[stem, text] : texts)
            if (auto *sprite = dynamic_cast<Sprite *>(findNode(numbered(stem, rank)))) {
                sprite->setText(text, true);
                sprite->visible = true;
            }
    }
    if (auto *name = dynamic_cast<Sprite *>(findNode(u"txtCongratulationsCourseNameValue")))
        name->setText(courseDisplayName(course), true);
    courseName = course;
    showBestScores(*this, gui, course);
    if (!framesRunning())
        redraw();
}

} // namespace quillet
