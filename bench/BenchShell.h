// CBenchShell: the whole shell on the headless platform, for the benchmarks.
//
// Does what the test harness does around a case (every static reset, scene,
// tweens and resources cleared, resource root at assets/, a fresh headless
// platform installed), without GoogleTest. start() builds the screen with
// CShell::start() and runs the first frame. The platform's fakes keep a
// record of every log line, page call and opened address: clearRecords()
// empties them between timed batches so that a long run neither grows nor
// slows down.
// Main thread only; one at a time.
#pragma once

#include "platform/headless/HeadlessPlatform.h"

#include <memory>
#include <string>

class CBenchShell {
public:
    CBenchShell();
    ~CBenchShell();
    CBenchShell(const CBenchShell&) = delete;
    CBenchShell& operator=(const CBenchShell&) = delete;

    // Puts the store in the file at szPath (WAL, synchronous FULL), as a
    // device keeps it. False when it cannot be opened.
    bool useStoreFile(const std::string& szPath);
    // Builds the screen and runs its first frame.
    void start();
    // Runs frames of 1/60 s.
    void frames(int iFrames);
    // Past the splash, on the home page (state menu), page shown.
    void toHomePage();
    // Delivers a page message at once, as the web view host does.
    void page(const std::string& szMessage);

    void clearRecords();
    CHeadlessPlatform& platform() { return *_pPlatform; }

    // Clears every piece of process-wide state.
    static void resetProcessState();

private:
    std::unique_ptr<CHeadlessPlatform> _pPlatform;
};

// A fresh, empty folder for store files: under $ZUNA_BENCH_DIR when set
// (make bench points it into the build tree), else the system's temporary
// folder. Removed by the destructor.
class CBenchFolder {
public:
    explicit CBenchFolder(const std::string& szName);
    ~CBenchFolder();
    CBenchFolder(const CBenchFolder&) = delete;
    CBenchFolder& operator=(const CBenchFolder&) = delete;
    const std::string& path() const { return _szPath; }
    std::string file(const std::string& szName) const { return _szPath + "/" + szName; }

private:
    std::string _szPath;
};
