// CSoundManager: loads the shell's own sound effects once, keeps them in a
// table by name, and switches the master volume with the audio setting.
//
// One instance, on the screen object "SoundManager"; it registers itself in
// s_oSoundManager when it starts. Its sources live on a child object, also
// named "SoundManager". The page's and the games' own sound is not played
// here (the shell switches it with page calls). Main thread only.
#pragma once

#include "core/CAudioSource.h"
#include "core/audioType.h"
#include "platform/scene/GameObject.h"

#include <map>
#include <string>
#include <vector>

class CSoundManager : public CComponent {
public:
    // --- Shared state ---------------------------------------------------------
    // Every loaded sound by name; filled once when the manager starts.
    static std::map<std::string, Ref<CAudioSource>> s_aSounds;
    // The one sound manager (absent before it starts).
    static Ref<CSoundManager> s_oSoundManager;

    // The sounds loaded at start, in this order.
    static std::vector<audioType> soundList();

    // --- Operations -------------------------------------------------------------
    // Master volume 0 when bMute, 1 otherwise.
    static void muteAllSounds(bool bMute);
    // Starts the named sound from the beginning; an unknown name is logged and
    // ignored. False when nothing was started.
    static bool playSound(const std::string& szName);

    // Adds one source to the child object, with the clip at szPath ("sounds/...").
    // Null (with a log line) when the child object is missing.
    CAudioSource* _addAudio(const std::string& szPath, float fVolume, bool bLoop);

    CGameObject* soundObject() const { return _oSoundManager.get(); }

protected:
    void start() override;
    void onDestroy() override;

private:
    Ref<CGameObject> _oSoundManager;  // child "SoundManager" carrying every source
};
