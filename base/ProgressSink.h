#pragma once
// Told what is being worked on while something slow (a template, a model, a collision grid) gets
// ready, so that the page can show it.

#include <cstdint>
#include <string_view>

namespace quillet {

class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    // percent runs from 0 to 100.
    virtual void progress(std::u16string_view title, std::u16string_view item, int32_t percent) = 0;
};

} // namespace quillet
