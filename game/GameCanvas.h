#pragma once
// The game page: one hole of a round in play. It owns the players and the hole, draws the sky and
// landscape behind the 3D view and keeps the scenery moving (the water's drift, the waving flag, the
// side of the woods that shows).

#include "framework/Canvas.h"
#include "game/HoleState.h"
#include "game/Player.h"

#include <string>
#include <string_view>
#include <vector>

namespace quillet {

class Group3D;
class Scene3D;
class SceneSprite;
class Sprite;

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

class GameCanvas : public Canvas {
public:
    static constexpr std::u16string_view kName = u"gameCanvas";
    static constexpr std::u16string_view kTemplate = u"GameCanvas.properties";
    static constexpr int32_t kFramesPerSecond = 25;
    static constexpr int32_t kStatisticsPeriod = 2500; // ms
    static constexpr int32_t kGaugeFullWidth = 121;    // design pixels

    GameCanvas();

    void draw() override;
    void update(float dt) override;

    // The course's folder below the scenes folder, and the picture shown while the hole loads.
    std::u16string courseFolder() const;
    std::u16string previewFile() const;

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
    float playClock = 0.0f;      // seconds of play
    float skyDrift = 0.0f;       // in sky widths
    float waterOffset = 0.0f;    // texture widths
    int32_t windSpeed = 0;       // mph
    int32_t gaugeWidth = 0;      // pixels, of gaugeFull
    int32_t gaugeFull = 0;       // pixels
    std::u16string scenesFolder; // ends in "\"

    GamePageParts parts;
    HoleState hole;
    // The flag's local transform before it waves.
    Matrix flagRest;

private:
    void waveFlag();
    // "Loading . . ." centred in its band while the hole is not there yet.
    void drawLoadingText(Image &target);
    // The minimap in its corner; false when nothing was drawn.
    bool drawOverlays(Image &target);
};

} // namespace quillet
