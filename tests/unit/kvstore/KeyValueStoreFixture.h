// The fixture of the key-value store's tests: a fresh folder for the store
// file and a log that records every line, installed around each case.
#pragma once

#include "platform/Platform.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// Collects lines in arrival order, so a test can clear aLines, act, and then check exactly what
// the store logged.
class CRecordingLog : public IDebugLog {
public:
    void log(const std::string& szLine) override { aLines.push_back(szLine); }
    std::vector<std::string> aLines;
};

// A file that is missing or cannot be opened reads as an empty string, not as an error.
inline std::string readFile(const fs::path& oPath) {
    std::ifstream oIn(oPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(oIn), {});
}

inline void writeFile(const fs::path& oPath, const std::string& szData) {
    std::ofstream oOut(oPath, std::ios::binary | std::ios::trunc);
    oOut << szData;
}

// The files beside the store that were moved aside.
inline std::vector<fs::path> asideFiles(const fs::path& oDir) {
    std::vector<fs::path> aFiles;
    for (const auto& oEntry : fs::directory_iterator(oDir)) {
        const std::string szName = oEntry.path().filename().string();
        // The journal and shared-memory companions are left out, so one moved store counts once
        // even when its journal moved with it.
        if (szName.find(".corrupt-") != std::string::npos && szName.find("-wal") == std::string::npos &&
            szName.find("-shm") == std::string::npos)
            aFiles.push_back(oEntry.path());
    }
    return aFiles;
}

class KeyValueStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string szTemplate = (fs::temp_directory_path() / "zuna-kvstore-XXXXXX").string();
        // mkdtemp writes the final name over the X's in place, so it needs a writable buffer, and
        // szTemplate then holds the real folder.
        ASSERT_NE(mkdtemp(szTemplate.data()), nullptr);
        _oDir = szTemplate;
        _szPath = (_oDir / "player.db").string();
        CPlatform::Services oServices;
        // The platform gets only a pointer: _oLog must live until TearDown uninstalls the
        // services.
        oServices.pLog = &_oLog;
        CPlatform::install(oServices);
    }
    void TearDown() override {
        CPlatform::uninstall();
        std::error_code ec;
        // With an error code passed, a failed removal does not throw out of TearDown.
        fs::remove_all(_oDir, ec);
    }

    fs::path _oDir;
    std::string _szPath;
    CRecordingLog _oLog;
};
