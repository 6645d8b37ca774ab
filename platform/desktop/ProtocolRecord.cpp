/*
 * Turns page messages and page calls into rows and keeps the latest of them. CProtocolRow::of
 * reads the action from the text, and CProtocolRecord::add numbers the row, counts its bytes and
 * drops the oldest beyond the bounds. Serials run without gaps and rows leave at the front, which
 * lets row() find one by subtraction.
 */
#include "platform/desktop/ProtocolRecord.h"

#include "platform/json/Json.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

// The cast matters for bytes above 0x7f: a negative char passed to isalnum or tolower is undefined
// behaviour.
bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '.'; }

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool containsFolded(std::string_view szText, std::string_view szPart) {
    return std::search(szText.begin(), szText.end(), szPart.begin(), szPart.end(),
                       [](char a, char b) { return lower(a) == lower(b); }) != szText.end();
}

}  // namespace

CProtocolRow CProtocolRow::of(double fTime, EProtocolDirection eDirection, std::string szText) {
    CProtocolRow o;
    o.fTime = fTime;
    o.eDirection = eDirection;
    // Read before the move below takes the text away.
    o.szAction = actionOf(eDirection, szText);
    o.szText = std::move(szText);
    return o;
}

std::string CProtocolRow::actionOf(EProtocolDirection eDirection, std::string_view szText) {
    if (eDirection == EProtocolDirection::PageToShell) {
        // The page's text is outside input: read by the JSON parser, never by hand.
        auto oMessage = CJsonValue::parse(szText);
        const CJsonValue* pAction = oMessage && oMessage->isObject() ? oMessage->get("action") : nullptr;
        return pAction && pAction->isString() ? pAction->asString() : std::string();
    }
    // A call is the shell's own text: the function name before its "(".
    std::size_t iEnd = 0;
    while (iEnd < szText.size() && isNameChar(szText[iEnd])) ++iEnd;
    // Spaces may stand before the parenthesis: "app.show (1)" gives app.show, while "a=b(1)" stops
    // at the = and gives an empty action.
    std::size_t iParen = iEnd;
    while (iParen < szText.size() && szText[iParen] == ' ') ++iParen;
    return iEnd > 0 && iParen < szText.size() && szText[iParen] == '(' ? std::string(szText.substr(0, iEnd))
                                                                       : std::string();
}

const char* CProtocolRow::directionName(EProtocolDirection eDirection) {
    return eDirection == EProtocolDirection::PageToShell ? "page_to_shell" : "shell_to_page";
}

std::string CProtocolRow::jsonLine() const {
    char aTime[32];
    std::snprintf(aTime, sizeof aTime, "%.3f", fTime);
    return std::string("{\"time\":") + aTime + ",\"direction\":\"" + directionName(eDirection) +
           "\",\"action\":" + jsonQuoted(szAction) + ",\"text\":" + jsonQuoted(szText) + "}";
}

bool CProtocolRow::matches(std::string_view szFilter) const {
    return szFilter.empty() || containsFolded(szAction, szFilter) || containsFolded(szText, szFilter);
}

// At least one row is kept, even when iMaxRows is 0.
CProtocolRecord::CProtocolRecord(std::size_t iMaxRows, std::size_t iMaxBytes)
    : _iMaxRows(std::max<std::size_t>(iMaxRows, 1)), _iMaxBytes(iMaxBytes) {}

const CProtocolRow& CProtocolRecord::add(CProtocolRow oRow) {
    oRow.iSerial = _iNextSerial++;
    _iBytes += _cost(oRow);
    _aRows.push_back(std::move(oRow));
    // The newest row stays even when it alone passes iMaxBytes. The returned reference holds until
    // a later add drops that row.
    while (_aRows.size() > 1 && (_aRows.size() > _iMaxRows || _iBytes > _iMaxBytes)) {
        _iBytes -= _cost(_aRows.front());
        _aRows.pop_front();
        ++_iDropped;
    }
    return _aRows.back();
}

const CProtocolRow* CProtocolRecord::row(std::uint64_t iSerial) const {
    if (_aRows.empty() || iSerial < _aRows.front().iSerial || iSerial > _aRows.back().iSerial) return nullptr;
    // With serials 4 to 9 kept, serial 6 is at index 2.
    return &_aRows[static_cast<std::size_t>(iSerial - _aRows.front().iSerial)];
}
