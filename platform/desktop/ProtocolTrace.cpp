/*
 * Writes protocol rows to a file as JSON lines; without an open file, or after a failed write,
 * write does nothing.
 */
#include "platform/desktop/ProtocolTrace.h"

#include "platform/Platform.h"
#include "platform/desktop/ProtocolRecord.h"

#include <cerrno>
#include <cstring>

CProtocolTrace::~CProtocolTrace() {
    if (_pFile) std::fclose(_pFile);
}

bool CProtocolTrace::open(const std::string& szFile, std::string& szError) {
    // A second open ends the earlier trace even when the new file cannot be opened.
    if (_pFile) std::fclose(_pFile);
    _pFile = std::fopen(szFile.c_str(), "w");
    if (!_pFile) {
        szError = "cannot open the trace file " + szFile + ": " + std::strerror(errno);
        return false;
    }
    _szFile = szFile;
    return true;
}

void CProtocolTrace::write(const CProtocolRow& oRow) {
    if (!_pFile) return;
    const std::string szLine = oRow.jsonLine() + "\n";
    if (std::fwrite(szLine.data(), 1, szLine.size(), _pFile) == szLine.size() && std::fflush(_pFile) == 0) return;
    CDebug::log("simulator: cannot write the trace file " + _szFile + " (" + std::strerror(errno) +
                "); the trace stops here");
    std::fclose(_pFile);
    // Null makes later writes return at once and keeps the destructor from closing the file again.
    _pFile = nullptr;
}
