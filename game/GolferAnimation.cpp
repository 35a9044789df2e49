/*
 * Shows one golfer picture at a time on the figure's material and turns its frame changes into
 * game events. startAnimation swaps the texture and registers this object as its listener;
 * frameChanged then tells by the texture's name, or by its being the aiming loop, whether to end
 * an expression, hide the splash or strike the ball. The aiming pointer is shared by these paths
 * and is set only while the loop is shown.
 */
#include "game/GolferAnimation.h"

#include "image/ImageCache.h"
#include "scene/Group3D.h"

#include <algorithm>
#include <span>

namespace quillet {

GolferAnimation::GolferAnimation(Group3D &golfer, ImageCache &images, GolferEvents events,
                                 std::u16string_view folder)
    : golfer(golfer), images(images), events(std::move(events)), folder(folder) {}

// Null when there is no mesh, no material or no picture; the page uses this to decide whether the
// figure is visible.
Texture *GolferAnimation::currentTexture() const {
    if (golfer.meshes.empty() || !golfer.meshes.front()->material)
        return nullptr;
    return golfer.meshes.front()->material->texture();
}

void GolferAnimation::startAnimation(const GolferImages &names, Set set, int32_t index, bool playing) {
    if (golfer.meshes.empty())
        return;
    Mesh &figure = *golfer.meshes.front();
    const bool frames = set == Set::Frames;
    const bool aimingLoop = frames && index == GolferImages::kAimFrames;
    setTranslation(figure.matrix,
                   frames && index == GolferImages::kPutterFrames ? kPuttOffset : kStandOffset);

    // Cleared before the old texture is removed below, since it may point to that very texture.
    aiming = nullptr;
    if (!figure.material)
        return;
    Material &material = *figure.material;
    // The material lets go of the picture, as texture and as alpha, before the cache removes it,
    // so that it is not left pointing at a removed texture.
    if (Texture *old = material.texture()) {
        material.setTexture(nullptr);
        material.setAlpha(nullptr);
        images.remove(old);
    }
    const auto &list = frames ? std::span<const std::u16string>(names.frameSets)
                              : std::span<const std::u16string>(names.expressions);
    // An index outside the list leaves the figure without a picture, as the old one is already
    // gone.
    if (index < 0 || size_t(index) >= list.size())
        return;
    Texture *texture = images.get(folder, list[size_t(index)], true, false);
    if (!texture)
        return;
    material.setTexture(texture);
    material.setAlpha(texture);
    material.setColourKeyFromTexture();
    texture->animated = playing;
    texture->looping = aimingLoop;
    if (aimingLoop)
        aiming = texture;
    texture->setFrameListener(this);
    texture->setFrame(0);
    // A swing of one picture (or one that did not load) never reports a frame: it strikes at once.
    if (frames && !aimingLoop && playing && texture->frameCount() < 2 && events.strike)
        events.strike();
}

void GolferAnimation::playAiming() {
    if (aiming)
        aiming->animated = true;
}

void GolferAnimation::pauseAiming() {
    if (aiming)
        aiming->animated = false;
}

// For a swing, the strike falls on frame 13 or on the last frame if that comes sooner: a 30-frame
// swing strikes at 13, a 10-frame one at 9. For an expression, characters numbered above 2 stop at
// frame 13 once the player has finished, while the others play on.
void GolferAnimation::frameChanged(Texture &texture, int32_t frame) {
    const std::u16string &name = texture.name();
    if (name.find(u"exp_") != std::u16string::npos) {
        if (events.expressionFrame)
            events.expressionFrame();
        const bool finished = events.playerFinished && events.playerFinished();
        const int32_t character = events.playerCharacter ? events.playerCharacter() : 0;
        if (finished && character > 2 && frame == kStrikeFrame)
            texture.animated = false;
    } else if (name.find(u"SandSplash") != std::u16string::npos) {
        if (frame + 1 == texture.frameCount() && events.hideSandSplash)
            events.hideSandSplash();
    } else if (&texture != aiming) {
        // Only a swing strikes: never the aiming loop, however long. A swing shorter than the strike
        // frame strikes on its last picture instead.
        if (frame == std::min(kStrikeFrame, texture.frameCount() - 1) && events.strike)
            events.strike();
    }
}

void GolferAnimation::standAtBall(const Matrix &ballTransform) {
    golfer.matrix = ballTransform;
}

void GolferAnimation::faceLikeBall(const Matrix &ballTransform) {
    copyRotation(golfer.matrix, ballTransform);
}

void GolferAnimation::standAt(const Vec3 &location) {
    golfer.matrix = Matrix::fromTranslation(location);
}

} // namespace quillet
