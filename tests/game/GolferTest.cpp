/*
 * Checks how GolferAnimation shows a golfer's pictures, places the figure and reports what happens
 * through its callbacks. A GolferRig writes small animated GIFs into a fresh folder, builds a
 * group with one material and hooks counters to the events. A test then calls startAnimation and
 * steps the shown picture with play, so it knows exactly how many frame turns have passed.
 * Starting a picture can already fire events for frame 0, so the rig's answers have to be set
 * before that call.
 */
#include "TinyGif.h"

#include "game/GolferAnimation.h"
#include "image/ImageCache.h"
#include "scene/Group3D.h"
#include "support/TestPlatform.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace quillet;

// A characters folder with pictures of character 3 of the given frame counts, and the golfer group.
struct GolferRig {
    GolferRig(int swingFrames, int moodFrames, int aimFrames = 16) {
        folder = quillet::testing::freshFolder("golfer");
        for (const char *set : {"drive", "chip", "putt"})
            put(std::string("character3/") + set + "3.gif", swingFrames);
        put("character3/aim3.gif", aimFrames);
        for (const char *mood : {"angry", "cheerful", "indifferent"})
            put(std::string("character3/exp_") + mood + "3.gif", moodFrames);

        // This is the group's one mesh and one material, so front() in play, figureOffset and the
        // tests is sure to reach them.
        Mesh &figure = golfer.addMesh(u"golfer", std::make_unique<Mesh>());
        figure.material = &golfer.addMaterial(u"golferMtl", std::make_unique<Material>());
        // The callbacks capture this, so the rig must stay where it was built. They read finished
        // and character when called, which lets a test change both after construction.
        GolferEvents events;
        events.strike = [this] { strikes.push_back(currentFrame()); };
        events.expressionFrame = [this] { ++expressionFrames; };
        events.hideSandSplash = [this] { ++splashHidden; };
        events.playerFinished = [this] { return finished; };
        events.playerCharacter = [this] { return character; };
        // The folder is widened character by character, which gives the right path only while it
        // is plain ASCII.
        animation = std::make_unique<GolferAnimation>(golfer, images, events,
                                                      std::u16string(folder.begin(), folder.end()));
    }

    // ASSERT_TRUE returns from the function it stands in, which a constructor does not allow, so
    // the writing lives in this helper. A failed write marks the test as failed, but the
    // constructor carries on.
    void put(const std::string &name, int frames) {
        std::filesystem::create_directories(std::filesystem::path(folder + "/" + name).parent_path());
        const auto bytes = tinygif::animated(frames);
        ASSERT_TRUE(
            quillet::testing::writeText(folder + "/" + name, std::string(bytes.begin(), bytes.end())));
    }

    // Gives -1 when no picture is shown, so a strike without a picture would be recorded as -1 and
    // not as frame 0.
    int32_t currentFrame() const {
        const Texture *t = animation->currentTexture();
        return t ? t->currentFrameIndex() : -1;
    }

    // Lets the shown picture run on as the frame loop would, one frame per call.
    void play(int frames) {
        // The texture is looked up again on each turn and stepped only while it is animated, so a
        // paused or finished picture stays on its frame however many turns are asked for.
        for (int i = 0; i < frames; ++i)
            if (Texture *t = golfer.materials.front()->texture(); t && t->animated)
                t->advance(-1.0f);
    }

    Vec3 figureOffset() const { return getTranslation(golfer.meshes.front()->matrix); }

    std::string folder;
    Group3D golfer;
    ImageCache images;
    // Members are destroyed in reverse order, so the animation goes before the group and the image
    // cache it was given.
    std::unique_ptr<GolferAnimation> animation;
    const GolferImages names = golferImages(3);
    std::vector<int32_t> strikes;
    int expressionFrames = 0;
    int splashHidden = 0;
    bool finished = false;
    int32_t character = 3;
};

// The first two frame sets are both the drive, so five entries name four files. The tests below
// rely on this order: 2 is the chip, 3 the putt and 4 the aiming loop.
TEST(GolferImages, EightNamesPerCharacter) {
    const GolferImages names = golferImages(4);
    const std::u16string sets[5] = {u"character4\\drive4.gif", u"character4\\drive4.gif",
                                    u"character4\\chip4.gif", u"character4\\putt4.gif",
                                    u"character4\\aim4.gif"};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(names.frameSets[i], sets[i]);
    EXPECT_EQ(names.expressions[0], u"character4\\exp_angry4.gif");
    EXPECT_EQ(names.expressions[1], u"character4\\exp_cheerful4.gif");
    EXPECT_EQ(names.expressions[2], u"character4\\exp_indifferent4.gif");
}

