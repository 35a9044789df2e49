#pragma once
// The game page: one hole of a round in play. It owns the players, the hole and the ball, runs the
// turn cycle (aim, power, swing, flight, rest, the next player), draws the sky and landscape behind
// the 3D view and keeps the scenery moving (the water's drift, the waving flag, the side of the woods
// that shows).

#include "framework/Canvas.h"
#include "game/BallOwner.h"
#include "game/HoleState.h"
#include "game/Player.h"
#include "game/PowerGauge.h"
#include "game/ShotRules.h"
#include "game/Wind.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

class Ball;
class GameCanvas;
class GameRobot;
class GolferAnimation;
class Group3D;
class Scene3D;
class SceneSprite;
class Sprite;
class Texture;

// The page's scenes and sprites that the game finds by name.
struct GamePageParts {
    Scene3D *mainScene = nullptr;
    SceneSprite *gui = nullptr;
    SceneSprite *statusBar = nullptr;
    SceneSprite *sysMenu = nullptr;
    SceneSprite *strokeMenu = nullptr;
    SceneSprite *clubMenu = nullptr;
    SceneSprite *scorecard = nullptr;
    Sprite *windInfo = nullptr;
    Sprite *gaugeRuler = nullptr;
    Sprite *gaugePower = nullptr;
    Sprite *sysInfo = nullptr;
    Sprite *topPanel = nullptr;
    Sprite *bottomPanel = nullptr;
    Group3D *ball = nullptr, *flag = nullptr, *cup = nullptr, *tee = nullptr, *vane = nullptr,
            *golfer = nullptr, *sandSplash = nullptr;
    Mesh *flagCloth = nullptr; // the "flag" object inside "grpFlag"
};

// Where the round goes when a hole ends or the player leaves: the launch argument of the next
// process. The start-up fills these; a page without them stays where it is.
struct RoundExits {
    std::function<std::u16string(const GameCanvas &page)> nextHole; // after holes 1 to 8
    std::function<std::u16string(const GameCanvas &page)> results;  // after the ninth
};

// The camera's ways of following (the aiming one is also the one after a slow ball).
enum class CameraMode { Aiming = 0, Watching = 1, Cup = 2, Golfer = 3 };

class GameCanvas : public Canvas, public BallOwner {
public:
    static constexpr std::u16string_view kName = u"gameCanvas";
    static constexpr std::u16string_view kTemplate = u"GameCanvas.properties";
    static constexpr std::u16string_view kLeaveArgument = u"ARG:intro";
    static constexpr int32_t kFramesPerSecond = 25;
    static constexpr int32_t kStatisticsPeriod = 2500; // ms
    static constexpr int32_t kGaugeFullWidth = 121;    // design pixels

    GameCanvas();
    ~GameCanvas() override;

    // Canvas hooks, in the order a frame runs them.
    void update(float dt) override;
    void draw() override;
    void afterDraw(float dt) override;
    void onStatistics(float seconds) override;

    // The course's folder below the scenes folder, and the picture shown while the hole loads.
    std::u16string courseFolder() const;
    std::u16string previewFile() const;

    // The settings that the page reads at creation: direct video, mulligans and the wind.
    void readSettings(std::u16string_view guiFolder);
    // The ball and the golfer on the loaded groups; called by the loader before the ball is placed.
    void createBall();
    // After the loader: the first player to play, the panel, the lie and the hole's event.
    void beginPlay();

    // --- the shot --------------------------------------------------------------------------------
    void setClub(Player &player, int32_t club);
    void setStroke(Player &player, int32_t stroke);
    void autoSelectClub(Player &player);
    void autoAim();
    ShotLie lie() const;
    // The drained gauge is empty: the launch is computed, the stroke counted and the swing starts.
    void strike(int32_t draw);

    // --- the turn cycle ----------------------------------------------------------------------------
    void chooseNextPlayer();
    void startTurn();
    void turnChangeTransition();
    void refreshPlayerPanel(bool aiming);
    void updateDistances(Player &player);
    void updateElevation(Player &player);
    // True when every player has holed out; then "Finished hole N" is shown.
    bool checkHoleFinished();
    void setCamera(CameraMode mode);
    Player &current() { return players[size_t(currentPlayer)]; }
    const Player &current() const { return players[size_t(currentPlayer)]; }

