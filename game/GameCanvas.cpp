#include "game/GameCanvas.h"

#include "base/SinCosTable.h"
#include "framework/LanguageTable.h"
#include "framework/MessageBox.h"
#include "framework/PropertyTable.h"
#include "game/Backdrop.h"
#include "game/Ball.h"
#include "game/BallConstants.h"
#include "game/GameRobot.h"
#include "game/GolferAnimation.h"
#include "game/HudMarks.h"
#include "resources/ResourceFiles.h"
#include "scene/Random.h"
#include "scene/Scene3D.h"
#include "scene/SceneSprite.h"
#include "scene/ScreenScale.h"
#include "scene/Sprite.h"

#include <algorithm>
#include <numbers>

namespace quillet {

namespace {

constexpr float kWaterDrift = 0.01f;    // texture widths a second
constexpr float kWaterWrap = 100000.0f; // the drift starts again past this
constexpr float kSkyDrift = 0.0005f;    // sky widths a second
constexpr float kSkyWrap = 1000.0f;
constexpr int32_t kStripSink = 5;        // design pixels of the strip below the sky's bottom
constexpr int32_t kLoadingBandTop = 100; // design pixels
constexpr int32_t kLoadingBandBottom = 140;
constexpr float kHighFlight = 25.0f; // units above the ground: the camera stops chasing
constexpr float kLeadTime = 1.5f;    // seconds of flight ahead the watching camera stands
constexpr float kWatchSpread = 5.0f; // units
constexpr float kSlowBall = 15.0f;   // units a second: the camera chases again
constexpr float kAboveGround = 2.5f, kAboveBall = 5.0f;
constexpr Vec3 kVaneInView(0.0f, 0.65f, 2.6f); // in the camera's frame
constexpr uint32_t kSwingColour = 0x32FF32;
constexpr std::u16string_view kSettingsFile = u"gsetting.properties";

} // namespace

GameCanvas::GameCanvas() : Canvas(u"Quillet", true) {
    frameClock.mode = 1;
    frameClock.targetFps = kFramesPerSecond;
    frameClock.statsPeriod = kStatisticsPeriod;
    setMouseListener(&pen);
}

GameCanvas::~GameCanvas() = default;

std::u16string GameCanvas::courseFolder() const {
    return scenesFolder + courseName;
}

std::u16string GameCanvas::previewFile() const {
    return courseName + u".jpg";
}

void GameCanvas::readSettings(std::u16string_view guiFolder) {
    PropertyTable settings;
    // Without a settings file (or without an entry) every switch is off and the air is calm: a missing
    // entry must not read as "on".
    const bool read = settings.load(guiFolder, kSettingsFile);
    auto entry = [&](std::u16string_view object, std::u16string_view field) {
        return read ? settings.getInt(object, field, 0) : 0;
    };
    directVideo = entry(u"chkGAPIVideo", u"status") > 0;
    mulligansEnabled = entry(u"Mulligans", u"selected") > 0;
    windState = Wind::create(std::max(entry(u"WindCondition", u"selected"), 0));
    windEnabled = windState.base != 0;
}

void GameCanvas::draw() {
    Image *target = sceneTarget();
    Scene3D *world = parts.mainScene;
    if (holeLoaded && target && world && world->visible && world->camera && hole.sky &&
        !hole.sky->image().empty()) {
        BackdropView view;
        view.eye = world->camera->eye();
        view.target = world->camera->target();
        view.skyWidth = hole.sky->image().width();
        view.skyHeight = hole.sky->image().height();
        view.drift = skyDrift;
        view.horizonOffset = scaled(hole.horizonOffset);
        view.sceneTop = world->y;
        drawBackdrop(*target, world->y, world->height, placeBackdrop(view), hole.sky->image(),
                     hole.landscapeStrip, hole.bkgColor, scaled(kStripSink));
    } else if (!holeLoaded && target) {
        drawLoadingText(*target);
    }
    Canvas::draw();
    // The overlays go over the finished scenes, so the picture is handed over once more with them.
    if (holeLoaded && target && drawOverlays(*target))
        copyToBackBuffer();
}

bool GameCanvas::drawOverlays(Image &target) {
    drawCupMarker(*this, target);
    if (!hole.minimap || !minimapShown || isMessageBoxShown(*this))
        return true;
    const Image &map = hole.minimap->picture;
    if (map.sameFormat(target)) {
        Image::copy(map, target, hole.minimap->x, hole.minimap->y, -1, -1, -1, -1, true);
        drawMinimapMarks(*this, target);
    }
    return true;
}

void GameCanvas::drawLoadingText(Image &target) {
    platform::DrawContext *dc = target.context();
    if (!dc)
        return;
    dc->setFont({scaled(16), 400, false, false, u""});
    dc->setTextColour(0xFFFFFF);
    const std::u16string text = translate(u"LOADING", u"Loading . . .");
    const int32_t top = screenScale().offsetY + scaled(kLoadingBandTop);
    const int32_t band = scaled(kLoadingBandBottom - kLoadingBandTop);
    const int32_t h = dc->measureText(text).height;
    dc->drawTextInBox({0, top + (band - h) / 2, target.width(), top + band}, text,
                      platform::TextAlign::Centre);
}

void GameCanvas::update(float dt) {
    if (!holeLoaded || !ball)
        return;
    if (parts.flag)
        parts.flag->visible = !ball->isInGreen;
    if (gauge.update(dt)) {
        if (parts.gaugeRuler)
            parts.gaugeRuler->visible = false;
        if (parts.gaugePower)
            parts.gaugePower->visible = false;
        strike(randomInt(-5, 5));
        gauge.reset();
    }
    updateGaugeSprite();
    ball->stepBall(ballconst::kStep);
    waterOffset += dt * kWaterDrift;
    if (waterOffset > kWaterWrap)
        waterOffset = 0.0f;
    if (hole.water)
        hole.water->setTextureOffsets(waterOffset, waterOffset);
    waveFlag();
    updateCamera(dt);
    updateVane();
    skyDrift += dt * kSkyDrift;
    if (skyDrift > kSkyWrap)
        skyDrift = 0.0f;
    // From outside the ring the wall's back must show too.
    if (hole.objects.woods && hole.objects.woods->material && hole.boundary && parts.mainScene &&
        parts.mainScene->camera)
        hole.objects.woods->material->setDetailLevel(
            hole.boundary->beyondWoods(parts.mainScene->camera->eye()) ? DetailLevel::Blended
                                                                       : DetailLevel::Plain);
}

void GameCanvas::updateGaugeSprite() {
    Sprite *power = parts.gaugePower;
    if (!power)
        return;
    power->width = gauge.width;
    if (gauge.swinging) {
        power->texture = nullptr;
        power->color = int32_t(kSwingColour);
    } else {
        power->texture = gaugePicture;
        power->color = gaugeColour;
    }
}

void GameCanvas::updateCamera(float dt) {
    Camera *camera = parts.mainScene ? parts.mainScene->camera.get() : nullptr;
    if (!camera || (ball->isOutOfBoundary && !expressionShowing))
        return;
    bool chasing = camera->followMode() == Camera::kFollowChase;
    if (!expressionShowing) {
        if (chasing && ball->heightAboveGround > kHighFlight) {
            Vec3 eye = ball->location + ball->velocity * kLeadTime;
            eye.x += randomFloat(-kWatchSpread, kWatchSpread);
            eye.z += randomFloat(-kWatchSpread, kWatchSpread);
            camera->setEye(eye);
            setCamera(CameraMode::Watching);
            chasing = false;
        } else if (cameraMode == CameraMode::Watching && ball->speed < kSlowBall &&
                   stroke() != stroke::kPutt) {
            setCamera(CameraMode::Aiming);
            chasing = true;
        }
    }
    if (chasing && cameraHold != 0.0f && cameraHeld < cameraHold) {
        cameraHeld += dt;
    } else {
        cameraHold = 0.0f;
        camera->updateFollow(dt);
    }
    Vec3 eye = camera->eye();
    const float low = hole.ground.at(eye).height + kAboveGround;
    const float high = ball->location.y + kAboveBall;
    const float y = std::max(std::min(eye.y, high), low);
    if (y != eye.y) {
        eye.y = y;
        camera->setEye(eye);
    }
}

void GameCanvas::updateVane() {
    const bool resting = ball->isStill;
    if (parts.vane) {
        parts.vane->visible = resting && windState.base != 0;
        Camera *camera = parts.mainScene ? parts.mainScene->camera.get() : nullptr;
        if (parts.vane->visible && camera) {
            parts.vane->matrix = Matrix::rotationY(windState.angle);
            setTranslation(parts.vane->matrix, transformPoint(camera->placementMatrix(), kVaneInView));
        }
    }
    if (parts.windInfo)
        parts.windInfo->visible = resting && windState.base != 0;
    if (resting && golfer && parts.ball)
        golfer->faceLikeBall(parts.ball->matrix);
}

void GameCanvas::afterDraw(float dt) {
    if (!holeLoaded || !ball)
        return;
    playClock += dt;
    if (parts.windInfo && windState.base != 0)
        parts.windInfo->setText(formatMessage(u"%d mph", {windState.speed}), false);
    if (!isMessageBoxShown(*this))
        checkOutOfBounds();
    if (robot)
        robot->act(dt);
    readKeys(dt);
    lastFrameTime = dt;
}

void GameCanvas::onStatistics(float) {
    if (!holeLoaded || !ball)
        return;
    windState.tick();
    if (windState.condition != 0 && parts.flag) {
        const Vec3 at = getTranslation(parts.flag->matrix);
        parts.flag->matrix = Matrix::rotationY(std::numbers::pi_v<float> * 0.5f + windState.angle);
        setTranslation(parts.flag->matrix, at);
    }
    Player &player = current();
    if (!player.finishedThisHole)
        return;
    if (!player.birdWasDisplayed)
        player.birdWasDisplayed = true; // the result's announcement comes with the scoring
    if (isMessageBoxShown(*this))
        return;
    checkHoleFinished();
    chooseNextPlayer();
    turnChangeTransition();
}

void GameCanvas::waveFlag() {
    if (!parts.flag || !parts.flag->visible || !parts.flagCloth)
        return;
    const float s = SinCosTable::sin(playClock), c = SinCosTable::cos(playClock);
    Matrix &m = parts.flagCloth->matrix;
    m = flagRest;
    m.m[0][0] = (c + float(windState.speed)) * 0.2f + 0.5f;
    m.m[1][0] = s * 0.2f;
    m.m[2][2] = s * 0.2f;
}

} // namespace quillet
