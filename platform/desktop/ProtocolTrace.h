// The --trace file: every page message and page call as a JSON line
// (CProtocolRow::jsonLine), flushed as it is written, so that a run that is
// killed still leaves what it did. Main thread only.
#pragma once

#include <cstdio>
#include <string>

struct CProtocolRow;

class CProtocolTrace {
public:
    CProtocolTrace() = default;
    ~CProtocolTrace();
    CProtocolTrace(const CProtocolTrace&) = delete;
    CProtocolTrace& operator=(const CProtocolTrace&) = delete;

    // Starts szFile anew; false, with the reason in szError, when it cannot be opened.
    bool open(const std::string& szFile, std::string& szError);
    // One line; a write that fails stops the trace with a log line.
    void write(const CProtocolRow& oRow);

private:
    std::FILE* _pFile = nullptr;
    std::string _szFile;
};
