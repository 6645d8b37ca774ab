// CAudioSource: one playable sound source on a scene object: a clip from the
// resource store, a source volume and a loop flag. Playing restarts the clip
// from the beginning through the platform's audio (IAudio); the master volume
// is applied by the platform on top of the source volume. Main thread only.
#pragma once

#include "platform/resources/Resources.h"
#include "platform/scene/GameObject.h"

#include <memory>

class CAudioSource : public CComponent {
public:
    // --- Set-up ---------------------------------------------------------------
    void setClip(std::shared_ptr<const CAudioClip> pClip) { _pClip = std::move(pClip); }
    std::shared_ptr<const CAudioClip> clip() const { return _pClip; }
    void setVolume(float fVolume);
    float volume() const { return _fVolume; }
    void setLoop(bool bLoop) { _bLoop = bLoop; }
    bool loop() const { return _bLoop; }

    // --- Playback -------------------------------------------------------------
    // Starts the clip from the beginning (stops this source's previous playback).
    void play();
    void stop();
    // Playback id of the last play (0 when none).
    int playback() const { return _iPlayback; }

protected:
    void onDestroy() override;

private:
    std::shared_ptr<const CAudioClip> _pClip;
    float _fVolume = 1.0f;
    bool _bLoop = false;
    int _iPlayback = 0;
};
