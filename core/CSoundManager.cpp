/*
 * Loads a fixed list of clips at start, one audio source per clip on a child object, and files the
 * sources in a static map that playSound searches by name. Until start has filled that map,
 * playSound reports each name as unknown and returns false. Muting sets the platform's master
 * volume and leaves the sources alone, so they keep their own volumes.
 */
#include "core/CSoundManager.h"

#include "core/CMain.h"

#include "platform/Platform.h"
#include "platform/Statics.h"
#include "platform/resources/Resources.h"

std::map<std::string, Ref<CAudioSource>> CSoundManager::s_aSounds;
Ref<CSoundManager> CSoundManager::s_oSoundManager;

ZUNA_REGISTER_COMPONENT(CSoundManager);
ZUNA_RESET_STATICS([] {
    CSoundManager::s_aSounds.clear();
    CSoundManager::s_oSoundManager = nullptr;
});

std::vector<audioType> CSoundManager::soundList() {
    return {
        audioType("press_button", 1.0f, false),  // every button and toggle press
        audioType("game_over", 1.0f, false),
    };
}

void CSoundManager::start() {
    s_oSoundManager = Ref<CSoundManager>(std::static_pointer_cast<CSoundManager>(shared_from_this()));
    _oSoundManager = CGameObject::create("SoundManager", gameObject());

    for (const audioType& oAudio : soundList()) {
        CAudioSource* pSource = _addAudio("sounds/" + oAudio.szAudioName, oAudio.volume, oAudio.loop);
        if (!pSource) continue;
        // A later entry with the same name replaces an earlier one.
        s_aSounds[oAudio.szAudioName] =
            Ref<CAudioSource>(std::static_pointer_cast<CAudioSource>(pSource->shared_from_this()));
    }
    // The setting is inverted here: s_bAudioActive true passes false, which gives master volume 1.
    muteAllSounds(!CMain::s_bAudioActive);
}

void CSoundManager::onDestroy() {
    // The test keeps a manager that has been replaced from clearing its successor's handle. The
    // map is left as it is, which is why playSound checks for a null source.
    if (s_oSoundManager.get() == this || !s_oSoundManager) s_oSoundManager = nullptr;
}

CAudioSource* CSoundManager::_addAudio(const std::string& szPath, float fVolume, bool bLoop) {
    CGameObject* pHolder = _oSoundManager.get();
    if (!pHolder) {
        CDebug::log("CSoundManager: no SoundManager child to add " + szPath + " to");
        return nullptr;
    }
    auto* pSource = pHolder->addComponent<CAudioSource>();
    pSource->setClip(CResources::loadAudioClip(szPath));  // null clip: logged by the store, plays nothing
    pSource->setLoop(bLoop);
    pSource->setVolume(fVolume);
    return pSource;
}

void CSoundManager::muteAllSounds(bool bMute) {
    IAudio* pAudio = CPlatform::audio();
    if (!pAudio) return;
    pAudio->setMasterVolume(bMute ? 0.0f : 1.0f);
}

bool CSoundManager::playSound(const std::string& szName) {
    auto it = s_aSounds.find(szName);
    if (it == s_aSounds.end()) {
        CDebug::log("CSoundManager: no sound named " + szName);
        return false;
    }
    CAudioSource* pSource = it->second.get();
    if (!pSource) return false;  // its object is gone
    pSource->play();
    // A playback() of 0 right after play() means that nothing started, and the caller gets false.
    return pSource->playback() != 0;
}
