/*
 * Draws a bitmap font sheet from glyph shapes held as text. Each table entry pairs a character
 * code with its dot pattern; the code alone decides the grid cell, and each ink dot is painted
 * with a shadow dot one pixel right and down. The grid constants come from the header, so the
 * sheet's layout and size follow them.
 */
#include "content/generator/GalleryArt.h"

#include "content/generator/GifWriter.h"

#include <array>
#include <string_view>

namespace quillet::content {

namespace {

// 5 x 7 glyphs, one text of 35 characters per glyph ('#' is ink), row by row.
struct Glyph {
    char code;
    // Row r, column c is character r * 5 + c, so index 12 is the middle of the third row. The view
    // does not own its text; the table below points it at string literals, which live as long as
    // the program.
    std::string_view rows;
};

// Entries may stand in any order. A code without an entry, such as the space or the semicolon,
// leaves its cell transparent.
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
        // Codes must lie in 32 to 95, as nothing here checks them: a lowercase 'a' (97) would give
        // cell 65, below the last row.
        const int cell = glyph.code - kGalleryFontStartCode;
        // 'A' (65) is cell 33, column 1 of grid row 2, so its ink starts at x 9, y 26. With the
        // shadow a glyph covers 6 x 8 pixels, which these margins keep inside its own 8 x 12 cell.
        const int left = (cell % kGalleryFontColumns) * kGalleryFontCellWidth + 1;
        const int top = (cell / kGalleryFontColumns) * kGalleryFontCellHeight + 2;
        for (int row = 0; row < 7; ++row)
            for (int column = 0; column < 5; ++column) {
                const size_t at = static_cast<size_t>(row * 5 + column);
                // A text shorter than 35 characters counts as blank from its end on.
                if (at >= glyph.rows.size() || glyph.rows[at] != '#')
                    continue;
                // The shadow goes first so that ink of the next pixel covers it.
                if (picture.at(left + column + 1, top + row + 1) == kTransparent)
                    picture.at(left + column + 1, top + row + 1) = kShadow;
                // The blend factor runs from 0 on the top row to 1 on the seventh, with 0.5 on row
                // 3.
                picture.at(left + column, top + row) = mix(kInkTop, kInkBottom, row / 6.0);
            }
    }
    return picture;
}

} // namespace quillet::content
