#include "core/CAudioSource.h"

#include "platform/Platform.h"

#include <algorithm>

void CAudioSource::setVolume(float fVolume) { _fVolume = std::clamp(fVolume, 0.0f, 1.0f); }

void CAudioSource::play() {
    if (!_pClip) {
        CDebug::log("CAudioSource: no clip to play on " + (gameObject() ? gameObject()->name() : std::string("?")));
        return;
    }
    IAudio* pAudio = CPlatform::audio();
    if (!pAudio) return;  // no audio backend installed: silence
    if (_iPlayback != 0) pAudio->stop(_iPlayback);
    _iPlayback = pAudio->play(_pClip->szFile, _fVolume, _bLoop);
}

void CAudioSource::stop() {
    if (_iPlayback == 0) return;
    if (IAudio* pAudio = CPlatform::audio()) pAudio->stop(_iPlayback);
    _iPlayback = 0;
}

// A looping source must not keep playing once its object is gone.
void CAudioSource::onDestroy() { stop(); }
