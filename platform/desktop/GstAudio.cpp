/*
 * Plays each clip through a pipeline of its own and forgets it when it ends. play() starts
 * GStreamer on first use, builds the pipeline and files it in _aPlaying under a fresh id; the same
 * id leads _onBus from a message back to its entry. A finished clip, a playback error, stop() and
 * the destructor all end in _end(), the one place that takes an entry out.
 */
#include "platform/desktop/GstAudio.h"

#include <gst/gst.h>

#include <algorithm>

CGstAudio::CGstAudio(bool bSilent) : _bSilent(bSilent) {}

// The first attempt decides: after a failure _bReady stays false, so later clips return 0 without
// another try or log line.
bool CGstAudio::_start() {
    if (_bStarted) return _bReady;
    _bStarted = true;
    GError* pError = nullptr;
    _bReady = gst_init_check(nullptr, nullptr, &pError);
    if (!_bReady) {
        CDebug::log(std::string("audio: GStreamer unavailable, sounds are off: ") + (pError ? pError->message : ""));
        if (pError) g_error_free(pError);
    }
    return _bReady;
}

// _end() erases the entry it is given, so the loop takes the new first one each time instead of
// holding an iterator.
CGstAudio::~CGstAudio() {
    while (!_aPlaying.empty()) _end(_aPlaying.begin()->first);
}

// Returns an id from 1 up, or 0 when nothing plays. An empty file name returns before GStreamer is
// started.
int CGstAudio::play(const std::string& szClipFile, float fVolume, bool bLoop) {
    if (szClipFile.empty() || !_start()) return 0;
    GstElement* pPipeline = gst_element_factory_make("playbin", nullptr);
    if (!pPipeline) {
        CDebug::log("audio: no playbin element; is gstreamer1.0-plugins-base installed?");
        // From here on _start() returns false, so the missing element is logged once and not for
        // every clip.
        _bReady = false;
        return 0;
    }
    gchar* szURI = gst_filename_to_uri(szClipFile.c_str(), nullptr);
    if (!szURI) {
        gst_object_unref(pPipeline);
        return 0;
    }
    g_object_set(pPipeline, "uri", szURI, nullptr);
    g_free(szURI);
    // Sounds only: a clip with a picture track never opens a window.
    GstElement* pVideo = gst_element_factory_make("fakesink", nullptr);
    if (pVideo) g_object_set(pPipeline, "video-sink", pVideo, nullptr);
    if (_bSilent) {
        GstElement* pSink = gst_element_factory_make("fakesink", nullptr);
        if (pSink) {
            // Synchronised to the clock, the sink lets end of stream come after the clip's real
            // length; otherwise the clip would rush through.
            g_object_set(pSink, "sync", TRUE, nullptr);
            g_object_set(pPipeline, "audio-sink", pSink, nullptr);
        }
    }
    Playback oPlay;
    oPlay.pPipeline = pPipeline;
    oPlay.fVolume = std::clamp(fVolume, 0.0f, 1.0f);
    oPlay.bLoop = bLoop;
    // oPlay.fVolume stays unmultiplied so that setMasterVolume() can work from it: 0.5 under a
    // master of 0.5 plays at 0.25.
    g_object_set(pPipeline, "volume", static_cast<double>(oPlay.fVolume * _fMaster), nullptr);

    int iId = _iNextId++;
    GstBus* pBus = gst_element_get_bus(pPipeline);
    // The watch owns the BusTarget: GLib runs the lambda when the watch goes, whichever way it is
    // removed.
    oPlay.iWatch =
        gst_bus_add_watch_full(pBus, G_PRIORITY_DEFAULT, reinterpret_cast<GstBusFunc>(&CGstAudio::_onBus),
                               new BusTarget{this, iId}, [](gpointer p) { delete static_cast<BusTarget*>(p); });
    gst_object_unref(pBus);
    // Filed before the start, so that a failed start can be undone by _end().
    _aPlaying[iId] = oPlay;
    if (gst_element_set_state(pPipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        CDebug::log("audio: cannot play " + szClipFile);
        _end(iId);
        return 0;
    }
    return iId;
}

int CGstAudio::_onBus(GstBus*, GstMessage* pMessage, void* pData) {
    auto* pTarget = static_cast<BusTarget*>(pData);
    CGstAudio* p = pTarget->pSelf;
    auto it = p->_aPlaying.find(pTarget->iId);
    if (it == p->_aPlaying.end()) return G_SOURCE_REMOVE;
    switch (GST_MESSAGE_TYPE(pMessage)) {
        case GST_MESSAGE_EOS:
            if (it->second.bLoop) {
                // A loop rewinds the same pipeline, so its id and watch stay valid.
                gst_element_seek_simple(it->second.pPipeline, GST_FORMAT_TIME,
                                        GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT), 0);
                return G_SOURCE_CONTINUE;
            }
            it->second.iWatch = 0;  // removed by returning REMOVE
            p->_end(pTarget->iId);
            return G_SOURCE_REMOVE;
        case GST_MESSAGE_ERROR: {
            GError* pError = nullptr;
            gst_message_parse_error(pMessage, &pError, nullptr);
            CDebug::log(std::string("audio: playback failed: ") + (pError ? pError->message : "unknown error"));
            if (pError) g_error_free(pError);
            // The return value removes the watch here too; _end() must not remove it a second
            // time.
            it->second.iWatch = 0;
            p->_end(pTarget->iId);
            return G_SOURCE_REMOVE;
        }
        default:
            return G_SOURCE_CONTINUE;
    }
}

void CGstAudio::_end(int iId) {
    auto it = _aPlaying.find(iId);
    if (it == _aPlaying.end()) return;
    // Copied first, because erase() makes the iterator invalid.
    Playback oPlay = it->second;
    _aPlaying.erase(it);
    if (oPlay.iWatch) g_source_remove(oPlay.iWatch);
    // GStreamer wants an element in the NULL state before its last reference is dropped.
    gst_element_set_state(oPlay.pPipeline, GST_STATE_NULL);
    gst_object_unref(oPlay.pPipeline);
}

void CGstAudio::stop(int iPlayback) { _end(iPlayback); }

void CGstAudio::setMasterVolume(float fVolume) {
    _fMaster = std::clamp(fVolume, 0.0f, 1.0f);
    for (auto& [iId, oPlay] : _aPlaying)
        g_object_set(oPlay.pPipeline, "volume", static_cast<double>(oPlay.fVolume * _fMaster), nullptr);
}

// Asks the pipeline itself; -1 cannot be mistaken for a volume, as those are clamped to 0 and
// above.
float CGstAudio::playbackVolume(int iPlayback) const {
    auto it = _aPlaying.find(iPlayback);
    if (it == _aPlaying.end()) return -1.0f;
    double fVolume = 0;
    g_object_get(it->second.pPipeline, "volume", &fVolume, nullptr);
    return static_cast<float>(fVolume);
}
