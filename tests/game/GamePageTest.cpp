// The front-end page through its real dispatch: taps on the named controls of the built templates.
#include "FrontEndFixture.h"

#include "framework/InputPad.h"
#include "framework/PropertyTable.h"
#include "game/BestScores.h"

#include <array>

namespace quillet::testing {
namespace {

using Seating = std::array<int32_t, 4>;

// Seats the page as given, the characters marked taken as the page would have marked them.
void seat(GamePage &page, const Seating &characters) {
    // Clearing all the marks first keeps a character from an earlier call from staying taken, so
    // one page can be seated again and again.
    std::fill(page.taken.begin(), page.taken.end(), false);
    for (size_t i = 0; i < characters.size(); ++i) {
        page.seats[i].character = characters[i];
        // Character 0 stands for an empty seat, which several seats may share, so it is never
        // marked as taken.
        if (characters[i] > 0)
            page.taken[static_cast<size_t>(characters[i])] = true;
    }
}

TEST_F(FrontEndTest, ANewPageSeatsOnePlayerWithACharacterAndNamesEverySeat) {
    ASSERT_NE(open("playerMenu"), nullptr);
    // The first character is drawn at random, so the test can only hold it to the range 1 to 6; 0
    // would mean that the seat is empty.
    EXPECT_GE(page->seats[0].character, 1);
    EXPECT_LE(page->seats[0].character, 6);
    EXPECT_TRUE(page->taken[static_cast<size_t>(page->seats[0].character)]);
    for (int i = 0; i < 4; ++i) {
        // Seats count from 0 but their names from 1: seat 0 is "player1" and seat 3 is "player4".
        EXPECT_EQ(page->seats[static_cast<size_t>(i)].name, u"player" + std::u16string(1, u'1' + i));
        if (i > 0) {
            EXPECT_EQ(page->seats[static_cast<size_t>(i)].character, 0);
        }
    }
    EXPECT_EQ(textOf(u"playerName0"), u"player1");
    // Only an occupied seat shows its name box.
    EXPECT_TRUE(page->findNode(u"playerName0")->visible);
    EXPECT_FALSE(page->findNode(u"playerName1")->visible);
    EXPECT_EQ(page->pace().targetFps, 10);
    EXPECT_EQ(page->pace().statsPeriod, 200);
}

TEST_F(FrontEndTest, ChangePlayerGivesTheNextFreeCharacterAndTheEmptySeatAfterTheLast) {
    ASSERT_NE(open("playerMenu"), nullptr);
    struct Case {
        Seating before;
        int seat;
        Seating after;
    };
    // The search goes up from the seat's own character, skips those held by other seats and ends
    // at 0 after 6. In the second case seat 1 holds 3, finds 4 taken and gets 5. It does not start
    // again at 1: in the last case 1 to 3 are free, yet the seat becomes empty.
    const Case cases[] = {
        {{6, 0, 0, 0}, 0, {0, 0, 0, 0}}, // after the last character comes the empty seat
        {{1, 3, 4, 0}, 1, {1, 5, 4, 0}}, // 4 is taken by seat 2
        {{1, 0, 0, 0}, 1, {1, 2, 0, 0}}, // an empty seat takes the first free character
        {{1, 2, 3, 4}, 3, {1, 2, 3, 5}}, {{5, 6, 1, 2}, 3, {5, 6, 1, 3}},
        {{5, 6, 0, 4}, 3, {5, 6, 0, 0}}, // 5 and 6 are taken: the empty seat is next
    };
    for (const Case &c : cases) {
        // Each case seats the page afresh, so none depends on the outcome of the one before.
        seat(*page, c.before);
        ASSERT_TRUE(tap(u"changePlayer" + std::u16string(1, u'0' + c.seat)));
        Seating after{};
        for (size_t i = 0; i < 4; ++i)
            after[i] = page->seats[i].character;
        EXPECT_EQ(after, c.after) << "seat " << c.seat;
        // The freed character may be given again; the new one is taken.
        const int32_t now = page->seats[static_cast<size_t>(c.seat)].character;
        // For an emptied seat there is no mark to check, since 0 is not a character.
        if (now > 0) {
            EXPECT_TRUE(page->taken[static_cast<size_t>(now)]);
        }
        // seat() writes the page's data and leaves the name boxes alone, so a box that has to
        // change here does so through the tap.
        EXPECT_EQ(page->findNode(u"playerName" + std::u16string(1, u'0' + c.seat))->visible, now != 0);
    }
}

TEST_F(FrontEndTest, ANameBoxRenamesItsSeatButAnEmptiedBoxKeepsTheOldName) {
    ASSERT_NE(open("playerMenu"), nullptr);
    auto *box = dynamic_cast<Sprite *>(page->findNode(u"playerName0"));
    ASSERT_NE(box, nullptr);
    // The box opens the pad; what the pad accepts goes into the box and on to the seat.
    const auto typeIn = [&](std::u16string_view text) {
        // A failed ASSERT returns from the lambda only, which is why the lambda has no result; the
        // test itself would go on to its next line.
        ASSERT_TRUE(tap(u"playerName0"));
        ASSERT_TRUE(page->inputPad && page->inputPad->isOpen());
        // The text is put straight into the pad in place of key taps; closing with "ok" is what
        // hands it on.
        page->inputPad->text = std::u16string(text);
        page->inputPad->close(u"ok");
    };
    typeIn(u"Ann");
    EXPECT_EQ(page->seats[0].name, u"Ann");
    typeIn(u"");
    // Both copies of the name are checked: the seat has to keep "Ann", and the box, which was
    // given the empty text, has to show "Ann" again.
    EXPECT_EQ(page->seats[0].name, u"Ann");
    EXPECT_EQ(box->text(), u"Ann");
    // The seats that were never renamed keep the names they started with.
    EXPECT_EQ(page->seats[1].name, u"player2");
}

TEST_F(FrontEndTest, WithNoSeatTakenTheCourseMenuIsRefusedUntilOkCloses) {
    ASSERT_NE(open("playerMenu"), nullptr);
    seat(*page, {0, 0, 0, 0});
    ASSERT_TRUE(tap(u"btnEnterCourseMenu"));
    EXPECT_TRUE(isMessageBoxShown(*page));
    EXPECT_EQ(messageBoxContext(*page), u"ERR_SELECT");
    EXPECT_EQ(page->screen(), u"playerMenu");
    // While the box shows, the page's own controls do nothing.
    ASSERT_TRUE(tap(u"btnEnterIntro"));
    // The tap is asserted to succeed here too, so it is the unchanged screen that shows the button
    // had no effect.
    EXPECT_EQ(page->screen(), u"playerMenu");
    ASSERT_TRUE(tap(u"btnOK"));
    EXPECT_FALSE(isMessageBoxShown(*page));
    // One occupied seat is enough, and it need not be the first: seats 0 and 1 stay empty here.
    seat(*page, {0, 0, 2, 0});
    ASSERT_TRUE(tap(u"btnEnterCourseMenu"));
    EXPECT_EQ(page->screen(), u"courseMenu");
    EXPECT_EQ(page->seats[2].character, 2); // the seats outlive the screen
}

TEST_F(FrontEndTest, TheCourseArrowsGoRoundTheListAndShowEachCourse) {
    ASSERT_NE(open("courseMenu", {u"north_links", u"pine_ridge", u"willow_park"}), nullptr);
    EXPECT_EQ(page->selectedCourse, 0);
    struct Step {
        const char16_t *arrow;
        int32_t index;
        const char16_t *shown;
    };
    // With three courses, left from index 0 wraps to 2 and right from 2 wraps to 0. The order
    // matters, as each step starts from the index the previous one left.
    const Step steps[] = {{u"CourseArrL", 2, u"Willow Park"},
                          {u"CourseArrR", 0, u"North Links"},
                          {u"CourseArrR", 1, u"Pine Ridge"},
                          {u"CourseArrR", 2, u"Willow Park"},
                          {u"CourseArrR", 0, u"North Links"}};
    for (const Step &step : steps) {
        ASSERT_TRUE(tap(step.arrow));
        EXPECT_EQ(page->selectedCourse, step.index);
        EXPECT_EQ(textOf(u"sptCourseName"), step.shown);
        const auto *preview = dynamic_cast<const Sprite *>(page->findNode(u"sptCoursePreview"));
        ASSERT_NE(preview, nullptr);
        // Only the presence of a picture can be checked, because the fixture links every course's
        // preview to the same file.
        EXPECT_NE(preview->texture, nullptr);
    }
}

TEST_F(FrontEndTest, TheBestScoresShowInTheirRowsWithDashesBelow) {
    // The scores have to be on disk before the page opens and shows its first course. Each line
    // holds one course's entries as name:score pairs.
    ASSERT_TRUE(writeText(root + "/data/GUI/scores.properties",
                          "pine_ridge=Ann:-3,Bob:0,Cy:7\nnorth_links=Dee:1,Eve:2,Fay:3,Gus:4,Hal:5\n"));
    ASSERT_NE(open("courseMenu", {u"north_links", u"pine_ridge"}), nullptr);
    ASSERT_TRUE(tap(u"CourseArrR"));
    // The three entries of pine_ridge fill rows 0 to 2 and the last two rows get dashes. A score
    // of 0 shows as "E", 7 gains a plus sign and -3 stays as it is.
    const std::array<std::pair<const char16_t *, const char16_t *>, 5> rows = {
        {{u"Ann", u"-3"}, {u"Bob", u"E"}, {u"Cy", u"+7"}, {u"----------", u"---"}, {u"----------", u"---"}}};
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::u16string n(1, static_cast<char16_t>(u'0' + i));
        EXPECT_EQ(textOf(u"ScoreName" + n), rows[i].first) << i;
        EXPECT_EQ(textOf(u"ScoreValue" + n), rows[i].second) << i;
    }
    // Five entries leave no dashes; the course before has no line and shows dashes only.
    ASSERT_TRUE(tap(u"CourseArrL"));
    // north_links has five entries, so the last row, 4, holds Hal, whose 5 shows as "+5".
    EXPECT_EQ(textOf(u"ScoreName4"), u"Hal");
    EXPECT_EQ(textOf(u"ScoreValue4"), u"+5");
}

TEST(BestScores, ScoreTextsAndEntries) {
    // "-0" comes back unchanged: only the exact text "0" becomes "E", so the sign must not be lost
    // by way of a number.
    const std::pair<const char16_t *, const char16_t *> shown[] = {
        {u"0", u"E"}, {u"7", u"+7"}, {u"-3", u"-3"}, {u"12", u"+12"}, {u"-0", u"-0"}};
    for (const auto &[stored, text] : shown)
        EXPECT_EQ(scoreStatusText(stored), text);
}

TEST_F(FrontEndTest, TheResultsPageShowsRanksAndResultsAndTheCourse) {
    ASSERT_NE(open("congratulations", {u"willow_park"}), nullptr);
    // The rank rows stay hidden until fillResults() has something to put in them.
    EXPECT_FALSE(page->findNode(u"txtPos0")->visible);
    page->fillResults({{u"round", u"results"},
                       {u"name0", u"Ann"},
                       {u"totalScore0", u"-2"},
                       {u"name1", u"Bob"},
                       {u"totalScore1", u"0"},
                       {u"name2", u"Cy"},
                       {u"totalScore2", u"5"},
                       {u"name3", u"Dee"},
                       {u"score3", u"1"},
                       {u"course", u"willow_park"}});
    // The digit at the end of a key picks the row, and the rank shown is that digit plus one. Dee
    // has score3 but no totalScore3, so her row falls back to "+99" and the 1 is not used.
    const std::array<std::array<const char16_t *, 3>, 4> ranks = {
        {{u"1", u"Ann", u"-2"}, {u"2", u"Bob", u"E"}, {u"3", u"Cy", u"+5"}, {u"4", u"Dee", u"+99"}}};
    for (size_t i = 0; i < ranks.size(); ++i) {
        const std::u16string n(1, static_cast<char16_t>(u'0' + i));
        EXPECT_EQ(textOf(u"txtPos" + n), ranks[i][0]);
        EXPECT_EQ(textOf(u"txtPlayer" + n), ranks[i][1]);
        EXPECT_EQ(textOf(u"txtScore" + n), ranks[i][2]);
        EXPECT_TRUE(page->findNode(u"txtScore" + n)->visible);
    }
    EXPECT_EQ(textOf(u"txtCongratulationsCourseNameValue"), u"Willow Park");
    // No scores file is written in this test, so the best-score rows hold dashes even though the
    // ranks are filled.
    EXPECT_EQ(textOf(u"ScoreName0"), u"----------");
}

TEST_F(FrontEndTest, AResultsArgumentOfManyItemsShowsFourRanksOnly) {
    ASSERT_NE(open("congratulations", {u"willow_park"}), nullptr);
    std::vector<std::pair<std::u16string, std::u16string>> items;
    for (int i = 0; i < 40; ++i) {
        const std::string n = std::to_string(i);
        items.push_back({u"name" + platform::fromUtf8(n), u"P" + platform::fromUtf8(n)});
        items.push_back({u"totalScore" + platform::fromUtf8(n), u"1"});
    }
    page->fillResults(items);
    // The keys name30 to name39 also begin with "name3", so a match on the start of a key alone
    // could put a later name in this row.
    EXPECT_EQ(textOf(u"txtPlayer3"), u"P3");
    // The template has no fifth row, so filling has to stop after index 3 however many items
    // arrive.
    EXPECT_EQ(page->findNode(u"txtPlayer4"), nullptr);
}

TEST_F(FrontEndTest, AnEmptySlotCannotBeLoaded) {
    ASSERT_NE(open("loadGame"), nullptr);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(textOf(u"txtLoadSlot" + std::u16string(1, u'0' + i)), GamePage::kEmptySlot);
    ASSERT_TRUE(tap(u"btnLoadGame"));
    // No saved game was written, so whichever slot is selected is empty and loading is refused
    // with the same message context as an empty player menu.
    EXPECT_TRUE(isMessageBoxShown(*page));
    EXPECT_EQ(messageBoxContext(*page), u"ERR_SELECT");
    EXPECT_EQ(page->screen(), u"loadGame");
    ASSERT_TRUE(tap(u"btnOK"));
    EXPECT_FALSE(isMessageBoxShown(*page));
}

TEST_F(FrontEndTest, ASlotChosenIsColouredAndTheOldOneGoesBack) {
    ASSERT_TRUE(
        writeText(root + "/data/GUI/saveGame.properties", "slot2=slotName:Sunday,courseName:pine_ridge\n"));
    ASSERT_NE(open("loadGame"), nullptr);
    EXPECT_EQ(textOf(u"txtLoadSlot2"), u"Sunday");
    const auto colour = [&](char16_t n) {
        return dynamic_cast<const Sprite *>(page->findNode(u"txtLoadSlot" + std::u16string(1, n)))->textColor;
    };
    // Slot 0 is the selected one before any tap, even though only slot 2 holds a game.
    EXPECT_EQ(colour(u'0'), GamePage::kSelectedSlotColour);
    ASSERT_TRUE(tap(u"chkGolfBall2"));
    EXPECT_EQ(page->selectedSlot, 2);
    EXPECT_EQ(colour(u'2'), GamePage::kSelectedSlotColour);
    EXPECT_EQ(colour(u'0'), GamePage::kSlotColour);
    // The group wrote the choice into the template at once.
    PropertyTable kept;
    // A fresh table reads the file in the data folder, so the check covers what was written and
    // not what the page remembers. The default of -1 cannot be mistaken for a slot.
    ASSERT_TRUE(kept.load(platform::devicePath(root + "/data/GUI/"), u"loadGame.properties"));
    EXPECT_EQ(kept.getInt(u"checkboxGolf", u"selected", -1), 2);
}

// Values a hand-edited or older template may hold: the course kept may have been removed since, and
// only eight slots exist.
TEST_F(FrontEndTest, KeptChoicesOutsideTheirRangeAreHeldInside) {
    // The whole built template is copied and one line added, so the page still finds its controls
    // in the data folder's file.
    ASSERT_TRUE(writeText(root + "/data/GUI/courseMenu.properties",
                          readText(gui() + "/courseMenu.properties") + "courseSelected=9\n"));
    ASSERT_NE(open("courseMenu", {u"north_links", u"pine_ridge"}), nullptr);
    // Two courses allow the indexes 0 and 1, so the kept 9 is held to 1, the last course.
    EXPECT_EQ(page->selectedCourse, 1);
    EXPECT_EQ(page->courseName, u"pine_ridge");
    // The member page keeps pointing at the first application's page until open() below gives it a
    // new one, so it must not be used in between.
    headless.stop();
    headless.start("kept-slot");
    ::setenv("QUILLET_DATA_DIR", (root + "/data").c_str(), 1);
    // The second start does not change root, so this file goes into the data folder of the first
    // one, to which the variable has just been set again.
    ASSERT_TRUE(writeText(root + "/data/GUI/loadGame.properties",
                          readText(gui() + "/loadGame.properties") +
                              "checkboxGolf=GUIType:checkboxGroup, selected:12\n"));
    ASSERT_NE(open("loadGame"), nullptr);
    // The slots run from 0 to 7, so the kept 12 is held to 7.
    EXPECT_EQ(page->selectedSlot, 7);
}

TEST_F(FrontEndTest, WithoutACourseNothingDividesByZeroAndStartIsRefused) {
    ASSERT_NE(open("courseMenu", {}), nullptr);
    EXPECT_EQ(textOf(u"sptCourseName"), u"No course");
    // Going round the list means a remainder by the number of courses, which is zero here, so both
    // arrows need to stop short of that step.
    ASSERT_TRUE(tap(u"CourseArrR"));
    ASSERT_TRUE(tap(u"CourseArrL"));
    ASSERT_TRUE(tap(u"btnStartGame"));
    EXPECT_TRUE(isMessageBoxShown(*page));
    EXPECT_EQ(page->screen(), u"courseMenu");
    ASSERT_TRUE(tap(u"btnOK"));
    ASSERT_TRUE(tap(u"cmd_EnterGameBack"));
    ASSERT_TRUE(tap(u"btnEnterIntro"));
    EXPECT_EQ(page->screen(), u"intro");
    EXPECT_TRUE(page->slides.empty());
    EXPECT_FALSE(page->findNode(u"sptSlide")->visible);
    // Five seconds at 3.5 a second make an angle of 17.5, more than two full turns of about 6.28,
    // so the moment for changing slides is reached with no slide to change to.
    page->update(5.0f);
}

TEST_F(FrontEndTest, TheIntroShowsOneSlidePerCourseInTurn) {
    ASSERT_NE(open("intro", {u"north_links", u"pine_ridge", u"willow_park"}), nullptr);
    ASSERT_EQ(page->slides.size(), 3u);
    const auto *slide = dynamic_cast<const Sprite *>(page->findNode(u"sptSlide"));
    ASSERT_NE(slide, nullptr);
    // A full turn of the angle (2 pi at 3.5 a second) moves to the next slide.
    const float turn = 2.0f * 3.14159265f / 3.5f;
    // Four rounds over three slides give the indexes 0, 1, 2 and 0, so the return to the first
    // slide is covered. The factor 1.001 carries the angle just past a full turn, where rounding
    // could otherwise leave it short.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(slide->texture, page->slides[static_cast<size_t>(i % 3)]) << i;
        page->update(turn * 1.001f);
    }
}

TEST(FrontEndCourses, NamesThatWouldTurnAnArgumentIntoAnotherFormAreLeftOut) {
    // The names with "_slot_", "=" or ":" in them are dropped and the rest keep their order. An
    // underscore alone does no harm, as north_links shows.
    EXPECT_EQ(GamePage::playableCourses({u"a_slot_b", u"north_links", u"course=x", u"round:results", u"zed"}),
              (std::vector<std::u16string>{u"north_links", u"zed"}));
}

} // namespace
} // namespace quillet::testing
