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

std::string CDesktopLog::shown(std::string_view szLine) {
    if (szLine.size() <= MAX_LINE_BYTES) return std::string(szLine);
    // The cut falls before a character, not inside one.
    std::size_t iCut = MAX_LINE_BYTES;
    for (int i = 0; i < 3 && (static_cast<unsigned char>(szLine[iCut]) & 0xC0) == 0x80; ++i) --iCut;
    std::string sz(szLine.substr(0, iCut));
    sz += " [... cut: " + std::to_string(szLine.size()) + " bytes in all]";
    return sz;
}

void CDesktopLog::log(const std::string& szFullLine) {
    std::string szLine = shown(szFullLine);
    _szHeld += szLine;
    _szHeld += '\n';
    // Outside an event of the main loop nothing would write it soon; an
    // event's lines wait for the loop and go out together, in one write.
    if (g_main_depth() > 0)
        _holdForLoop();
    else
        flush();
    if (_pFile) {
        std::fwrite(szLine.data(), 1, szLine.size(), _pFile);
        std::fputc('\n', _pFile);
        std::fflush(_pFile);
    }
    if (_fnListener) _fnListener(szLine);
    _oPending.add(std::move(szLine));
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
