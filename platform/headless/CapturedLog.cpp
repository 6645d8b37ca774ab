/*
 * Puts the line-taking entry points through one text store, echoes the newest stored line on
 * request, and answers substring, equality and position queries by scanning the store from the
 * front.
 */
#include "platform/headless/CapturedLog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

CCapturedLog::CCapturedLog() {
    const char* szEcho = std::getenv("ZUNA_LOG_ECHO");
    // Only the exact value 1 turns the echo on; getenv gives null for an unset variable, so that
    // is tested before strcmp.
    _bEcho = szEcho && std::strcmp(szEcho, "1") == 0;
}

void CCapturedLog::log(const std::string& szLine) { logView(szLine); }

void CCapturedLog::take(std::string&& szLine) { logView(szLine); }

void CCapturedLog::logView(std::string_view szLine) {
    _aLines.add(szLine);
    _echo();
}

void CCapturedLog::logJoined(std::initializer_list<std::string_view> aParts) {
    _aLines.addJoined(aParts);
    _echo();
}

void CCapturedLog::_echo() const {
    if (!_bEcho) return;
    const std::string_view szLine = _aLines.back();
    // A string_view need not end in a zero byte, so its length is passed as the precision, which
    // printf takes as an int.
    std::fprintf(stderr, "[log] %.*s\n", static_cast<int>(szLine.size()), szLine.data());
}

int CCapturedLog::count(const std::string& szPart) const {
    int iCount = 0;
    for (std::size_t i = 0; i < _aLines.size(); ++i)
        if (_aLines.at(i).find(szPart) != std::string_view::npos) ++iCount;
    return iCount;
}

int CCapturedLog::countExact(const std::string& szLine) const {
    int iCount = 0;
    for (std::size_t i = 0; i < _aLines.size(); ++i)
        if (_aLines.at(i) == szLine) ++iCount;
    return iCount;
}

int CCapturedLog::indexOf(const std::string& szPart, int iFrom) const {
    // A negative start counts as 0; a start past the end skips the loop and gives -1.
    for (int i = iFrom < 0 ? 0 : iFrom; i < static_cast<int>(_aLines.size()); ++i)
        if (_aLines.at(static_cast<std::size_t>(i)).find(szPart) != std::string_view::npos) return i;
    return -1;
}
