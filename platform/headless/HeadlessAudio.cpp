/*
 * Keeps a lasting history of plays and stops beside the set of playbacks still running, which
 * play() adds to and stop() removes from.
 */
#include "platform/headless/HeadlessAudio.h"

int CHeadlessAudio::play(const std::string& szClipFile, float fVolume, bool bLoop) {
    if (szClipFile.empty()) return 0;
    const int iPlayback = _iNextPlayback++;
    _aPlays.push_back({iPlayback, szClipFile, fVolume, bLoop, _fMasterVolume});
    _aPlaying.insert(iPlayback);
    return iPlayback;
}

void CHeadlessAudio::stop(int iPlayback) {
    // Recorded even when the id is not playing, such as a second stop; the erase then does
    // nothing.
    _aStops.push_back(iPlayback);
    _aPlaying.erase(iPlayback);
}

int CHeadlessAudio::playCount(const std::string& szPart) const {
    int iCount = 0;
    for (const Play& oPlay : _aPlays)
        if (oPlay.szClipFile.find(szPart) != std::string::npos) ++iCount;
    return iCount;
}
