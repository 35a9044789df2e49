#include "content/generator/GalleryArt.h"

#include "content/generator/GifWriter.h"

#include <array>
#include <string_view>

namespace quillet::content {

namespace {

// 5 x 7 glyphs, one text of 35 characters per glyph ('#' is ink), row by row.
struct Glyph {
    char code;
    std::string_view rows;
};

constexpr std::array kGlyphs = {
    Glyph{'!', "..#....#....#....#....#.........#.."}, Glyph{'\'', "..#....#...#......................."},
    Glyph{'(', "...#...#...#....#....#.....#.....#."}, Glyph{')', ".#.....#.....#....#....#...#...#..."},
    Glyph{'+', ".......#....#..#####..#....#......."}, Glyph{',', ".....................##....#...#..."},
    Glyph{'-', "...............#####..............."}, Glyph{'.', "..........................##...##.."},
    Glyph{'/', "....#...#....#...#...#....#...#...."}, Glyph{'0', ".###.#...##..###.#.###..##...#.###."},
    Glyph{'1', "..#...##....#....#....#....#...###."}, Glyph{'2', ".###.#...#....#...#...#...#...#####"},
    Glyph{'3', "#####...#...#.....#.....##...#.###."}, Glyph{'4', "...#...##..#.#.#..#.#####...#....#."},
    Glyph{'5', "#####.....####.....#....##...#.###."}, Glyph{'6', "..##..#...#....####.#...##...#.###."},
    Glyph{'7', "#####....#...#...#...#....#....#..."}, Glyph{'8', ".###.#...##...#.###.#...##...#.###."},
    Glyph{'9', ".###.#...##...#.####....#...#..##.."}, Glyph{':', "......##...##........##...##......."},
    Glyph{'=', "..........#####.....#####.........."}, Glyph{'?', ".###.#...#....#...#...#.........#.."},
    Glyph{'A', ".###.#...##...#######...##...##...#"}, Glyph{'B', "####.#...##...#####.#...##...#####."},
    Glyph{'C', ".###.#...##....#....#....#...#.###."}, Glyph{'D', "###..#..#.#...##...##...##..#.###.."},
    Glyph{'E', "######....#....####.#....#....#####"}, Glyph{'F', "######....#....####.#....#....#...."},
    Glyph{'G', ".###.#...##....#.####...##...#.####"}, Glyph{'H', "#...##...##...#######...##...##...#"},
    Glyph{'I', ".###...#....#....#....#....#...###."}, Glyph{'J', "..###...#....#....#....#.#..#..##.."},
    Glyph{'K', "#...##..#.#.#..##...#.#..#..#.#...#"}, Glyph{'L', "#....#....#....#....#....#....#####"},
    Glyph{'M', "#...###.###.#.##.#.##...##...##...#"}, Glyph{'N', "#...##...###..##.#.##..###...##...#"},
    Glyph{'O', ".###.#...##...##...##...##...#.###."}, Glyph{'P', "####.#...##...#####.#....#....#...."},
    Glyph{'Q', ".###.#...##...##...##.#.##..#..##.#"}, Glyph{'R', "####.#...##...#####.#.#..#..#.#...#"},
    Glyph{'S', ".#####....#.....###.....#....#####."}, Glyph{'T', "#####..#....#....#....#....#....#.."},
    Glyph{'U', "#...##...##...##...##...##...#.###."}, Glyph{'V', "#...##...##...##...##...#.#.#...#.."},
    Glyph{'W', "#...##...##...##.#.##.#.##.#.#.#.#."}, Glyph{'X', "#...##...#.#.#...#...#.#.#...##...#"},
    Glyph{'Y', "#...##...##...#.#.#...#....#....#.."}, Glyph{'Z', "#####....#...#...#...#...#....#####"},
};

constexpr uint32_t kInkTop = 0xFFE060;    // light gold
constexpr uint32_t kInkBottom = 0xE08000; // deep orange
constexpr uint32_t kShadow = 0x402000;

} // namespace

Picture galleryFontPicture() {
    Picture picture(kGalleryFontColumns * kGalleryFontCellWidth, kGalleryFontRows * kGalleryFontCellHeight,
                    kTransparent);
    for (const Glyph &glyph : kGlyphs) {
        const int cell = glyph.code - kGalleryFontStartCode;
        const int left = (cell % kGalleryFontColumns) * kGalleryFontCellWidth + 1;
        const int top = (cell / kGalleryFontColumns) * kGalleryFontCellHeight + 2;
        for (int row = 0; row < 7; ++row)
            for (int column = 0; column < 5; ++column) {
                const size_t at = static_cast<size_t>(row * 5 + column);
                if (at >= glyph.rows.size() || glyph.rows[at] != '#')
                    continue;
                // The shadow goes first so that ink of the next pixel covers it.
                if (picture.at(left + column + 1, top + row + 1) == kTransparent)
                    picture.at(left + column + 1, top + row + 1) = kShadow;
                picture.at(left + column, top + row) = mix(kInkTop, kInkBottom, row / 6.0);
            }
    }
    return picture;
}

Picture galleryTestPicture() {
    constexpr int kWidth = 64, kHeight = 48;
    constexpr uint32_t kQuarters[4] = {0xE03030, 0x30B040, 0x3060E0, 0xF0C020}; // red, green, blue, yellow
    constexpr uint32_t kCorners[4] = {0x00FFFF, 0xFF00C0, 0xFFFFFF, 0x000000};  // cyan, pink, white, black
    Picture picture(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const int quarter = (x >= kWidth / 2 ? 1 : 0) + (y >= kHeight / 2 ? 2 : 0);
            // A soft diagonal shading shows the direction of a stretch.
            picture.at(x, y) = shade(kQuarters[quarter], 0.75 + 0.25 * (x + y) / (kWidth + kHeight));
            if (x == 0 || y == 0 || x == kWidth - 1 || y == kHeight - 1)
                picture.at(x, y) = 0xFFFFFF;
        }
    for (int corner = 0; corner < 4; ++corner) {
        const int left = corner % 2 ? kWidth - 7 : 1, top = corner / 2 ? kHeight - 7 : 1;
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x)
                picture.at(left + x, top + y) = kCorners[corner];
    }
    return picture;
}

} // namespace quillet::content
