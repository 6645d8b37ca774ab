// A full disk while the player plays: each save or list change in flight is
// refused with a log line and the shell goes on; the page reads what was
// stored before; once there is room again the shell stores as before, and a
// relaunch finds every change that was stored.
#include "support/DiskFullVfs.h"
#include "support/ShellHarness.h"
#include "support/TempFolder.h"

#include "core/CMain.h"
#include "core/settings.h"
#include "store/gameStateManager.h"

#include <filesystem>
#include <string>

namespace {

class CFullDiskTest : public CShellHarness {
protected:
    void SetUp() override {
        CShellHarness::SetUp();
        ASSERT_TRUE(platform().openStore((_oDir / "store.db").string()));
        startShell();
        mainCtl()->changeState(settings::STATE_MENU);
    }

    // The save of szKey as the page receives it.
    std::string pageLoad(const std::string& szKey) {
        const std::size_t iMark = scriptMark();
        page(R"({"action":"get_save_data","key":")" + szKey + R"(","callback":"cb"})");
        const auto aCalls = scriptsSince(iMark);
        return aCalls.size() == 1 ? aCalls[0] : std::string("<no single page call>");
    }

    // Built before SetUp opens the store; the store is closed by TearDown,
    // before they go.
    CDiskFullVfs _oDisk;
    CTempFolder _oFolder{"zuna-full-disk"};
    const std::filesystem::path _oDir{_oFolder.path()};
};

TEST_F(CFullDiskTest, ChangesInFlightAreRefusedAndEverythingStoredBeforeStays) {
    page(R"({"action":"set_save_data","key":"tower","data":{"best":12}})");
    gameStateManager::toggleFavourite("moss");
    gameStateManager::insertInRecentlyPlayed("tide");

    _oDisk.setFull(true);
    const std::size_t iLog = logMark();
    page(R"({"action":"set_save_data","key":"tower","data":{"best":13}})");
    gameStateManager::toggleFavourite("reef");
    gameStateManager::insertInRecentlyPlayed("reef");
    EXPECT_EQ(countLogSince(iLog, "gameStateManager::saveGame: the store refused to write \"tower\""), 1);
    EXPECT_EQ(countLogSince(iLog, "gameStateManager::toggleFavourite: the store refused to write"), 1);
    EXPECT_EQ(countLogSince(iLog, "gameStateManager::insertInRecentlyPlayed: the store refused to write"), 1);
    EXPECT_EQ(pageLoad("tower"), R"(unityToGameReceiveSaveData({"best":12},cb))");
    EXPECT_EQ(gameStateManager::getFavouriteList(), R"({"preferred":["moss"]})");
    EXPECT_EQ(gameStateManager::getRecentlyPlayedList(), R"({"recentlyplayed":["tide"]})");
    advanceSeconds(1.0f);  // frames go on
    EXPECT_EQ(mainState(), settings::STATE_MENU);

    _oDisk.setFull(false);
    page(R"({"action":"set_save_data","key":"tower","data":{"best":14}})");
    gameStateManager::toggleFavourite("reef");
    EXPECT_EQ(pageLoad("tower"), R"(unityToGameReceiveSaveData({"best":14},cb))");

    // Relaunch over the same file.
    ASSERT_TRUE(platform().openStore((_oDir / "store.db").string()));
    EXPECT_EQ(gameStateManager::loadGame("tower"), R"({"best":14})");
    EXPECT_EQ(gameStateManager::getFavouriteList(), R"({"preferred":["reef","moss"]})");
    EXPECT_EQ(gameStateManager::getRecentlyPlayedList(), R"({"recentlyplayed":["tide"]})");
}

}  // namespace
