// The debug log captured for assertions.
//
// Keeps every line in order. With ZUNA_LOG_ECHO=1 in the environment each line
// is also written to standard error, to follow a failing test as it runs.
// Main thread only.
#pragma once

#include "platform/Platform.h"

#include <string>
#include <vector>

class CCapturedLog final : public IDebugLog {
public:
    CCapturedLog();

    void log(const std::string& szLine) override;

    const std::vector<std::string>& lines() const { return _aLines; }
    // Whether any line contains szPart.
    bool contains(const std::string& szPart) const { return count(szPart) > 0; }
    // Number of lines that contain szPart.
    int count(const std::string& szPart) const;
    // Number of lines exactly equal to szLine.
    int countExact(const std::string& szLine) const;
    // Index of the first line containing szPart at or after iFrom, or -1: lets
    // a test check that one line came before another.
    int indexOf(const std::string& szPart, int iFrom = 0) const;
    void clear() { _aLines.clear(); }
    void setEcho(bool bEcho) { _bEcho = bEcho; }

private:
    std::vector<std::string> _aLines;
    bool _bEcho = false;
};
