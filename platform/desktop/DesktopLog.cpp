#include "platform/desktop/DesktopLog.h"

CDesktopLog::~CDesktopLog() {
    if (_pFile) std::fclose(_pFile);
}

bool CDesktopLog::openFile(const std::string& szFile) {
    if (_pFile) std::fclose(_pFile);
    _pFile = std::fopen(szFile.c_str(), "a");
    if (!_pFile) {
        std::fprintf(stderr, "simulator: cannot open the log file %s; logging to stderr only\n", szFile.c_str());
        return false;
    }
    return true;
}

void CDesktopLog::log(const std::string& szLine) {
    std::fprintf(stderr, "%s\n", szLine.c_str());
    if (_pFile) {
        std::fprintf(_pFile, "%s\n", szLine.c_str());
        std::fflush(_pFile);
    }
    // Bounded, so a run nobody reads in automation mode cannot grow without end.
    if (_aPending.size() >= 100000) _aPending.erase(_aPending.begin(), _aPending.begin() + 50000);
    _aPending.push_back(szLine);
    if (_fnListener) _fnListener(szLine);
}

std::vector<std::string> CDesktopLog::takeLines() {
    std::vector<std::string> a;
    a.swap(_aPending);
    return a;
}
