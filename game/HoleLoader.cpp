/*
 * Loads a hole as one fixed sequence of stages, each leaving its results in the page's parts and
 * HoleState for the next. The course fragment is merged first, then the model is loaded and
 * shifted so that its ground grid can be built. The tee, the cup, the woods wall and the trees all
 * take their heights from that grid, and the boundary and the minimap need the rings of the woods.
 * The flag, cup and ball go in before the camera is set up, because the minimap is cut from a
 * rendering of the scene and the camera then aims at the ball.
 */
#include "game/HoleLoader.h"

#include "base/CourseScale.h"
#include "base/Quaternion.h"
#include "framework/LanguageTable.h"
#include "framework/MessageBox.h"
#include "game/Ball.h"
#include "game/CourseKeys.h"
#include "game/GameCanvas.h"
#include "game/HoleLayout.h"
#include "image/ImageCache.h"
#include "platform/files.h"
#include "resources/ResourceFiles.h"
#include "resources/UserMessages.h"
#include "scene/Chip3D.h"
#include "scene/Scene3D.h"
#include "scene/SceneSprite.h"
#include "scene/ScreenScale.h"
#include "scene/Sprite.h"

#include <string>
#include <vector>

namespace quillet {

namespace {

constexpr std::u16string_view kFragment = u"courseGrps.properties";
constexpr std::u16string_view kBrokenModel = u"The 3D model of golf course is not correct!";
constexpr float kDepthBias = 0.1f;
constexpr int32_t kWoodsTransparency = 128;

void tellBrokenModel() {
    showUserMessage(kBrokenModel, u"Error", MessageIcon::Error);
}

// One load: the page, the step counter and the pieces found on the way.
class Loader {
public:
    // Only references are kept, so the page and the hook must outlive the Loader. loadHole ensures
    // this by running it within one expression.
    Loader(GameCanvas &page, const HoleStepHook &hook) : page(page), hole(page.hole), hook(hook) {}
    HoleLoadResult run();

private:
    void step(int32_t n) {
        // Calling an empty std::function throws, and loadHole's default hook is empty, so it is
        // tested before each step.
        if (hook)
            hook(n);
    }
    void progress(std::u16string_view text) {
        showMessageBox(page, text, translate(u"LOADING2", u"LOADING"), 2, preview, false);
    }
    void progress(std::u16string_view key, std::u16string_view text) { progress(translate(key, text)); }
    Texture *courseTexture(std::u16string_view name, bool powerOfTwo) {
        return page.imageCache->get(folder, name, powerOfTwo, false);
    }
    void resizeToScreen(Texture &texture);
    bool findParts();
    bool mergeCourse();
    bool loadModel();
    bool placeScenery();
    void placeObjects();
    void setUpCameraAndMinimap();

