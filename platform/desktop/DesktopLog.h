// The debug log on desktop: each line to standard error and, when asked, to
// a file; kept for the automation mode ("log" and "until") until taken.
// Main thread only (a backend's worker thread hands its lines over first).
//
// A line longer than MAX_LINE_BYTES (a page's large save, a long trace)
// reaches every sink cut to that length, with its full size noted at the
// end: the log shows what happened, not the page's data. The lines kept for
// the automation hold at most MAX_KEPT_BYTES; the oldest go first, counted.
//
// Standard error usually is a pipe that another process reads, and each
// write wakes that reader. The lines of a main-loop event go out together,
// just before the loop next waits: one write per event instead of one per
// line (a page message writes three to five, and its answer to the page has
// gone out by then): a write per line cost a page's round trip several
// microseconds a line. Outside the main loop each line goes out at once. The
// file gets each line as it is logged.
#pragma once

#include "platform/Platform.h"
#include "platform/desktop/KeptTexts.h"

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

typedef struct _GSource GSource;

class CDesktopLog : public IDebugLog {
public:
    CDesktopLog() = default;
    ~CDesktopLog() override;
    CDesktopLog(const CDesktopLog&) = delete;
    CDesktopLog& operator=(const CDesktopLog&) = delete;

    // Appends every line to szFile too; false (and stderr only) when it cannot be opened.
    bool openFile(const std::string& szFile);
    void log(const std::string& szLine) override;
    // Writes the lines still held for standard error.
    void flush();

    // Lines since the last take (and how many older ones were dropped), then cleared.
    CKeptTexts::CTaken takeLines() { return _oPending.take(); }
    // Lines since the last take, left in place.
    const std::deque<std::string>& pendingLines() const { return _oPending.texts(); }
    // Called after each new line (the automation's "until" waits on it).
    void setListener(std::function<void(const std::string&)> fnListener) { _fnListener = std::move(fnListener); }

    static constexpr std::size_t MAX_LINE_BYTES = 16 * 1024;
    static constexpr std::size_t MAX_KEPT_BYTES = 16 * 1024 * 1024;
    // szLine as the sinks get it: itself, or its first MAX_LINE_BYTES (whole
    // characters) and a note of its size.
    static std::string shown(std::string_view szLine);

private:
    void _holdForLoop();

    std::FILE* _pFile = nullptr;
    std::string _szHeld;           // lines for standard error, not yet written
    GSource* _pFlusher = nullptr;  // writes _szHeld before the main loop waits
    CKeptTexts _oPending{MAX_KEPT_BYTES};
    std::function<void(const std::string&)> _fnListener;
};
