#include "store/GameList.h"

void GameList::addGame(const std::string& szName) { _aGameList.push_back(szName); }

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
