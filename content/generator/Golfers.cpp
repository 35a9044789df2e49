#include "content/generator/Golfers.h"

#include "content/generator/GifWriter.h"
#include "content/generator/GolferPoses.h"
#include "content/generator/GuiPalette.h"
#include "content/generator/Painter.h"

#include <cmath>
#include <cstdio>
#include <set>

namespace quillet::content {

namespace {

// Six people who tell apart at a glance: height and girth, skin, hair or hat, and a shirt of their own.
std::vector<Build> people() {
    std::vector<Build> list(6);
    // 1: a tall, lean man in a red polo and a white cap.
    list[0].height = 3.2, list[0].girth = 0.9, list[0].skin = 0xE8B898, list[0].hair = 0x5A3A22;
    list[0].shirt = 0xC8322C, list[0].trousers = 0x4A5058, list[0].shoes = 0xF2F2F2;
    list[0].headwear = Headwear::Cap, list[0].hat = 0xF4F4F4;
    // 2: a woman with dark skin and a black ponytail, yellow top and a white skirt.
    list[1].height = 2.85, list[1].girth = 0.9, list[1].skin = 0x7A4E30, list[1].hair = 0x181414;
    list[1].shirt = 0xF0C830, list[1].trousers = 0xF4F2EA, list[1].shoes = 0xF2F2F2;
    list[1].hairStyle = Hair::Ponytail, list[1].skirt = true;
    // 3: a stout older man, bald with grey sides, green sweater, tan trousers.
    list[2].height = 2.9, list[2].girth = 1.25, list[2].belly = 0.03, list[2].skin = 0xF0C0A8;
    list[2].hair = 0xB8B8B4, list[2].shirt = 0x2E7A3E, list[2].trousers = 0xC8AE80, list[2].shoes = 0x503424;
    list[2].hairStyle = Hair::Bald, list[2].longSleeves = true;
    // 4: a slim young woman with a blonde bob and a blue visor, pink top and navy trousers.
    list[3].height = 2.8, list[3].girth = 0.85, list[3].skin = 0xF4CCB0, list[3].hair = 0xE8C860;
    list[3].shirt = 0xE86EA0, list[3].trousers = 0x243458, list[3].shoes = 0xF2F2F2;
    list[3].hairStyle = Hair::Bob, list[3].headwear = Headwear::Visor, list[3].hat = 0x3A78D0;
    // 5: a big bearded man with brown skin, sky-blue shirt, black trousers and a bucket hat.
    list[4].height = 3.15, list[4].girth = 1.35, list[4].belly = 0.02, list[4].skin = 0xA87048;
    list[4].hair = 0x2A1C14, list[4].shirt = 0x58A8E0, list[4].trousers = 0x26262A, list[4].shoes = 0x1E1E20;
    list[4].beard = true, list[4].headwear = Headwear::BucketHat, list[4].hat = 0xD8CCA8;
    // 6: a short woman with long auburn hair, purple long-sleeved top, white trousers and a flat cap.
    list[5].height = 2.7, list[5].girth = 1.0, list[5].skin = 0xE0A878, list[5].hair = 0xA0401C;
    list[5].shirt = 0x7A3C9A, list[5].trousers = 0xECECE4, list[5].shoes = 0x8A2C22;
    list[5].hairStyle = Hair::Long, list[5].longSleeves = true, list[5].headwear = Headwear::FlatCap;
    list[5].hat = 0xD8C8A0;
    return list;
}

// The golfer's place in the quad: the picture is 3.8 units across, its bottom on the ground, and the ball
// lies 1 unit right of its middle (0.3 left of it for a putt), as a camera behind the ball sees it.
Framing framingFor(GolferSet set) {
    Framing framing;
    framing.size = kGolferFrameSize;
    const double scale = framing.size / framing.span;
    const double ballX = framing.size / 2.0 + (set == GolferSet::Putt ? -0.3 : 1.0) * scale;
    const Point3 ball = ballSpot(set);
    framing.rootX = ballX - (ball.x * std::cos(framing.viewYaw) + ball.z * std::sin(framing.viewYaw)) * scale;
    framing.groundY = framing.size - 2.0;
    return framing;
}

// The icon: head and shoulders turned to the viewer on a round medallion, edges blended with the felt the
// game page shows round it.
Picture icon(const Build &person, uint32_t medallion) {
    const int size = kCharacterIconSize;
    Picture picture(size, size, kTransparent);
    paint(picture, disc(size / 2.0, size / 2.0, size / 2.0), palette::kInk, palette::kFeltLow);
    paint(picture, disc(size / 2.0, size / 2.0, size / 2.0 - 1.0), medallion);
    Framing framing;
    framing.size = size;
    framing.span = 0.36 * person.height;
    framing.viewYaw = 0;
    framing.mirror = false;
    framing.rootX = size / 2.0;
    framing.groundY = size * 0.56 + (0.84 * person.height) * size / framing.span;
    Pose pose;
    pose.hipYaw = 1.5708; // the chest to the viewer
    pose.handLeft = {0, 1.0, 0.5};
    pose.handRight = {0, 1.0, -0.5};
    pose.headYaw = 0.63; // the face too
    pose.smile = 0.6;
    const Picture bust = drawGolfer(person, pose, ClubKind::None, 0, framing);
    const double r = size / 2.0 - 1.5;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double dx = x + 0.5 - size / 2.0, dy = y + 0.5 - size / 2.0;
            if (bust.at(x, y) != kTransparent && dx * dx + dy * dy <= r * r)
                picture.at(x, y) = bust.at(x, y);
        }
    return picture;
}

// The empty seat: the outline of a head and shoulders, pale on a dim medallion.
Picture emptySeatIcon() {
    const int size = kCharacterIconSize;
    const double middle = size / 2.0;
    Picture picture(size, size, kTransparent);
    paint(picture, disc(middle, middle, middle), palette::kInk, palette::kFeltLow);
    paint(picture, disc(middle, middle, middle - 1.0), 0x3C5A48);
    const Shape figure = unite(disc(middle, middle - 3.5, 5.0),
                               roundedBox(middle - 8.5, middle + 3.0, middle + 8.5, size + 6.0, 6.0));
    paint(picture, cut(figure, cut(box(0, 0, size, size), disc(middle, middle, middle - 1.5))), 0x6E8C7A);
    return picture;
}

} // namespace

