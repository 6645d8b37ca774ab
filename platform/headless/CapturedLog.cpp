#include "platform/headless/CapturedLog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

CCapturedLog::CCapturedLog() {
    const char* szEcho = std::getenv("ZUNA_LOG_ECHO");
    _bEcho = szEcho && std::strcmp(szEcho, "1") == 0;
}

void CCapturedLog::log(const std::string& szLine) { logView(szLine); }

void CCapturedLog::take(std::string&& szLine) {
    _aLines.take(std::move(szLine));
    _echo();
}

void CCapturedLog::logView(std::string_view szLine) {
    _aLines.add(szLine);
    _echo();
}

void CCapturedLog::logJoined(std::initializer_list<std::string_view> aParts) {
    _aLines.addJoined(aParts);
    _echo();
}

void CCapturedLog::_echo() const {
    if (_bEcho) std::fprintf(stderr, "[log] %s\n", _aLines.back().c_str());
}

int CCapturedLog::count(const std::string& szPart) const {
    int iCount = 0;
    for (const std::string& szLine : _aLines.items())
        if (szLine.find(szPart) != std::string::npos) ++iCount;
    return iCount;
}

int CCapturedLog::countExact(const std::string& szLine) const {
    int iCount = 0;
    for (const std::string& szEach : _aLines.items())
        if (szEach == szLine) ++iCount;
    return iCount;
}

int CCapturedLog::indexOf(const std::string& szPart, int iFrom) const {
    for (int i = iFrom < 0 ? 0 : iFrom; i < static_cast<int>(_aLines.size()); ++i)
        if (_aLines.items()[i].find(szPart) != std::string::npos) return i;
    return -1;
}
