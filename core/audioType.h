// audioType: one shell sound to load, by name (also its file name under
// "sounds/"), with the volume and loop flag of its source.
#pragma once

#include <string>
#include <utility>

struct audioType {
    std::string szAudioName;  // "press_button" -> "sounds/press_button"
    float volume = 1.0f;      // source volume, 0..1
    bool loop = false;        // whether the source repeats

    audioType() = default;
    audioType(std::string szName, float fVolume, bool bLoop)
        : szAudioName(std::move(szName)), volume(fVolume), loop(bLoop) {}
};
