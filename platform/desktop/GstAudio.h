// Sound on desktop: one GStreamer playbin per playing clip, every source
// volume multiplied by one master volume. A clip that cannot play gives one
// log line and ends. With bSilent (automation runs, CI machines without a
// sound device) clips run through a fake sink at real speed. GStreamer
// starts with the first clip (reading its plugin registry takes a while, and
// the shell starts without a sound).
// DEPENDENCIES: gstreamer-1.0 (playbin from gst-plugins-base, wavparse).
// Main thread only; bus messages arrive on the GLib main loop.
#pragma once

#include "platform/Platform.h"

#include <map>
#include <string>

typedef struct _GstElement GstElement;
typedef struct _GstBus GstBus;
typedef struct _GstMessage GstMessage;

class CGstAudio : public IAudio {
public:
    explicit CGstAudio(bool bSilent);
    ~CGstAudio() override;
    CGstAudio(const CGstAudio&) = delete;
    CGstAudio& operator=(const CGstAudio&) = delete;

    int play(const std::string& szClipFile, float fVolume, bool bLoop) override;
    void stop(int iPlayback) override;
    void setMasterVolume(float fVolume) override;
    float masterVolume() const override { return _fMaster; }

    int playingCount() const { return static_cast<int>(_aPlaying.size()); }
    // The volume the pipeline of a playing clip is set to (its own volume
    // times the master volume), or -1 when it is not playing.
    float playbackVolume(int iPlayback) const;

private:
    struct Playback {
        GstElement* pPipeline = nullptr;
        unsigned iWatch = 0;
        float fVolume = 1.0f;
        bool bLoop = false;
    };
    struct BusTarget {
        CGstAudio* pSelf;
        int iId;
    };
    static int _onBus(GstBus* pBus, GstMessage* pMessage, void* pData);
    void _end(int iId);
    // Starts GStreamer once; false when it is unavailable.
    bool _start();

    bool _bSilent;
    bool _bStarted = false;
    bool _bReady = false;
    float _fMaster = 1.0f;
    int _iNextId = 1;
    std::map<int, Playback> _aPlaying;
};
