// Builds every course, the shared objects of play and the pictures of the controls into a resource tree:
//   content_generator RESOURCES_FOLDER [PREVIEWS_FOLDER]
// The output depends on nothing but this program's sources, so every build writes the same bytes.

#include "content/generator/AmbientSounds.h"
#include "content/generator/Course.h"
#include "content/generator/FrontEndArt.h"
#include "content/generator/GalleryArt.h"
#include "content/generator/GameArt.h"
#include "content/generator/GifWriter.h"
#include "content/generator/Golfers.h"
#include "content/generator/GuiArt.h"
#include "content/generator/HoleBuilder.h"
#include "content/generator/JpegWriter.h"
#include "content/generator/PlayObjects.h"
#include "content/generator/SoundWriter.h"
#include "content/generator/Textures.h"
#include "content/generator/TitleMusic.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace quillet::content;

namespace {

// Takes an optional so that an encoder's result can be passed straight in. An empty one is
// reported and returns before the path is touched, so a file already there keeps its old content.
bool writeFile(const fs::path &path, const std::optional<std::vector<uint8_t>> &bytes) {
    if (!bytes) {
        std::fprintf(stderr, "content: could not encode %s\n", path.string().c_str());
        return false;
    }
    std::error_code code;
    // With an error code the call does not throw. The code itself is not looked at, because a
    // folder that could not be made leaves the stream below unopened, and that is reported.
    fs::create_directories(path.parent_path(), code);
    // Binary mode keeps "\n" from becoming two bytes on Windows, which would damage pictures and
    // sounds and make the text files differ between platforms.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    if (!out) {
        std::fprintf(stderr, "content: could not write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

bool writeText(const fs::path &path, const std::string &text) {
    return writeFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// Writes a 0x00RRGGBB colour in the notation of the course fragment: 0x101810 becomes
// "(16;24;16)".
std::string colourText(uint32_t colour) {
    char text[32];
    std::snprintf(text, sizeof text, "(%u;%u;%u)", (colour >> 16) & 0xFF, (colour >> 8) & 0xFF,
                  colour & 0xFF);
    return text;
}

// The fragment the game merges into its page for this course: course keys, the light and the groups of play.
std::string courseFragment(const CourseDesign &course) {
    std::ostringstream out;
    out << "# " << course.name << ": merged into the game page when a hole of this course starts.\n"
        << "# Shared objects of play live in ..\\golfball beside the course folders.\n\n";
    out << "scene.bkgColor=" << colourText(course.style.background) << "\n";
    out << "pars=";
    // The separator goes before each entry but the first, so no comma trails: pars of 4, 3 and 5
    // give "pars=4,3,5".
    for (size_t i = 0; i < course.holes.size(); ++i)
        out << (i ? "," : "") << course.holes[i].par;
    out << "\ntreesName=";
    for (size_t i = 0; i < course.style.trees.size(); ++i)
        out << (i ? ", " : "") << course.style.trees[i].file;
    out << "\n\n# Ambient sound of the course, looped from the start of each hole.\n";
    // The doubled backslashes are C++ escapes; the fragment itself gets single ones, as in
    // ..\..\sounds\.
    out << "scene.envSound=type:Sound, src:..\\..\\sounds\\" << course.style.envSound << "\n\n";
    out << "directionalLight=type:Light, dir:(-0.45;-1.0;-0.35), color:(255;250;235), "
           "container:mainScene\n\n";
    out << "grpBall=type:Group3D, model:..\\golfball\\ball.3ds, radius:0.25, "
           "wantedObjectsWhenNormalize:ball, "
           "detailLevel:3, container:mainScene\n";
    out << "grpFlag=type:Group3D, model:..\\golfball\\flag.3ds, radius:2.5, container:mainScene\n";
    out << "grpCup=type:Group3D, model:..\\golfball\\cup.3ds, radius:0.5, container:mainScene\n";
    out << "grpTee=type:Group3D, model:..\\golfball\\tee.3ds, radius:0.2, container:mainScene\n";
    // The vane stands 2.6 units before the eye near the top of the view: a small figure there.
    out << "grpVane=type:Group3D, model:..\\golfball\\vane.3ds, radius:0.15, container:mainScene\n";
    out << "grpGolfer=type:Group3D, model:..\\golfball\\golfer.3ds, radius:1.9, container:mainScene\n";
    out << "grpSandSplash=type:Chip3D, texture:..\\golfball\\SandSplash.gif, width:1, height:1, radius:1.5, "
           "billboard:2, visible:0, container:mainScene\n";
    return out.str();
}

// Where the preview renders look from: per hole its number, then the tee and the cup on the ground, in the
// game's world coordinates, in which `qtool render` (and `qtool hole`, `qtool ground`) take points.
std::string previewViews(const std::vector<BuiltHole> &holes) {
    std::string text = "# hole teeX teeY teeZ cupX cupY cupZ\n";
    char line[160];
    for (size_t i = 0; i < holes.size(); ++i) {
        const auto tee = holes[i].worldAt(holes[i].tee);
        const auto cup = holes[i].worldAt(holes[i].cup);
        // Holes count from 1 here, so that a line's number agrees with the holeN.3ds file that
        // writeCourse writes for the same hole.
        std::snprintf(line, sizeof line, "%zu %.3f %.3f %.3f %.3f %.3f %.3f\n", i + 1, tee[0], tee[1], tee[2],
                      cup[0], cup[1], cup[2]);
        text += line;
    }
    return text;
}

// Builds and writes the holes first, because the par check, the overhead preview and the view
// points all need the finished holes. A hole that cannot be built or a course outside the limits
// returns at once; hole files written by then stay on disk.
bool writeCourse(const CourseDesign &course, const fs::path &scenes, const fs::path &previews) {
    const fs::path folder = scenes / course.name;
    const CourseStyle &style = course.style;
    bool ok = true;
    int parTotal = 0, waterHoles = 0;
    std::vector<BuiltHole> holes;
    for (size_t i = 0; i < course.holes.size(); ++i) {
        std::string error;
        std::optional<BuiltHole> hole = buildHole(course.holes[i], style, static_cast<int>(i + 1), error);
        if (!hole) {
            std::fprintf(stderr, "content: %s: %s\n", course.name.c_str(), error.c_str());
            return false;
        }
        parTotal += hole->par;
        for (const Object3ds &object : hole->model.objects)
            waterHoles += object.name == "water" ? 1 : 0;
        std::printf(
            "%-12s hole %zu  par %d  %3.0f yards  %5d triangles  cells of %.1f yards  heading %5.1f\n",
            course.name.c_str(), i + 1, hole->par, hole->yards, hole->triangles,
            hole->width / hole->cellsX * kYardsPerUnit, hole->heading);
        // Once ok is false, the right-hand side is no longer evaluated, here and in the lines like
        // it below: nothing more is encoded or written, and only the first failure is reported.
        // The loop itself goes on building holes and adding up par.
        ok = ok && writeFile(folder / ("hole" + std::to_string(i + 1) + ".3ds"), write3ds(hole->model));
        // The hole is moved away, so anything that reads it must come before this line.
        holes.push_back(std::move(*hole));
    }
    // Checks the design of the course, not the writing: a par total of 34 or 37 passes, 33 or 38
    // stops the generator.
    if (parTotal < 34 || parTotal > 37 || waterHoles < 3) {
        std::fprintf(stderr,
                     "content: %s has par %d and water on %d holes (wanted par 34-37, water on 3 or more)\n",
                     course.name.c_str(), parTotal, waterHoles);
        return false;
    }
    std::printf("%-12s par %d, water on %d holes\n", course.name.c_str(), parTotal, waterHoles);

    ok = ok && writeFile(folder / "fairway.jpg", encodeJpeg(fairwayTexture(style)));
    ok = ok && writeFile(folder / "green.jpg", encodeJpeg(greenTexture(style)));
    ok = ok && writeFile(folder / "tee.jpg", encodeJpeg(teeTexture(style)));
    ok = ok && writeFile(folder / "rough.jpg", encodeJpeg(roughTexture(style)));
    ok = ok && writeFile(folder / "fringe.jpg", encodeJpeg(fringeTexture(style)));
    ok = ok && writeFile(folder / "outer.jpg", encodeJpeg(outerTexture(style)));
    ok = ok && writeFile(folder / "sand.jpg", encodeJpeg(sandTexture(style)));
    ok = ok && writeFile(folder / "water.jpg", encodeJpeg(waterTexture(style)));
    ok = ok && writeFile(folder / "bank.jpg", encodeJpeg(bankTexture(style)));
    // The braces make a list of one frame, since encodeGif takes a sequence of pictures, as the
    // sand splash shows.
    ok = ok && writeFile(folder / "woods.gif", encodeGif({woodsTexture(style)}));
    ok = ok && writeFile(folder / "Skydome.jpg", encodeJpeg(skyPicture(style)));
    ok = ok && writeFile(folder / "landscape.gif", encodeGif({landscapePicture(style)}));
    // The second argument differs from tree to tree but depends only on the course's seed and the
    // position in the list: seed 7 gives 217, 218 and so on. Reordering the trees therefore
    // changes what treePicture is given.
    for (size_t i = 0; i < style.trees.size(); ++i)
        ok = ok && writeFile(folder / style.trees[i].file,
                             encodeGif({treePicture(style.trees[i].kind, style.seed * 31 + i)}));
    ok = ok && writeText(folder / "courseGrps.properties", courseFragment(course));

    // The preview: the nine holes from above, three by three.
    Picture preview(240, 180, 0x101810);
    for (size_t i = 0; i < holes.size(); ++i) {
        const Picture map = overheadPicture(holes[i], style, 78, 58);
        // Cells are 80 by 60 and the maps 78 by 58, which leaves a one-pixel border around each.
        // The sixth hole (i = 5) starts at left 161, top 61. A tenth would start at top 181,
        // outside the 180 rows, so the layout holds nine holes at most.
        const int left = 1 + static_cast<int>(i % 3) * 80, top = 1 + static_cast<int>(i / 3) * 60;
        for (int y = 0; y < map.height; ++y)
            for (int x = 0; x < map.width; ++x)
                preview.at(left + x, top + y) = map.at(x, y);
    }
    ok = ok && writeFile(scenes / (course.name + ".jpg"), encodeJpeg(preview));
    ok = ok && writeText(previews / course.name / "views.txt", previewViews(holes));
    return ok;
}

// Writes the models and pictures shared by the courses into the golfball folder, the one that
// courseFragment refers to as ..\golfball. File names must stay in step with the names in that
// fragment.
bool writeObjectsOfPlay(const fs::path &scenes) {
    const fs::path folder = scenes / "golfball";
    bool ok = true;
    for (const PlayObject &object : playObjects())
        ok = ok && writeFile(folder / object.file, write3ds(object.model));
    ok = ok && writeFile(folder / "ballshadow.jpg", encodeJpeg(ballShadowPicture()));
    ok = ok && writeFile(folder / "SandSplash.gif", encodeGif(sandSplashFrames(), 6));
    return ok;
}

// The gallery page's bitmap font, beside the hand-written GUI templates.
bool writeGalleryArt(const fs::path &gui) {
    return writeFile(gui / "galleryFont.gif", encodeGif({galleryFontPicture()}));
}

// The pictures of the framework's controls and of the game page. They must keep their exact colours: a
// picture with more than a GIF palette holds would be mapped onto the encoder's colour cube and lose its
// fine edges.
bool writeGuiArt(const fs::path &gui) {
    std::vector<GuiPicture> pictures = guiPictures();
    // The pictures are moved out of the returned list, which lives until the loop ends. Gathering
    // all three sets in one list lets the colour check below cover them alike.
    for (GuiPicture &picture : gamePictures())
        pictures.push_back(std::move(picture));
    for (GuiPicture &picture : frontEndPictures())
        pictures.push_back(std::move(picture));
    // This picture is a JPEG, so it stays outside the list and its colour limit.
    bool ok = writeFile(gui / "dropInHole.jpg", encodeJpeg(dropInHolePicture(), 90));
    for (const GuiPicture &entry : pictures) {
        // A set keeps each pixel value once, so its size is the number of distinct colours. 255
        // pass and 256 are refused. The check runs even after a failed write, and a picture that
        // fails it ends the function with the earlier ones already on disk.
        const std::set<uint32_t> colours(entry.picture.pixels.begin(), entry.picture.pixels.end());
        if (colours.size() > 255) {
            std::fprintf(stderr, "content: %s has %zu colours, more than a GIF palette holds\n",
                         entry.file.c_str(), colours.size());
            return false;
        }
        ok = ok && writeFile(gui / entry.file, encodeGif({entry.picture}));
    }
    return ok;
}

} // namespace

// Runs the writers one after another and stops at the first that fails. The exit code is 2 for a
// missing argument, 1 for a failure and 0 when everything was written. Files from the steps before
// a failure are not removed.
int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s RESOURCES_FOLDER [PREVIEWS_FOLDER]\n", argv[0]);
        return 2;
    }
    const fs::path resources = argv[1];
    // Without a second argument the previews go beside the resources folder: out/resources gives
    // out/previews.
    const fs::path previews = argc > 2 ? fs::path(argv[2]) : resources.parent_path() / "previews";
    const fs::path scenes = resources / "scenes";
    if (!writeObjectsOfPlay(scenes) || !writeGuiArt(resources / "GUI"))
        return 1;
    if (!writeFile(resources / "sounds" / "tone.wav", toneWave()) ||
        !writeFile(resources / "sounds" / "demo.mod", demoModule()) ||
        !writeFile(resources / "sounds" / "titlemusic.mod", titleMusicModule()))
        return 1;
    for (const AmbientSound &sound : ambientSounds())
        if (!writeFile(resources / "sounds" / sound.file, pcmWave(sound.samples, kAmbientRate)))
            return 1;
    if (!writeGalleryArt(resources / "GUI"))
        return 1;
    // The character files come as one optional list, so if it is empty none of them is written and
    // the courses are not started.
    const auto characters = characterFiles();
    if (!characters)
        return 1;
    for (const CharacterFile &entry : *characters)
        if (!writeFile(resources / "characters" / entry.file, encodeGif(entry.frames, entry.delayCs)))
            return 1;
    // The courses come last, so a failure in the shared objects, controls, sounds or characters
    // shows before any hole is built.
    for (const CourseDesign &course : allCourses())
        if (!writeCourse(course, scenes, previews))
            return 1;
    return 0;
}
