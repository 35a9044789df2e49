/*
 * Builds a golfer's picture paths by putting the character number into both the folder and the
 * file name.
 */
#include "game/GolferImages.h"

#include "framework/LanguageTable.h"

namespace quillet {

GolferImages golferImages(int32_t characterNo) {
    // The order must match the index constants: putt at kPutterFrames, aim at kAimFrames.
    const char16_t *sets[5] = {u"drive", u"drive", u"chip", u"putt", u"aim"};
    const char16_t *moods[3] = {u"angry", u"cheerful", u"indifferent"};
    GolferImages names;
    for (size_t i = 0; i < names.frameSets.size(); ++i)
        names.frameSets[i] = formatMessage(u"character%d\\%s%d.gif", {characterNo, sets[i], characterNo});
    for (size_t i = 0; i < names.expressions.size(); ++i)
        names.expressions[i] =
            formatMessage(u"character%d\\exp_%s%d.gif", {characterNo, moods[i], characterNo});
    return names;
}

} // namespace quillet
