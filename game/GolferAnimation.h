#pragma once
// The golfer: a flat animated figure in "grpGolfer" beside the resting ball. It plays one picture
// set at a time (a swing, the aiming loop or an expression) and hears every new frame, which times
// the strike of a swing, ends an expression and hides the sand splash.

#include "base/Matrix.h"
#include "base/Vec3.h"
#include "game/GolferImages.h"
#include "image/Texture.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace quillet {

class Group3D;
class ImageCache;

// What the page does when the golfer's frames call for it.
struct GolferEvents {
    std::function<void()> strike;             // the swing meets the ball: launch it
    std::function<void()> expressionFrame;    // an expression moved on: expression showing ends
    std::function<void()> hideSandSplash;     // the splash reached its last frame
    std::function<bool()> playerFinished;     // the current player has holed out
    std::function<int32_t()> playerCharacter; // the current player's characterNo
};

class GolferAnimation : public TextureFrameListener {
public:
    static constexpr std::u16string_view kFolder = u"..\\resources\\characters\\";
    static constexpr int32_t kStrikeFrame = 13;
    static constexpr Vec3 kPuttOffset = Vec3(0.3f, 1.9f, -0.5f);
    static constexpr Vec3 kStandOffset = Vec3(-1.0f, 1.9f, -0.2f);

    enum class Set { Frames, Expression };

    // The figure is the first mesh of |golfer| with its material; pictures come from |folder|.
    GolferAnimation(Group3D &golfer, ImageCache &images, GolferEvents events,
                    std::u16string_view folder = kFolder);

    // Shows picture |index| of |set| from |names|, from frame 0; loops only the aiming frames.
    void startAnimation(const GolferImages &names, Set set, int32_t index, bool playing);
    // While the player turns the aim; nothing when the aiming loop is not the one shown.
    void playAiming();
    void pauseAiming();
    Texture *aimingTexture() const { return aiming; }

    // The frame listener of the golfer's pictures and of the sand splash.
    void frameChanged(Texture &texture, int32_t frame) override;

    // At the start of a turn: the ball group's whole placement.
    void standAtBall(const Matrix &ballTransform);
    // Each frame at rest: the ball group's turn, keeping the place.
    void faceLikeBall(const Matrix &ballTransform);
    // After a mulligan: a plain translation to the player's location.
    void standAt(const Vec3 &location);

    Group3D &group() const { return golfer; }
    Texture *currentTexture() const;

private:
    Group3D &golfer;
    ImageCache &images;
    GolferEvents events;
    std::u16string folder;
    Texture *aiming = nullptr; // the aiming loop while shown
};

} // namespace quillet
