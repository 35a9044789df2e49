#pragma once
// What a scene may ask of the page that holds it. The page implements this, so a scene never needs to
// know the page's own type.

namespace quillet {

class SceneSprite;

class SceneOwner {
public:
    virtual ~SceneOwner() = default;
    // The topmost visible sprite scene of the page, the one that holds the keys; none when there is none.
    virtual SceneSprite *topSpriteScene() const = 0;
};

} // namespace quillet