// The strike falls on frame 13 or on the last frame, whichever comes first. With 20 frames it
// comes at 13 and the swing runs on to 19 without a second one; with 5 frames the last index is 4,
// so it comes there.
TEST(GolferSwing, StrikesOnFrameThirteenOrTheLastFrameOfAShorterSwing) {
    struct Case {
        int frames;
        std::vector<int32_t> strikes; // frame shown at each strike
        int framesToStrike;           // frame loop turns before the strike
    } cases[] = {
        {14, {13}, 13},
        {20, {13}, 13},
        {5, {4}, 4},
        {1, {0}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.frames);
        GolferRig rig(c.frames, 14);
        rig.animation->startAnimation(rig.names, GolferAnimation::Set::Frames, 0, true);
        // Stops one turn short of the strike: for 5 frames that is 3 turns, showing frame 3, and
        // the single turn below reaches frame 4.
        rig.play(c.framesToStrike - 1 > 0 ? c.framesToStrike - 1 : 0);
        // A swing of one frame has no turn to wait for and has already struck inside
        // startAnimation, so nothing can be expected to be empty here.
        if (c.framesToStrike > 0) {
            EXPECT_TRUE(rig.strikes.empty());
        }
        rig.play(c.framesToStrike > 0 ? 1 : 0);
        EXPECT_EQ(rig.strikes, c.strikes);
        rig.play(30); // played once: it stops on its last frame and strikes no more
        EXPECT_EQ(rig.strikes, c.strikes);
        EXPECT_FALSE(rig.golfer.materials.front()->texture()->looping);
    }
}

// No turn is played, so the strike has to come from startAnimation itself; without it a missing
// picture would leave the ball waiting for a frame that never shows.
TEST(GolferSwing, ASwingThatFailsToLoadStrikesAtOnce) {
    GolferRig rig(14, 14);
    GolferImages names = rig.names;
    names.frameSets[2] = u"character3\\missing3.gif";
    rig.animation->startAnimation(names, GolferAnimation::Set::Frames, 2, true);
    EXPECT_EQ(rig.strikes.size(), 1u);
}

TEST(GolferSwing, ThePuttStandsCloserAndEverythingElseBeside) {
    GolferRig rig(14, 14);
    rig.animation->startAnimation(rig.names, GolferAnimation::Set::Frames, 3, true);
    EXPECT_EQ(rig.figureOffset(), Vec3(0.3f, 1.9f, -0.5f));
    // The first of these starts follows the putt, so it also shows that the offset is set afresh
    // and not added to the previous one.
    for (int32_t index : {0, 1, 2, 4}) {
        rig.animation->startAnimation(rig.names, GolferAnimation::Set::Frames, index, false);
        EXPECT_EQ(rig.figureOffset(), Vec3(-1.0f, 1.9f, -0.2f));
    }
    rig.animation->startAnimation(rig.names, GolferAnimation::Set::Expression, 1, true);
    EXPECT_EQ(rig.figureOffset(), Vec3(-1.0f, 1.9f, -0.2f));
}

// The same picture serves as colour and alpha. It starts paused on frame 0, and playAiming and
// pauseAiming switch its animated flag.
TEST(GolferAiming, TheAimingLoopPausesPlaysLoopsAndNeverStrikes) {
    GolferRig rig(14, 14, 16);
    rig.animation->startAnimation(rig.names, GolferAnimation::Set::Frames, GolferImages::kAimFrames, false);
    Texture *aim = rig.animation->aimingTexture();
    ASSERT_NE(aim, nullptr);
    EXPECT_EQ(rig.golfer.materials.front()->texture(), aim);
    EXPECT_EQ(rig.golfer.materials.front()->alpha(), aim);
    EXPECT_FALSE(aim->animated);
    EXPECT_TRUE(aim->looping);
    EXPECT_EQ(aim->currentFrameIndex(), 0);
    rig.play(5);
    EXPECT_EQ(aim->currentFrameIndex(), 0); // paused
    rig.animation->playAiming();
    rig.play(40);
    // 40 turns are two full loops of 16 and 8 more, so frame 8 is showing.
    EXPECT_EQ(aim->currentFrameIndex(), 40 % 16);
    EXPECT_TRUE(rig.strikes.empty());
    rig.animation->pauseAiming();
    EXPECT_FALSE(aim->animated);
    rig.animation->startAnimation(rig.names, GolferAnimation::Set::Frames, 0, true);
    EXPECT_EQ(rig.animation->aimingTexture(), nullptr);
    rig.animation->playAiming(); // the reference is gone: the swing is not touched by it
    EXPECT_TRUE(rig.golfer.materials.front()->texture()->animated);
}

