// The debug log on desktop: each line to standard error and, when asked, to
// a file; kept for the automation mode ("log" and "until") until taken.
// Main thread only (a backend's worker thread hands its lines over first).
#pragma once

#include "platform/Platform.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

class CDesktopLog : public IDebugLog {
public:
    CDesktopLog() = default;
    ~CDesktopLog() override;
    CDesktopLog(const CDesktopLog&) = delete;
    CDesktopLog& operator=(const CDesktopLog&) = delete;

    // Appends every line to szFile too; false (and stderr only) when it cannot be opened.
    bool openFile(const std::string& szFile);
    void log(const std::string& szLine) override;

    // Lines since the last take, then cleared.
    std::vector<std::string> takeLines();
    // Lines since the last take, left in place.
    const std::vector<std::string>& pendingLines() const { return _aPending; }
    // Called after each new line (the automation's "until" waits on it).
    void setListener(std::function<void(const std::string&)> fnListener) { _fnListener = std::move(fnListener); }

private:
    std::FILE* _pFile = nullptr;
    std::vector<std::string> _aPending;
    std::function<void(const std::string&)> _fnListener;
};
