// The turn cycle on a real hole: the ball steps the same whatever the frame rate, a stroke past the
// hundredth is not counted, after a shot's message the other player plays, the settings' switches,
// and the marks over the view.
#include "HoleFixture.h"

#include "framework/MessageBox.h"
#include "game/Ball.h"
#include "game/GameCanvas.h"
#include "game/HudMarks.h"
#include "scene/Scene3D.h"

#include <gtest/gtest.h>

namespace quillet::testing {
namespace {

class GameTurns : public HoleTest {
protected:
    void play() {
        if (!fs::exists(fs::path(scenes()) / "north_links"))
            addCourse("north_links");
        ASSERT_EQ(load("north_links", 1), HoleLoadResult::Loaded);
        ASSERT_TRUE(page->ball);
        page->beginPlay();
    }
};

TEST_F(GameTurns, TheBallStepsOnceAFrameWhateverTheFrameTime) {
    // The same shot seen at 25 and at 12.5 frames a second: after as many frames the ball is in the
    // same place, so at 12.5 it moves half as fast in real time.
    Vec3 after[2];
    const float frameTimes[2] = {0.04f, 0.08f};
    for (int run = 0; run < 2; ++run) {
        play();
        page->ball->launchBall(60.0f, 0.3f);
        for (int frame = 0; frame < 20; ++frame)
            page->update(frameTimes[run]);
        after[run] = page->ball->location;
        EXPECT_GT(length(after[run] - page->hole.tee), 20.0f);
        headless.app->removeChild(*page);
    }
    EXPECT_EQ(after[0], after[1]);
}

TEST_F(GameTurns, AStrikePastTheHundredthStrokeIsNotCounted) {
    play();
    Player &player = page->current();
    player.scores[0] = 100;
    player.lastScoreIncrement = 3;
    page->gauge.power = 60;
    page->strike(0);
    EXPECT_EQ(player.scores[0], 100);
    EXPECT_EQ(player.lastScoreIncrement, 0); // a mulligan would take back nothing
    EXPECT_EQ(player.lastStrikePoint, page->hole.tee);
}

TEST_F(GameTurns, AfterTheFirstShotsMessageTheOtherPlayerPlaysFromTheTee) {
    play();
    EXPECT_EQ(page->currentPlayer, 0);
    page->gauge.power = 40;
    page->strike(0); // without the golfer's pictures the ball leaves at once
    EXPECT_EQ(page->current().scores[0], 1);
    EXPECT_FALSE(page->current().isOnTee);
    for (int frame = 0; frame < 2000 && !isMessageBoxShown(*page); ++frame)
        page->update(0.04f);
    ASSERT_TRUE(isMessageBoxShown(*page));
    ASSERT_EQ(messageBoxContext(*page).value_or(u""), u"BALL_TRAVELLED");
    const Vec3 rest = page->ball->location;
    EXPECT_EQ(page->players[0].location, rest);
    EXPECT_GT(page->players[0].distanceToHole, 0.0f);
    hideMessageBox(*page, false);
    page->answerMessage(u"btnOK", u"BALL_TRAVELLED");
    // Player 1 is still on the tee, and farther from the cup.
    EXPECT_EQ(page->currentPlayer, 1);
    EXPECT_EQ(page->previousPlayer, 0);
    EXPECT_EQ(page->ball->location, page->hole.tee);
    EXPECT_TRUE(page->ball->isStill);
    EXPECT_EQ(page->players[0].location, rest);
}

} // namespace
} // namespace quillet::testing

namespace quillet::testing {
namespace {

TEST_F(GameTurns, MissingSettingsTurnEverySwitchOffAndTheAirCalm) {
    const std::string folder = root + "/settings";
    fs::create_directories(folder);
    const struct {
        const char *file; // none: no settings file at all
        bool directVideo, mulligans;
        int32_t windBase;
    } cases[] = {
        {nullptr, false, false, 0},
        {"soundEffect=GUIType:checkbox, selected:0\n", false, false, 0},
        {"chkGAPIVideo=GUIType:checkbox, status:1\nMulligans=GUIType:checkboxGroup, selected:1\n"
         "WindCondition=GUIType:checkboxGroup, selected:2\n",
         true, true, 5},
        {"Mulligans=GUIType:checkboxGroup, selected:0\nWindCondition=GUIType:checkboxGroup, selected:9\n",
         false, false, 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file ? c.file : "no file");
        fs::remove(fs::path(folder) / "gsetting.properties");
        if (c.file) {
            ASSERT_TRUE(writeText(fs::path(folder) / "gsetting.properties", c.file));
        }
        GameCanvas page;
        page.readSettings(platform::devicePath(folder) + u"/");
        EXPECT_EQ(page.directVideo, c.directVideo);
        EXPECT_EQ(page.mulligansEnabled, c.mulligans);
        EXPECT_EQ(page.windState.base, c.windBase);
        EXPECT_EQ(page.windEnabled, c.windBase != 0);
    }
}

} // namespace
} // namespace quillet::testing

namespace quillet::testing {
namespace {

// Pixels that are no longer the black the picture was filled with.
int marked(const Image &picture) {
    int count = 0;
    for (int32_t y = 0; y < picture.height(); ++y)
        for (int32_t x = 0; x < picture.width() * (picture.is16Bit() ? 2 : 4); ++x)
            count += picture.row(y)[x] != 0 ? 1 : 0;
    return count;
}

TEST_F(GameTurns, TheCupsRingShowsOnlyInFrontAndTheAimLineOnlyAtRest) {
    play();
    Camera &camera = *page->parts.mainScene->camera;
    Image picture;
    ASSERT_TRUE(picture.create(240, 320, true));
    const Vec3 cup = page->hole.cup;
    struct View {
        const char *what;
        Vec3 eye, target;
        bool ring;
    } views[] = {
        {"looking at the cup", cup + Vec3(0.0f, 30.0f, 200.0f), cup, true},
        {"the cup behind", cup + Vec3(0.0f, 30.0f, 200.0f), cup + Vec3(0.0f, 30.0f, 400.0f), false},
        {"the cup too near", cup + Vec3(0.0f, 0.0f, 10.0f), cup, false},
    };
    for (const View &v : views) {
        SCOPED_TRACE(v.what);
        camera.follow(Camera::kFollowNone, nullptr, 0.0f, 0.0f, Vec3());
        camera.setEye(v.eye);
        camera.setTarget(v.target);
        Image::fill(picture, 0, 0, 0, 240, 320, true);
        drawCupMarker(*page, picture);
        EXPECT_EQ(marked(picture) > 0, v.ring);
    }
    // The minimap's marks: the aim line is drawn only while the ball rests.
    ASSERT_TRUE(page->hole.minimap);
    auto minimapMarks = [&] {
        Image::fill(picture, 0, 0, 0, 240, 320, true);
        drawMinimapMarks(*page, picture);
        return marked(picture);
    };
    const int resting = minimapMarks();
    page->ball->launchBall(60.0f, 0.3f);
    page->update(0.04f);
    const int moving = minimapMarks();
    EXPECT_GT(resting, moving);
    EXPECT_GT(moving, 0); // the ball's own dot
}

} // namespace
} // namespace quillet::testing
