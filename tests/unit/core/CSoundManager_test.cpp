// The sound manager: the two sounds loaded once onto the "SoundManager" child,
// playing by name from the beginning, and the master volume from the audio
// setting.
#include "core/CSoundManager.h"
#include "core/CMain.h"
#include "tests/support/HeadlessTest.h"

#include <gtest/gtest.h>

namespace {

class CSoundManagerTest : public CHeadlessTest {
protected:
    // The screen object "SoundManager" with its manager, started by one tick.
    CSoundManager* startManager() {
        Ref<CGameObject> oObject = CGameObject::create("SoundManager");
        auto* pManager = oObject->addComponent<CSoundManager>();
        advanceFrames(1);
        return pManager;
    }
};

TEST_F(CSoundManagerTest, StartLoadsBothSoundsOntoItsChild) {
    CSoundManager* pManager = startManager();

    ASSERT_EQ(CSoundManager::s_oSoundManager.get(), pManager);
    CGameObject* pChild = pManager->soundObject();
    ASSERT_NE(pChild, nullptr);
    EXPECT_EQ(pChild->name(), "SoundManager");
    EXPECT_EQ(pChild->parent(), pManager->gameObject());

    ASSERT_EQ(CSoundManager::s_aSounds.size(), 2u);
    for (const char* szName : {"press_button", "game_over"}) {
        SCOPED_TRACE(szName);
        CAudioSource* pSource = CSoundManager::s_aSounds[szName].get();
        ASSERT_NE(pSource, nullptr);
        EXPECT_EQ(pSource->gameObject(), pChild);
        ASSERT_NE(pSource->clip(), nullptr) << "asset sounds/" << szName << ".wav must load";
        EXPECT_GT(pSource->clip()->fSeconds, 0.0f);
        EXPECT_FLOAT_EQ(pSource->volume(), 1.0f);
        EXPECT_FALSE(pSource->loop());
    }
    // Nothing plays until a button asks.
    EXPECT_TRUE(audio().plays().empty());
}

TEST_F(CSoundManagerTest, MasterVolumeFollowsTheAudioSettingAtStart) {
    struct Case {
        bool bAudioActive;
        float fExpected;
    };
    for (const Case& c : {Case{true, 1.0f}, Case{false, 0.0f}}) {
        SCOPED_TRACE(c.bAudioActive);
        resetProcessState();
        audio().setMasterVolume(0.5f);
        CMain::s_bAudioActive = c.bAudioActive;
        startManager();
        EXPECT_FLOAT_EQ(audio().masterVolume(), c.fExpected);
    }
}

TEST_F(CSoundManagerTest, PlayingRestartsTheSourceFromTheBeginning) {
    startManager();

    ASSERT_TRUE(CSoundManager::playSound("press_button"));
    ASSERT_EQ(audio().plays().size(), 1u);
    const auto oFirst = audio().plays()[0];
    EXPECT_NE(oFirst.szClipFile.find("sounds/press_button.wav"), std::string::npos) << oFirst.szClipFile;
    EXPECT_FLOAT_EQ(oFirst.fVolume, 1.0f);
    EXPECT_FALSE(oFirst.bLoop);

    // A second press stops the first playback and starts the clip again.
    ASSERT_TRUE(CSoundManager::playSound("press_button"));
    ASSERT_EQ(audio().plays().size(), 2u);
    EXPECT_FALSE(audio().isPlaying(oFirst.iPlayback));
    EXPECT_TRUE(audio().isPlaying(audio().plays()[1].iPlayback));
    EXPECT_EQ(audio().playCount("game_over"), 0);
}

TEST_F(CSoundManagerTest, UnknownOrGoneSoundsPlayNothing) {
    // Before the manager starts, and for a name it never loaded.
    EXPECT_FALSE(CSoundManager::playSound("press_button"));
    startManager();
    EXPECT_FALSE(CSoundManager::playSound("fanfare"));
    EXPECT_TRUE(logContains("no sound named fanfare"));

    // With the manager's object gone, the table's entries read as absent.
    CGameObject::destroy(CSoundManager::s_oSoundManager->gameObject()->ref());
    advanceFrames(1);
    EXPECT_FALSE(CSoundManager::playSound("press_button"));
    EXPECT_TRUE(audio().plays().empty());
    EXPECT_FALSE(CSoundManager::s_oSoundManager);
}

TEST_F(CSoundManagerTest, MuteAllSoundsSetsTheMasterVolume) {
    CSoundManager::muteAllSounds(true);
    EXPECT_FLOAT_EQ(audio().masterVolume(), 0.0f);
    CSoundManager::muteAllSounds(false);
    EXPECT_FLOAT_EQ(audio().masterVolume(), 1.0f);
}

}  // namespace
