#pragma once
// Told of each frame of a page, before or after the page updates and draws, with the frame time.

namespace quillet {

class FrameListener {
public:
    virtual ~FrameListener() = default;
    // dt: the seconds since the last frame.
    virtual void onFrame(float dt) = 0;
};

} // namespace quillet