    // --- input -----------------------------------------------------------------------------------
    // A pen message after the controls have seen it; the control pressed at pen down is the focused one.
    void onPen(platform::MessageType message, int x, int y);
    // The answer of the message box with its tag (the box has been closed).
    void answerMessage(std::u16string_view button, std::u16string_view tag);
    // "Quit the Game?" with Yes and No.
    void askQuit();
    // Yes to it: the page fades out and the program starts again on the intro page.
    void leaveGame();
    // The OK of "Finished hole N": the next hole's process, or the round's results.
    void finishHole();
    void showMessage(std::u16string_view text, std::u16string_view tag, int type);
    // Whether aiming and power may be set now: the ruler shown, the gauge with its picture, no box.
    bool shotControlsOpen() const;

    // --- BallOwner -------------------------------------------------------------------------------
    GroundHit groundAt(const Vec3 &point) override;
    bool outOfBounds(const Vec3 &point) override;
    Vec3 cupPosition() const override { return hole.cup; }
    Vec3 teePosition() const override { return hole.tee; }
    bool teeShown() const override;
    float teeRadius() const override;
    int32_t wind() const override { return windState.speed; }
    float windAngle() const override { return windState.angle; }
    float stopFactor() const override { return stopFactorValue; }
    int32_t club() const override { return current().selectedClub; }
    int32_t stroke() const override { return current().selectedSwingType; }
    bool playerFinished() const override { return current().finishedThisHole; }
    void finishPlayer() override;
    void cameraToAiming() override { setCamera(CameraMode::Aiming); }
    void cameraToCup() override { setCamera(CameraMode::Cup); }
    void playSound(std::u16string_view name, bool unlessPlaying) override;
    void ballPlaced() override;
    void ballLaunched() override;
    void waterHazard() override;
    float recordRestingPlace(const Vec3 &ballPosition) override;
    void showExpression(int32_t expression) override;
    void showMessage(std::u16string_view text, std::u16string_view tag) override {
        showMessage(text, tag, 0);
    }
    void ballAtRest() override;

    std::u16string courseName;
    std::u16string courseDisplayName;
    int32_t holeNo = 1;
    std::vector<Player> players;
    int32_t currentPlayer = 0;
    int32_t previousPlayer = 0;
    bool windEnabled = true;
    bool holeLoaded = false;
    bool allFinished = false;
    bool minimapShown = true;
    bool mulligansEnabled = false;
    bool directVideo = false;
    bool expressionShowing = false;
    float playClock = 0.0f;      // seconds of play
    float skyDrift = 0.0f;       // in sky widths
    float waterOffset = 0.0f;    // texture widths
    std::u16string scenesFolder; // ends in "\"

    PowerGauge gauge;
    Wind windState;
    float stopFactorValue = 1.0f;
    float launchSpeed = 0.0f; // units per second
    float launchAngle = 0.0f; // radians
    float lastFrameTime = 0.0f;
    float keyAimSpeed = 0.5f; // radians per second
    CameraMode cameraMode = CameraMode::Aiming;
    float cameraHold = 0.0f, cameraHeld = 0.0f; // seconds
    RoundExits exits;

    GamePageParts parts;
    HoleState hole;
    std::unique_ptr<Ball> ball;
    std::unique_ptr<GolferAnimation> golfer;
    std::unique_ptr<GameRobot> robot;
    // The flag's local transform before it waves.
    Matrix flagRest;

private:
    void waveFlag();
    void updateCamera(float dt);
    void updateVane();
    void updateGaugeSprite();
    void readKeys(float dt);
    void aimByPen(int x);
    void pressButton(const std::u16string &name);
    void checkOutOfBounds();
    void launchAtStrikeFrame();
    // The golfer plays picture |index| of the set; a golfer whose picture is missing is not drawn at
    // all rather than as a blank card.
    void startGolfer(bool expression, int32_t index, bool playing);
    // "Loading . . ." centred in its band while the hole is not there yet.
    void drawLoadingText(Image &target);
    // The cup's ring, and the minimap in its corner with the players' dots and the aim line.
    bool drawOverlays(Image &target);

    class PenListener : public MouseListener {
    public:
        explicit PenListener(GameCanvas &page) : page(page) {}
        void onMouse(Window &, platform::MessageType message, std::uint32_t, int x, int y) override {
            page.onPen(message, x, y);
        }

    private:
        GameCanvas &page;
    };

    PenListener pen{*this};
    Texture *gaugePicture = nullptr; // the gauge's own picture, put back when it is reset
    int32_t gaugeColour = -1;
    float lastShotYards = 0.0f;
    bool restLogged = true; // the last shot's rest is in the event log
    int32_t pressX = 0, lastX = 0;
    bool lastXKnown = false;
    bool penOnRuler = false;
    bool powerKeyHeld = false;
};

} // namespace quillet
