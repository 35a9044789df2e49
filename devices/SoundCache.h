#pragma once
// The sounds of one page, by lower-cased file name. Each file is loaded once; a file that failed to load
// keeps its silent resource, so that it is not tried (and reported) again.

#include "devices/SoundResource.h"

#include <map>
#include <memory>

namespace quillet {

class SoundCache {
public:
    // The speaker is told to stop the cached sounds before they are destroyed; it may be null.
    explicit SoundCache(platform::Speaker *speaker = nullptr);
    ~SoundCache();
    SoundCache(const SoundCache &) = delete;
    SoundCache &operator=(const SoundCache &) = delete;

    // Lower-cases fileName in place. A name containing ".wav" makes a wave, one containing ".mod" a
    // module; any other name gives none and caches nothing. The resource stays owned by the cache.
    SoundResource *loadSound(std::u16string_view folder, std::u16string &fileName);

    // Stops all sounds on the speaker, destroys every cached resource and empties the cache.
    void clear();

    bool lastWasHit() const { return hit; }
    size_t size() const { return sounds.size(); }

private:
    platform::Speaker *speaker;
    std::map<std::u16string, std::unique_ptr<SoundResource>> sounds;
    bool hit = false;
};

// ASCII and Latin-1 capitals to small letters, in place.
void lowerSoundName(std::u16string &name);

} // namespace quillet
