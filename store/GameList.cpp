#include "store/GameList.h"

#include "platform/json/Json.h"

#include <utility>

void GameList::addGame(std::string szName) { _aGameList.push_back(std::move(szName)); }

void GameList::removeAt(int iIndex) {
    if (iIndex < 0 || static_cast<std::size_t>(iIndex) >= _aGameList.size()) return;
    _aGameList.erase(_aGameList.begin() + iIndex);
}

std::string GameList::toJSONFavourite() const { return toJSON(FAVOURITE_FIELD); }

std::string GameList::toJSONRecentlyPlayed() const { return toJSON(RECENTLY_PLAYED_FIELD); }

std::string GameList::toJSON(const std::string& szField) const {
    // Printed by hand: the names go in unescaped, as installed apps stored them.
    std::string szText = "{\"" + szField + "\":[";
    for (std::size_t i = 0; i < _aGameList.size(); ++i) {
        if (i > 0) szText += ',';
        szText += '"';
        szText += _aGameList[i];
        szText += '"';
    }
    szText += "]}";
    return szText;
}

std::optional<std::vector<std::string_view>> GameList::plainNames(std::string_view szText, std::string_view szField) {
    // {"<field>":[ then "name" pieces joined by commas, then ]} and the end.
    const std::size_t iHead = szField.size() + 5;
    if (szText.size() < iHead + 2 || szText.substr(0, 2) != "{\"" || szText.substr(2, szField.size()) != szField ||
        szText.substr(iHead - 3, 3) != "\":[" || szText.substr(szText.size() - 2) != "]}")
        return std::nullopt;
    if (szText.find('\\') != std::string_view::npos) return std::nullopt;

    std::vector<std::string_view> aNames;
    const std::size_t iEnd = szText.size() - 2;  // where the closing ] must stand
    std::size_t i = iHead;
    if (i < iEnd) {
        for (;;) {
            if (szText[i] != '"') return std::nullopt;
            const std::size_t iClose = szText.find('"', i + 1);
            if (iClose == std::string_view::npos || iClose >= iEnd) return std::nullopt;
            aNames.push_back(szText.substr(i + 1, iClose - i - 1));
            i = iClose + 1;
            if (i == iEnd) break;
            if (szText[i] != ',') return std::nullopt;
            ++i;
        }
    }
    // The shape holds; the names must also be valid JSON strings (no control
    // character, valid UTF-8).
    if (!isValidJson(szText)) return std::nullopt;
    return aNames;
}
