/*
 * Fills one pair of sine and cosine tables on first need, by a lookup or by prepare, and answers
 * lookups from them by truncated index, without interpolation.
 */
#include "base/SinCosTable.h"

#include <cmath>

namespace quillet {

namespace {

struct Tables {
    float sine[SinCosTable::kSize];
    float cosine[SinCosTable::kSize];

    Tables() {
        const float step = 1.0f / SinCosTable::kScale;
        for (int32_t i = 0; i < SinCosTable::kSize; ++i) {
            const double angle = static_cast<double>(static_cast<float>(i) * step);
            sine[i] = static_cast<float>(std::sin(angle));
            cosine[i] = static_cast<float>(std::cos(angle));
        }
    }
};

// Kept apart from the tables' own construction: a lookup may have filled them already, and the
// first prepare must still return true.
bool builtByPrepare = false;

const Tables &tables() {
    static const Tables built;
    return built;
}

} // namespace

bool SinCosTable::prepare() {
    tables();
    const bool first = !builtByPrepare;
    builtByPrepare = true;
    return first;
}

int32_t SinCosTable::index(float angle) {
    const double product = static_cast<double>(angle * kScale);
    // Beyond +-2^62 the product has no meaningful low bits; NaN lands here too.
    if (!(std::fabs(product) < 4.6e18))
        return 0;
    // Truncation comes before the wrap: an angle of 1 gives 651.9 and reads entry 651, while -1
    // gives -651, which the mask turns into 3445.
    return static_cast<int32_t>(static_cast<int64_t>(product) & kMask);
}

float SinCosTable::sin(float angle) {
    return tables().sine[index(angle)];
}
float SinCosTable::cos(float angle) {
    return tables().cosine[index(angle)];
}
float SinCosTable::sinAt(int32_t index) {
    return tables().sine[index & kMask];
}
float SinCosTable::cosAt(int32_t index) {
    return tables().cosine[index & kMask];
}

} // namespace quillet
