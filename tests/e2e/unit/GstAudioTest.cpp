/*
 * Plays short silent WAV clips through CGstAudio and checks volumes, ids, stopping and the end of
 * playback. The fixture writes a fresh 60 ms clip into a temporary folder before each test.
 * Starting, stopping and volume changes are checked straight after the call, while the end of a
 * clip is seen only once the GLib main loop has run.
 */
#include "support/TempFolder.h"
#include "platform/desktop/GstAudio.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

namespace {

// A mono 16-bit PCM WAV of iMillis of silence.
void writeWav(const std::string& szFile, int iMillis) {
    const std::uint32_t iRate = 8000;
    // Two bytes a sample: 60 ms gives 8000 * 2 * 60 / 1000 = 960 bytes.
    const std::uint32_t iData = iRate * 2 * static_cast<std::uint32_t>(iMillis) / 1000;
    std::ofstream out(szFile, std::ios::binary);
    auto u32 = [&](std::uint32_t i) { out.write(reinterpret_cast<const char*>(&i), 4); };
    auto u16 = [&](std::uint16_t i) { out.write(reinterpret_cast<const char*>(&i), 2); };
    out << "RIFF";
    // The RIFF size leaves out its own field and the tag before it: 36 header bytes plus the
    // samples, 996 for 60 ms.
    u32(36 + iData);
    out << "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(iRate);
    u32(iRate * 2);
    u16(2);
    u16(16);
    out << "data";
    u32(iData);
    out << std::string(iData, '\0');
}

class GstAudioTest : public ::testing::Test {
protected:
    void SetUp() override { writeWav(_szClip, 60); }

    // Runs the GLib main loop (where bus messages arrive) until every clip
    // ended, for at most 10 s of real time.
    static bool runUntilIdle(const CGstAudio& oAudio) {
        gint64 iDeadline = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
        // The iteration below blocks until a source is ready. This timer wakes it every 20 ms, so
        // the deadline is checked even when no bus message comes.
        guint iWake = g_timeout_add(
            20, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
        while (oAudio.playingCount() > 0 && g_get_monotonic_time() < iDeadline) g_main_context_iteration(nullptr, TRUE);
        g_source_remove(iWake);
        return oAudio.playingCount() == 0;
    }

    // Declared first because the two paths below are built from it.
    CTempFolder _oDir{"zuna-audio"};
    const std::string _szDir = _oDir.path();
    const std::string _szClip = _szDir + "/clip.wav";
};

}  // namespace

TEST_F(GstAudioTest, EveryClipPlaysAtItsVolumeTimesTheMasterVolume) {
    CGstAudio oAudio(true);
    int iA = oAudio.play(_szClip, 0.5f, true);
    int iB = oAudio.play(_szClip, 1.0f, true);
    ASSERT_GT(iA, 0);
    ASSERT_GT(iB, 0);
    EXPECT_NE(iA, iB);
    EXPECT_FLOAT_EQ(oAudio.playbackVolume(iA), 0.5f);
    const struct {
        float fMaster, fExpectedMaster, fA, fB;
    } aCases[] = {
        {0.4f, 0.4f, 0.2f, 0.4f},
        {0.0f, 0.0f, 0.0f, 0.0f},
        {3.0f, 1.0f, 0.5f, 1.0f},  // clamped
        {-1.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const auto& c : aCases) {
        oAudio.setMasterVolume(c.fMaster);
        EXPECT_FLOAT_EQ(oAudio.masterVolume(), c.fExpectedMaster) << c.fMaster;
        EXPECT_FLOAT_EQ(oAudio.playbackVolume(iA), c.fA) << c.fMaster;
        EXPECT_FLOAT_EQ(oAudio.playbackVolume(iB), c.fB) << c.fMaster;
    }
    // A clip started now starts at the master volume in force.
    oAudio.setMasterVolume(0.5f);
    // 0.8 * 0.5 = 0.4.
    int iC = oAudio.play(_szClip, 0.8f, false);
    EXPECT_FLOAT_EQ(oAudio.playbackVolume(iC), 0.4f);
    oAudio.stop(iA);
    oAudio.stop(iA);  // twice: nothing
    EXPECT_FLOAT_EQ(oAudio.playbackVolume(iA), -1.0f);
    // The second and third clips are left; the main loop has not run, so no end was handled.
    EXPECT_EQ(oAudio.playingCount(), 2);
}

TEST_F(GstAudioTest, ClipsEndByThemselvesAndBadOnesEndWithoutPlaying) {
    CGstAudio oAudio(true);
    EXPECT_EQ(oAudio.play("", 1.0f, false), 0);
    ASSERT_GT(oAudio.play(_szClip, 1.0f, false), 0);
    std::string szBroken = _szDir + "/broken.wav";
    std::ofstream(szBroken) << "not a sound";
    // The returned ids are not checked: only the count falling back to zero matters here.
    oAudio.play(szBroken, 1.0f, false);
    oAudio.play(_szDir + "/missing.wav", 1.0f, false);
    EXPECT_TRUE(runUntilIdle(oAudio));
}
