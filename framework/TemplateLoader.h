#pragma once
// Builds a page from its template: each object line of the table, in file order, becomes a scene,
// sprite, font or page setting, registered by name; types the framework does not know go to the
// page's createCustomObject.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

class Canvas;
class ProgressSink;
class ValueList;

// The whole load: defaults, replace or merge, the objects, progress, onTemplateLoaded and the focus
// notifications. False (after the "Can not find the template file" box) when the file cannot be read.
// W and H are the page's client size that percentages and CENTER refer to; the sink, when given, is
// told the progress.
bool loadTemplateObjects(Canvas &page, const std::u16string &folder, const std::u16string &fileName,
                         bool useVariant, bool replace, int32_t clientWidth, int32_t clientHeight,
                         ProgressSink *progress = nullptr);

// A design length or percentage: "50%" is that many hundredths of |whole|, anything else is scaled.
int32_t templateLength(std::u16string_view text, int32_t whole);

// Template lengths and picture coordinates beyond this many pixels mean nothing on any screen. Held
// within it, a sum of a position, a size and an offset always fits in 32 bits.
constexpr int32_t kMaxTemplateLength = 1 << 20;
int32_t boundedLength(int64_t length);

// "number" makes at most this many copies of one object.
constexpr int32_t kMaxCopies = 1024;

} // namespace quillet
