#include "platform/desktop/DesktopLog.h"

#include <glib.h>
#include <unistd.h>

#include <cerrno>

namespace {

// A main-loop source that never fires: its prepare step, run in every
// iteration before the loop polls (and so before it can sleep), writes the
// held lines.
struct CFlushSource {
    GSource oSource;
    CDesktopLog* pLog;
};

gboolean prepareFlush(GSource* pSource, gint* piTimeout) {
    *piTimeout = -1;
    reinterpret_cast<CFlushSource*>(pSource)->pLog->flush();
    return FALSE;
}

gboolean neverReady(GSource*) { return FALSE; }

GSourceFuncs s_oFlushFuncs = {prepareFlush, neverReady, nullptr, nullptr, nullptr, nullptr};

}  // namespace

CDesktopLog::~CDesktopLog() {
    flush();
    if (_pFlusher) {
        g_source_destroy(_pFlusher);
        g_source_unref(_pFlusher);
    }
    if (_pFile) std::fclose(_pFile);
}

bool CDesktopLog::openFile(const std::string& szFile) {
    if (_pFile) std::fclose(_pFile);
    _pFile = std::fopen(szFile.c_str(), "a");
    if (!_pFile) {
        flush();
        std::fprintf(stderr, "simulator: cannot open the log file %s; logging to stderr only\n", szFile.c_str());
        return false;
    }
    return true;
}

void CDesktopLog::log(const std::string& szLine) {
    _szHeld += szLine;
    _szHeld += '\n';
    // Outside an event of the main loop nothing would write it soon; an
    // event's lines wait for the loop and go out together, in one write.
    if (g_main_depth() > 0)
        _holdForLoop();
    else
        flush();
    if (_pFile) {
        std::fprintf(_pFile, "%s\n", szLine.c_str());
        std::fflush(_pFile);
    }
    // Bounded, so a run nobody reads in automation mode cannot grow without end.
    if (_aPending.size() >= 100000) _aPending.erase(_aPending.begin(), _aPending.begin() + 50000);
    _aPending.push_back(szLine);
    if (_fnListener) _fnListener(szLine);
}

void CDesktopLog::_holdForLoop() {
    if (_pFlusher) return;
    _pFlusher = g_source_new(&s_oFlushFuncs, sizeof(CFlushSource));
    reinterpret_cast<CFlushSource*>(_pFlusher)->pLog = this;
    g_source_set_name(_pFlusher, "debug log flush");
    g_source_attach(_pFlusher, nullptr);
}

void CDesktopLog::flush() {
    if (_szHeld.empty()) return;
    // Whatever standard error's stdio buffer holds goes first, to keep the order.
    std::fflush(stderr);
    std::size_t iDone = 0;
    while (iDone < _szHeld.size()) {
        const ssize_t n = ::write(STDERR_FILENO, _szHeld.data() + iDone, _szHeld.size() - iDone);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // standard error is gone: the lines are dropped, as fprintf would
        iDone += static_cast<std::size_t>(n);
    }
    _szHeld.clear();
}

std::vector<std::string> CDesktopLog::takeLines() {
    std::vector<std::string> a;
    a.swap(_aPending);
    return a;
}
