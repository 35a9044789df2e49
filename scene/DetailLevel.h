#pragma once

#include <cstdint>

namespace quillet {

// A material's detail level: which of the rasterizer's pixel pipelines shades its triangles. Levels from
// Lit up are lit through the light tables and need vertex normals.
enum class DetailLevel : int32_t {
    Plain = 1,       // texel or colour, unlit
    Blended = 2,     // as Plain, blended with what is behind by the transparency
    Lit = 3,         // texel or colour times the light
    Specular = 4,    // as Lit, blended by the transparency, plus the specular highlight
    Environment = 5, // as Specular with the emissive colour and the environment picture
};

constexpr bool isLit(DetailLevel level) {
    return level >= DetailLevel::Lit;
}

// A template's (or a command line's) number for the level, clamped to the levels there are.
constexpr DetailLevel detailLevelFromNumber(int32_t number) {
    return number < 1 ? DetailLevel::Plain : number > 5 ? DetailLevel::Environment : DetailLevel(number);
}

} // namespace quillet
