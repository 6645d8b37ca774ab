/*
 * Keeps log lines in a vector and answers searches over it by linear scan, optionally echoing
 * lines as they arrive.
 */
#include "platform/headless/CapturedLog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

CCapturedLog::CCapturedLog() {
    const char* szEcho = std::getenv("ZUNA_LOG_ECHO");
    // Just the exact text "1" turns the echo on; "0", "true" or an unset variable leave it off.
    _bEcho = szEcho && std::strcmp(szEcho, "1") == 0;
}

void CCapturedLog::log(const std::string& szLine) {
    _aLines.push_back(szLine);
    if (_bEcho) std::fprintf(stderr, "[log] %.*s\n", static_cast<int>(szLine.size()), szLine.data());
}

// Counts lines, not occurrences: "aa" counts once for "a".
int CCapturedLog::count(const std::string& szPart) const {
    int iCount = 0;
    for (const std::string& szLine : _aLines)
        if (szLine.find(szPart) != std::string::npos) ++iCount;
    return iCount;
}

int CCapturedLog::countExact(const std::string& szLine) const {
    int iCount = 0;
    for (const std::string& szOther : _aLines)
        if (szOther == szLine) ++iCount;
    return iCount;
}

int CCapturedLog::indexOf(const std::string& szPart, int iFrom) const {
    // A negative start becomes 0; one past the end gives -1.
    for (int i = iFrom < 0 ? 0 : iFrom; i < static_cast<int>(_aLines.size()); ++i)
        if (_aLines[static_cast<std::size_t>(i)].find(szPart) != std::string::npos) return i;
    return -1;
}
