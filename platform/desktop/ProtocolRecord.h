// What crossed the page channel, for the protocol inspector and the trace:
// each page message (page to shell) and each page call (shell to page) as
// one row, with the time, the direction, the action's name and the text.
//
//   | field     | JSON line        | meaning                                                  |
//   | fTime     | "time"           | seconds since the simulator started (millisecond digits) |
//   | eDirection| "direction"      | "page_to_shell" (a message) or "shell_to_page" (a call)  |
//   | szAction  | "action"         | a message's "action" text, a call's function name; ""    |
//   | szText    | "text"           | the message or the call, as it crossed                   |
//
// CProtocolRecord keeps the latest rows, bounded by their number and the
// bytes their texts hold: the oldest go first (the newest always stays), and
// how many went is counted. Each row has a serial number, so that a viewer
// can find its rows again after older ones went. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

enum class EProtocolDirection { PageToShell, ShellToPage };

struct CProtocolRow {
    std::uint64_t iSerial = 0;
    double fTime = 0;
    EProtocolDirection eDirection = EProtocolDirection::PageToShell;
    std::string szAction;
    std::string szText;

    // A row of szText, its action read from it.
    static CProtocolRow of(double fTime, EProtocolDirection eDirection, std::string szText);
    // The action of a text: a message's "action" (when it is a JSON object
    // with a text there), a call's leading function name; else empty.
    static std::string actionOf(EProtocolDirection eDirection, std::string_view szText);
    // The row as one JSON object on one line (no line break at the end).
    std::string jsonLine() const;
    // Whether the action or the text holds szFilter, letter case aside (an empty filter: every row).
    bool matches(std::string_view szFilter) const;
    static const char* directionName(EProtocolDirection eDirection);
};

class CProtocolRecord {
public:
    static constexpr std::size_t MAX_ROWS = 5000;
    static constexpr std::size_t MAX_BYTES = 8u << 20;

    explicit CProtocolRecord(std::size_t iMaxRows = MAX_ROWS, std::size_t iMaxBytes = MAX_BYTES);

    // Keeps the row (its serial set here) and drops the oldest beyond the bounds.
    const CProtocolRow& add(CProtocolRow oRow);
    const std::deque<CProtocolRow>& rows() const { return _aRows; }
    // The row of a serial, or null when it went (or never was).
    const CProtocolRow* row(std::uint64_t iSerial) const;
    // Rows dropped since the start.
    std::uint64_t dropped() const { return _iDropped; }

private:
    static std::size_t _cost(const CProtocolRow& o) {
        return sizeof(CProtocolRow) + o.szAction.capacity() + o.szText.capacity();
    }

    std::size_t _iMaxRows;
    std::size_t _iMaxBytes;
    std::deque<CProtocolRow> _aRows;
    std::size_t _iBytes = 0;
    std::uint64_t _iNextSerial = 1;
    std::uint64_t _iDropped = 0;
};