std::optional<std::vector<CharacterFile>> characterFiles() {
    std::vector<CharacterFile> files;
    files.push_back({"character0.gif", {emptySeatIcon()}, 0});
    const std::vector<Build> list = people();
    const uint32_t medallions[] = {0xBFD8EC, 0xC8E4C0, 0xECE0C0, 0xD8D0EC, 0xF0D4C0, 0xCCE4E4};
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string number = std::to_string(i + 1);
        files.push_back({"character" + number + ".gif", {icon(list[i], medallions[i])}, 0});
        for (GolferSet set : {GolferSet::Drive, GolferSet::Chip, GolferSet::Putt, GolferSet::Aim,
                              GolferSet::Angry, GolferSet::Cheerful, GolferSet::Indifferent}) {
            const GolferAnimation animation = golferAnimation(set, list[i]);
            const Framing framing = framingFor(set);
            CharacterFile file{
                "character" + number + "/" + golferSetName(set) + number + ".gif", {}, animation.delayCs};
            for (size_t f = 0; f < animation.frames.size(); ++f)
                file.frames.push_back(
                    drawGolfer(list[i], animation.frames[f], animation.club, animation.clubLength, framing,
                               f < animation.streaks.size() ? animation.streaks[f] : std::vector<Point3>{}));
            files.push_back(std::move(file));
        }
    }
    for (const CharacterFile &entry : files) {
        std::set<uint32_t> colours;
        for (const Picture &frame : entry.frames)
            colours.insert(frame.pixels.begin(), frame.pixels.end());
        if (colours.size() > 255) {
            std::fprintf(stderr, "content: %s has %zu colours, more than a GIF palette holds\n",
                         entry.file.c_str(), colours.size());
            return std::nullopt;
        }
    }
    return files;
}

} // namespace quillet::content