// Only a finished player with character 3 or 6 stops at frame 13 here; the other cases run to 19,
// the last of 20 frames. The pictures are character 3's throughout, so the difference comes from
// the callbacks' answers alone.
TEST(GolferExpression, HighCharactersStopOnFrameThirteenOnceFinished) {
    struct Case {
        int32_t character;
        bool finished;
        int32_t endFrame;
    } cases[] = {
        {3, true, 13}, {6, true, 13}, {2, true, 19}, {1, true, 19}, {3, false, 19},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.character << (c.finished ? " finished" : ""));
        GolferRig rig(14, 20);
        rig.character = c.character;
        rig.finished = c.finished;
        rig.animation->startAnimation(rig.names, GolferAnimation::Set::Expression, GolferImages::kAngry,
                                      true);
        EXPECT_EQ(rig.expressionFrames, 1); // frame 0 already ends expression showing
        rig.play(40);
        EXPECT_EQ(rig.currentFrame(), c.endFrame);
        // One call for frame 0 at the start and one for each frame reached after it: 14 calls when
        // it stops at 13, 20 when it runs to 19.
        EXPECT_EQ(rig.expressionFrames, 1 + c.endFrame);
        EXPECT_TRUE(rig.strikes.empty());
    }
}

TEST(GolferAnimationCache, ANewAnimationReleasesTheOldPictureSoItLoadsAgain) {
    GolferRig rig(14, 14);
    rig.animation->startAnimation(rig.names, GolferAnimation::Set::Frames, GolferImages::kAimFrames, false);
    EXPECT_EQ(rig.images.size(), 1u);
    rig.animation->startAnimation(rig.names, GolferAnimation::Set::Expression, GolferImages::kCheerful, true);
    EXPECT_EQ(rig.images.size(), 1u); // the aiming loop went
    const std::u16string folder(rig.folder.begin(), rig.folder.end());
    // Asking again is the probe: a miss proves the aiming picture was dropped. lastWasHit speaks
    // of the latest get, so it is read straight after each one.
    rig.images.get(folder, rig.names.frameSets[GolferImages::kAimFrames], true, false);
    EXPECT_FALSE(rig.images.lastWasHit());
    rig.images.get(folder, rig.names.expressions[GolferImages::kCheerful], true, false);
    EXPECT_TRUE(rig.images.lastWasHit());
}

TEST(GolferFrames, TheSandSplashHidesOnItsLastFrame) {
    GolferRig rig(14, 14);
    rig.put("SandSplash.gif", 6);
    const std::u16string folder(rig.folder.begin(), rig.folder.end());
    Texture *splash = rig.images.get(folder, u"SandSplash.gif", true, false);
    ASSERT_EQ(splash->frameCount(), 6);
    // The splash is not the golfer's own picture, so startAnimation is not used; the animation is
    // made its listener by hand and the splash is advanced directly. Of 6 frames the last is 5:
    // four steps reach 4 and the fifth reaches 5.
    splash->setFrameListener(rig.animation.get());
    splash->animated = true;
    for (int i = 0; i < 4; ++i)
        splash->advance(-1.0f);
    EXPECT_EQ(rig.splashHidden, 0);
    splash->advance(-1.0f);
    EXPECT_EQ(rig.splashHidden, 1);
    EXPECT_TRUE(rig.strikes.empty());
}

// standAtBall takes the ball's whole matrix. faceLikeBall takes only its turn, so the golfer stays
// at (5, 1, -3) although the ball is now at (50, 2, 9). standAt sets a place and drops the turn,
// leaving a pure translation.
TEST(GolferPlace, StandsWithTheBallAndTurnsWithItsAim) {
    GolferRig rig(14, 14);
    Matrix ball = Matrix::rotationY(0.7f);
    setTranslation(ball, Vec3(5.0f, 1.0f, -3.0f));
    rig.animation->standAtBall(ball);
    EXPECT_EQ(rig.golfer.matrix, ball);
    Matrix turned = Matrix::rotationY(-0.2f);
    setTranslation(turned, Vec3(50.0f, 2.0f, 9.0f));
    rig.animation->faceLikeBall(turned);
    Matrix expected = Matrix::rotationY(-0.2f);
    setTranslation(expected, Vec3(5.0f, 1.0f, -3.0f));
    EXPECT_EQ(rig.golfer.matrix, expected);
    rig.animation->standAt(Vec3(7.0f, 0.5f, 8.0f));
    EXPECT_EQ(rig.golfer.matrix, Matrix::fromTranslation(Vec3(7.0f, 0.5f, 8.0f)));
}

} // namespace