    GameCanvas &page;
    HoleState &hole;
    const HoleStepHook &hook;
    GamePageParts &parts = page.parts;
    std::u16string folder; // the course folder, ending in "\"
    Texture *preview = nullptr;
};

// The casts give null for a missing scene and for one of the wrong type alike. Only the three
// scenes tested at the end stop the load, so code that touches the menus, the scorecard or the
// HUD's sprites has to check them for null.
bool Loader::findParts() {
    auto scene = [&](std::u16string_view name) { return page.findScene(name); };
    parts.mainScene = dynamic_cast<Scene3D *>(scene(u"mainScene"));
    parts.gui = dynamic_cast<SceneSprite *>(scene(u"sceneGUI"));
    parts.statusBar = dynamic_cast<SceneSprite *>(scene(u"sceneStatusBar"));
    parts.sysMenu = dynamic_cast<SceneSprite *>(scene(u"sceneSysMenu"));
    parts.strokeMenu = dynamic_cast<SceneSprite *>(scene(u"sceneStrokeMenu"));
    parts.clubMenu = dynamic_cast<SceneSprite *>(scene(u"sceneClubMenu"));
    parts.scorecard = dynamic_cast<SceneSprite *>(scene(u"sceneScorecard"));
    if (parts.gui) {
        parts.windInfo = parts.gui->findSprite(u"sptWindInfo");
        parts.gaugeRuler = parts.gui->findSprite(u"gaugeRuler");
        parts.gaugePower = parts.gui->findSprite(u"gaugePower");
        parts.sysInfo = parts.gui->findSprite(u"txtSysInfo");
        parts.topPanel = parts.gui->findSprite(u"sptTopPanel");
        parts.bottomPanel = parts.gui->findSprite(u"sptBottomPanel");
    }
    page.gauge.setFullWidth(scaled(GameCanvas::kGaugeFullWidth));
    page.gauge.reset();
    // The 3D view, the HUD and the status bar are what a hole is played on; the menus come and go.
    return parts.mainScene && parts.gui && parts.statusBar;
}

void Loader::resizeToScreen(Texture &texture) {
    // The size is read once before the resize, and a picture that scaling would leave at the same
    // size is not resampled.
    const int32_t w = texture.width(), h = texture.height();
    if (scaled(w) != w || scaled(h) != h)
        texture.resize(scaled(w), scaled(h), false);
}

// The template must be merged before any group is looked up, because the fragment brings the
// groups into the main scene. False means that the template did not load or that a required group
// or mesh is absent.
bool Loader::mergeCourse() {
    if (!page.loadTemplate(folder, std::u16string(kFragment), false, false))
        return false;
    // The mask keeps the 24 colour bits: 0xFF3C8C3C becomes 0x3C8C3C.
    hole.bkgColor = page.templateTable.getColor(u"scene.bkgColor", {}, 0) & 0xFFFFFF;
    Scene3D &world = *parts.mainScene;
    auto group = [&](std::u16string_view name) { return world.findGroup(name); };
    parts.ball = group(u"grpBall");
    parts.flag = group(u"grpFlag");
    parts.cup = group(u"grpCup");
    parts.tee = group(u"grpTee");
    parts.vane = group(u"grpVane");
    parts.golfer = group(u"grpGolfer");
    parts.sandSplash = group(u"grpSandSplash");
    // Later stages use these groups, and the flagpole mesh, without testing them again, so each
    // must be proved here. The flag's cloth is looked up afterwards and may be null.
    if (!parts.ball || !parts.flag || !parts.cup || !parts.tee || !parts.vane || !parts.golfer ||
        !parts.sandSplash || !parts.ball->findMesh(u"ball") || !parts.flag->findMesh(u"flagpole"))
        return false;
    hole.ballRadius = parts.ball->radius;
    parts.golfer->setDepthBias(kDepthBias);
    if (!parts.golfer->materials.empty()) {
        parts.golfer->materials.front()->twoSided = true;
        parts.golfer->materials.front()->setColourKeyFromTexture();
    }
    if (!parts.golfer->meshes.empty())
        setTranslation(parts.golfer->meshes.front()->matrix, -1.0f, 1.9f, -0.2f);
    parts.flagCloth = parts.flag->findMesh(u"flag");
    return true;
}

bool Loader::loadModel() {
    Scene3D &world = *parts.mainScene;
    const std::u16string file = u"hole" + writeInteger(page.holeNo) + u".3ds";
    progress(u"SETUP_CRS", u"Loading golf course...");
    step(10);
    // A course group already in the scene is used again, and the model file is then not read.
    hole.course = world.findGroup(u"grpCourse");
    if (!hole.course) {
        std::unique_ptr<Group3D> model =
            Group3D::loadModel(*page.modelCache, folder, file, kCourseHalfExtent, page.imageCache.get(),
                               NameFilters{}, std::nullopt);
        if (!model)
            return false;
        // The scene takes ownership of the model. hole.course only borrows it, so it is valid just
        // as long as the node stays in the scene.
        hole.course = static_cast<Group3D *>(&world.addNode(u"grpCourse", std::move(model)));
    }
    for (auto &material : hole.course->materials) {
        material->twoSided = true;
        material->setDetailLevel(DetailLevel::Plain);
    }
    step(11);
    // These are pointers to meshes inside the course group. The stages below dereference the
    // required ones freely once hasRequired has passed.
    hole.objects = HoleObjects::find(*hole.course);
    if (!hole.objects.hasRequired()) {
        tellBrokenModel();
        return false;
    }
    // Water without its bank (or the reverse) plays on: the ball simply never finds the missing one.
    if (!hole.objects.waterPaired())
        tellBrokenModel();
    step(12);
    hole.water = hole.objects.water ? hole.objects.water->material : nullptr;
    step(13);
    // The woods are left out of the box, so width and depth measure the ground inside them. The
    // lift below uses the same box but moves every mesh, woods included: with a lowest point at y
    // = -12, everything rises by 12 and that point lands on 0.
    NameFilters withoutWoods;
    withoutWoods.unwanted = u"woods";
    Vec3 low, high;
    hole.course->boundingBox(withoutWoods, low, high);
    hole.courseWidth = high.x - low.x;
    hole.courseDepth = high.z - low.z;
    hole.course->transformMeshes(Matrix::fromTranslation(Vec3(0.0f, -low.y, 0.0f)), NameFilters{}, true);
    step(14);
    if (!page.windEnabled) {
        parts.vane->visible = false;
        if (parts.windInfo)
            parts.windInfo->visible = false;
    }
    step(15);
    // The ground grid needs prepared meshes that no longer move, so this comes after the lift and
    // before HoleGround::build.
    hole.course->prepareMeshes(true);
    step(16);
    // Only x and z of these two points last. Their heights come from the vertices and are replaced
    // by the ground's height once the grid exists.
    const std::optional<Vec3> cup = cupVertex(*hole.objects.green);
    const std::optional<Vec3> tee = vertexBoxCentre(*hole.objects.tground);
    if (!cup || !tee) {
        tellBrokenModel();
        return false;
    }
    hole.cup = *cup;
    progress(u"ANA_TRR", u"Analyzing terrain...");
    step(17);
    hole.ground = HoleGround::build(*hole.course);
    step(18);
    hole.tee = *tee;
    hole.tee.y = hole.ground.at(hole.tee).height;
    // One probe gives both the height and the slope at the cup. placeObjects later tilts the cup
    // model by this normal.
    const GroundHit atCup = hole.ground.at(hole.cup);
    hole.cup.y = atCup.height;
    hole.cupNormal = atCup.normal;
    return true;
}

bool Loader::placeScenery() {
    progress(u"ETR_CRS", u"Entering the course...");
    step(19);
    Mesh &woods = *hole.objects.woods;
    // The wall is built on the ground grid, so loadModel must have succeeded. Its rings then place
    // the trees and bound the course, and the minimap uses its line.
    std::optional<WoodsRings> rings = buildWoodsWall(woods, hole.ground);
    if (!rings) {
        tellBrokenModel();
        return false;
    }
    hole.woods = std::move(*rings);
    if (Material *material = woods.material) {
        material->setTransparency(kWoodsTransparency);
        // The woods keep the material they came with when the picture cannot be had or is empty.
        // Otherwise the one picture supplies both the colour and the alpha.
        if (Texture *picture = courseTexture(u"woods.gif", true); picture && picture->width() > 0) {
            material->setTexture(picture);
            material->setAlpha(picture);
            material->keyOn = picture->image().transparentColor != kNoColour;
            material->key = uint32_t(picture->image().transparentColor) & 0xFFFFFF;
        }
    }
    std::vector<Texture *> pictures;
    // A tree picture that fails to load is dropped, so the list can be shorter than the list of
    // names, or empty.
    if (const std::u16string *names = page.templateTable.get(u"treesName"))
        for (const std::u16string &name : parseTreeNames(*names))
            if (Texture *picture = courseTexture(name, true); picture && picture->width() > 0)
                pictures.push_back(picture);
    hole.trees = plantTrees(*parts.mainScene, hole.woods.inner, pictures, hole.ground);
    hole.boundary = BoundaryMap::draw(hole.courseWidth, hole.courseDepth, hole.woods.line, hole.woods.inner);
    return hole.boundary.has_value();
}

void Loader::placeObjects() {
    step(20);
    parts.flag->prepareMeshes(true);
    const Vec3 pole = parts.flag->findMesh(u"flagpole")->centre;
    parts.flag->transformMeshes(Matrix::fromTranslation(Vec3(-pole.x, 0.0f, -pole.y)), NameFilters{}, true);
    // The flag's origin is set one radius above the ground: with a radius of 20 and a cup at
    // height 3, it stands at 23.
    setTranslation(parts.flag->matrix, hole.cup.x, hole.cup.y + parts.flag->radius, hole.cup.z);
    // The cloth's matrix is saved after the flag's meshes have been shifted, so the rest pose
    // belongs to the flag as it now stands.
    if (parts.flagCloth)
        page.flagRest = parts.flagCloth->matrix;
    step(21);
    parts.cup->setDepthBias(kDepthBias);
    // This assignment replaces the whole matrix, so the position has to be set after it. The
    // rotation turns straight up onto the ground's normal, which lays the cup flush with a sloping
    // green.
    parts.cup->matrix = Matrix::fromQuaternion(Quaternion::rotationBetween(Vec3(0, 1, 0), hole.cupNormal));
    setTranslation(parts.cup->matrix, hole.cup);
    step(22);
    if (auto *splash = dynamic_cast<Chip3D *>(parts.sandSplash))
        splash->transformMeshes(Matrix::fromTranslation(Vec3(0.0f, -splash->quadHeight, 0.0f)), NameFilters{},
                                true);
    step(23);
    setTranslation(parts.tee->matrix, hole.tee);
    page.createBall();
    if (page.ball) {
        page.ball->placeBall(hole.tee);
        // The tee position is where a ball on the tee rests, so a ball lying there is on the tee.
        hole.tee = page.ball->location;
    }
    // Players start from hole.tee, so this must follow the ball's placing, which may have changed
    // it.
    for (Player &player : page.players)
        player.startHole(hole.tee);
}

// The camera is first used from high above to take the minimap's picture and only then put behind
// the ball. The ground meshes are given a pointer into the page's HoleState, so that state must
// stay where it is while the course is drawn.
void Loader::setUpCameraAndMinimap() {
    step(24);
    Scene3D &world = *parts.mainScene;
    world.createPipeline(0, true);
    if (!world.camera || !world.renderer)
        return;
    Camera &camera = *world.camera;
    camera.setProjection(30.0f, 1.0f, 10000.0f);
    constexpr float kOverheadHeight = 4800.0f;
    camera.setEye(0.0f, kOverheadHeight, 0.0f);
    // The target lies 0.1 off the vertical, because looking exactly along the up axis would leave
    // the picture's turn undefined.
    camera.setTarget(0.0f, 1.0f, -0.1f);
    if (Image *target = page.sceneTarget()) {
        // The view is cleared and rendered before Minimap::make, which takes its picture from
        // these pixels.
        Image::fill(*target, hole.bkgColor, world.x, world.y, world.width, world.height, true);
        world.renderer->render(0.0f);
        // Pixels per world unit at height 0, by similar triangles: a focal length of 960 gives 960
        // / 4800 = 0.2, so a course 500 units wide covers 100 pixels.
        const float scale = float(camera.focalLength()) / kOverheadHeight;
        hole.minimap = Minimap::make(*target, world.x + world.width / 2, world.y + world.height / 2, scale,
                                     hole.courseWidth, hole.courseDepth, hole.woods.line, hole.cup);
        if (hole.minimap) {
            // The map's right edge stays 4 design pixels inside the target. Unscaled, a target 240
            // wide and a map 60 wide give x = 240 - 4 - 60 = 176.
            hole.minimap->x = target->width() - scaled(4) - hole.minimap->picture.width();
            hole.minimap->y = (parts.topPanel ? parts.topPanel->y : 0) + parts.gui->y + scaled(45);
        }
    }
    // The eye starts 10 above and 150 along z in the ball's own space, so it turns with the ball.
    // This replaces the overhead view before following begins.
    camera.setEye(transformPoint(parts.ball->matrix, Vec3(0.0f, 10.0f, 150.0f)));
    camera.setTarget(getTranslation(parts.ball->matrix));
    aimCamera(camera, *parts.ball);
    camera.updateFollow(1.0f);
    // Hidden only now, after the overhead rendering, so hiding it here does not take it out of the
    // minimap's picture.
    if (hole.objects.outer)
        hole.objects.outer->visible = false;
    // Every kind of ground is split alike, the bank and any second object of a kind too: a ground
    // mesh drawn without the splitting its neighbours have would meet their split edges in cracks.
    if (hole.course)
        for (auto &mesh : hole.course->meshes)
            if (mesh.get() != hole.objects.woods)
                mesh->subdivision = &hole.subdivision;
}

HoleLoadResult Loader::run() {
    step(1);
    if (!findParts()) {
        tellBrokenModel();
        return HoleLoadResult::Broken;
    }
    step(2);
    // This hides the HUD and the status bar. They are shown again only when everything has loaded,
    // so a Broken result leaves them hidden.
    adaptLayout(parts, page.sceneTarget() ? page.sceneTarget()->height() : 0,
                page.sceneTarget() ? page.sceneTarget()->width() : 0);
    step(3);
    // File names are appended directly to this folder, hence the separator at its end.
    folder = page.courseFolder() + u"\\";
    preview = page.imageCache->get(page.scenesFolder, page.previewFile(), false, false);
    progress(formatMessage(u"%s\nHole %d", {page.courseDisplayName, page.holeNo}));
    // The group is added by loadModel, so its presence means that an earlier load got past the
    // merge. The fragment, pars, sky and landscape are then kept as they are.
    if (!parts.mainScene->findGroup(u"grpCourse")) {
        step(4);
        // A missing fragment is told by the template loader; a fragment without its groups here.
        if (!mergeCourse()) {
            if (fileExists(joinPath(folder, kFragment)))
                tellBrokenModel();
            return HoleLoadResult::Broken;
        }
        if (const std::u16string *pars = page.templateTable.get(u"pars"))
            hole.pars = parsePars(*pars);
        step(5);
        progress(u"SETUP_ENV", u"Set up environment ...");
        hole.horizonOffset = screenScale().orientation == 0 ? 120 : 155;
        step(6);
        hole.sky = courseTexture(u"Skydome.jpg", false);
        if (hole.sky)
            resizeToScreen(*hole.sky);
        step(7);
        progress(u"SETUP_LND", u"Set up landscape ...");
        if (Texture *landscape = courseTexture(u"landscape.gif", false)) {
            resizeToScreen(*landscape);
            hole.landscapeStrip = buildLandscapeStrip(landscape->image(), hole.bkgColor);
        }
        // The backdrop is drawn behind the 3D view; the view itself only draws the world.
        parts.mainScene->bkgColor = -1;
        step(8); // the 3D view draws only inside its own rectangle, below its top
    }
    step(9);
    // The order matters: placeScenery dereferences the woods and probes the ground, and the short
    // circuit skips it when loadModel fails.
    if (!loadModel() || !placeScenery())
        return HoleLoadResult::Broken;
    placeObjects();
    setUpCameraAndMinimap();
    step(25);
    page.gauge.reset();
    hideMessageBox(page, false);
    parts.gui->visible = true;
    parts.statusBar->visible = true;
    page.allFinished = false;
    // Set only after every stage has succeeded. An early return leaves the flag as it was.
    page.holeLoaded = true;
    drawHoleTexts(page);
    return HoleLoadResult::Loaded;
}

} // namespace

HoleLoadResult loadHole(GameCanvas &page, const HoleStepHook &onStep) {
    if (page.scenesFolder.empty())
        page.scenesFolder = joinPath(programFolder(), u"..\\resources\\scenes\\");
    // The display name must be ready before run, whose first progress message shows it.
    page.courseDisplayName = courseDisplayName(page.courseName);
    return Loader(page, onStep).run();
}

} // namespace quillet
