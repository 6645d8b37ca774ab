// Headless audio: records every play and stop and the master volume.
//
// PLATFORM      headless (tests)
// LIMITATIONS   makes no sound; a clip plays until it is stopped (there is
//               no clip length to end it).
// DEPENDENCIES  none.
// Main thread only.
#pragma once

#include "platform/Platform.h"

#include <set>
#include <string>
#include <vector>

class CHeadlessAudio : public IAudio {
public:
    struct Play {
        int iPlayback = 0;
        std::string szClipFile;
        float fVolume = 0.0f;
        bool bLoop = false;
        float fMasterVolume = 1.0f;  // the master volume when it started
    };

    // --- IAudio -------------------------------------------------------------------------
    // An empty clip file plays nothing (id 0) and is not recorded.
    int play(const std::string& szClipFile, float fVolume, bool bLoop) override;
    void stop(int iPlayback) override;
    void setMasterVolume(float fVolume) override { _fMasterVolume = fVolume; }
    float masterVolume() const override { return _fMasterVolume; }

    // --- Records ------------------------------------------------------------------------
    const std::vector<Play>& plays() const { return _aPlays; }
    const std::vector<int>& stops() const { return _aStops; }
    bool isPlaying(int iPlayback) const { return _aPlaying.count(iPlayback) != 0; }
    int playingCount() const { return static_cast<int>(_aPlaying.size()); }
    // How many times a clip whose file name contains szPart was started.
    int playCount(const std::string& szPart) const;

private:
    std::vector<Play> _aPlays;
    std::vector<int> _aStops;
    std::set<int> _aPlaying;
    int _iNextPlayback = 1;
    float _fMasterVolume = 1.0f;
};
