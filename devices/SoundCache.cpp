/*
 * Builds a sound on the first request for its name and hands out the same object until the cache
 * is cleared. The text in the name picks the class, and playing sounds are stopped before their
 * memory goes.
 */
#include "devices/SoundCache.h"

#include "devices/ModuleResource.h"
#include "devices/WaveResource.h"

namespace quillet {

void lowerSoundName(std::u16string &name) {
    for (char16_t &c : name) {
        if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
            c = char16_t(c + 32);
    }
}

SoundCache::SoundCache(platform::Speaker *speaker) : speaker(speaker) {}

SoundCache::~SoundCache() {
    // The map is destroyed only after this body, so the sounds still exist while the speaker stops
    // them.
    if (speaker)
        for (auto &entry : sounds)
            speaker->stop(*entry.second);
}

SoundResource *SoundCache::loadSound(std::u16string_view folder, std::u16string &fileName) {
    lowerSoundName(fileName);
    // The folder is not part of the key: a cached name is returned whatever folder is asked for.
    if (auto found = sounds.find(fileName); found != sounds.end()) {
        hit = true;
        return found->second.get();
    }
    std::unique_ptr<SoundResource> made;
    // Found anywhere in the name and tested first, so "a.wav.mod" becomes a wave.
    if (fileName.find(u".wav") != std::u16string::npos) {
        auto wave = std::make_unique<WaveResource>();
        wave->load(folder, fileName);
        made = std::move(wave);
    } else if (fileName.find(u".mod") != std::u16string::npos) {
        auto module = std::make_unique<ModuleResource>();
        module->load(folder, fileName);
        made = std::move(module);
    } else {
        return nullptr;
    }
    hit = false;
    SoundResource *result = made.get();
    sounds.emplace(fileName, std::move(made));
    return result;
}

void SoundCache::clear() {
    if (speaker)
        speaker->stopAll();
    sounds.clear();
}

} // namespace quillet
