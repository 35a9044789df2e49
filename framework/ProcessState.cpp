/*
 * Lists process-wide states in one table, each entry with a name, a function that describes the
 * state as text and one that resets it. describeProcessState and resetProcessState walk that table
 * in order, so a state added to kEntries is covered by both with no other place to change. The
 * describe functions either format their values through numbers or return a fixed word.
 */
#include "framework/ProcessState.h"

#include "framework/Canvas.h"
#include "framework/LanguageTable.h"
#include "framework/Window.h"
#include "resources/ResourceFiles.h"
#include "resources/UserMessages.h"
#include "scene/Random.h"
#include "scene/Scene3D.h"
#include "scene/SceneSprite.h"
#include "scene/ScreenScale.h"

#include <cstdio>

namespace quillet {

namespace {

template <typename... Values> std::string numbers(const char *format, Values... values) {
    // snprintf stores at most 159 characters and a terminator, so a longer line is cut, not
    // overrun. The values go on as variadic arguments, where a bool becomes an int and fits "%d";
    // each caller has to match its values to the conversions itself.
    char text[160];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

std::string describeResourceFiles() {
    return numbers("%zu archives", ResourceFiles::instance().archives().size());
}

std::string describeScreenScale() {
    const ScreenScale &s = screenScale();
    return numbers("design %dx%d, orientation %d, scale %d, offset %d,%d, used %dx%d", s.designWidth,
                   s.designHeight, s.orientation, s.scale, s.offsetX, s.offsetY, s.usedWidth, s.usedHeight);
}

std::string describeIndexHints() {
    const IndexHintState &s = indexHintState();
    return numbers("tip %d, letters %d, characters %d, last key %d down %d", s.tipShown, s.letterLabels,
                   s.characterHints, s.lastKey.code, s.lastKey.down);
}

std::string describePipelineFactory() {
    return Scene3D::installedPipelineFactory() != nullptr ? "installed" : "none";
}

std::string describePageSpeaker() {
    return Canvas::installedSpeaker() != nullptr ? "set" : "none";
}

std::string describeLanguageTable() {
    return numbers("%zu keys", languageTableKeys().size());
}

std::string describeRunState() {
    const RunState &s = runState();
    // The handler and the display are shown as 0 or 1, not as addresses, so two runs in the same
    // state are described alike.
    return numbers("frame handler %d, paused %d, switching %d, screen %dx%d, orientation %d, display %d",
                   s.frameHandler != nullptr, s.paused, s.switching, s.screenWidth, s.screenHeight,
                   s.savedOrientation, s.display != nullptr);
}

std::string describeUserMessages() {
    return userMessageHooksSet() ? "hooked" : "message box";
}

std::string describeRandom() {
    const RandomState s = randomState();
    return numbers("state %u, seeded %d", s.state, s.seeded);
}

// Filled during static initialisation, so a static initialiser in another source file must not
// rely on it being ready.
const std::vector<ProcessStateEntry> kEntries = {
    {"resource files", describeResourceFiles, [] { closeArchives(); }},
    {"screen scale", describeScreenScale, [] { setScreenScale(ScreenScale()); }},
    {"index hints", describeIndexHints, [] { indexHintState() = IndexHintState(); }},
    // The factory is installed once per program (app/ or a test's set-up); putting it back is theirs.
    {"pipeline factory", describePipelineFactory, [] {}},
    {"page speaker", describePageSpeaker, [] { Canvas::setSpeaker(nullptr); }},
    {"language table", describeLanguageTable, [] { releaseLanguageTable(); }},
    {"run state", describeRunState, [] { runState() = RunState(); }},
    {"user messages", describeUserMessages,
     [] {
         // Messages and questions have separate hooks, so both have to be emptied.
         setUserMessageHook({});
         setUserQuestionHook({});
     }},
    {"random state", describeRandom, [] { restoreRandomState(RandomState()); }},
};

} // namespace

const std::vector<ProcessStateEntry> &processState() {
    return kEntries;
}

std::string describeProcessState() {
    std::string text;
    // One line per entry; after a reset the language table's reads "language table: 0 keys".
    for (const ProcessStateEntry &entry : kEntries)
        text += std::string(entry.name) + ": " + entry.describe() + "\n";
    return text;
}

void resetProcessState() {
    for (const ProcessStateEntry &entry : kEntries)
        entry.reset();
}

} // namespace quillet
