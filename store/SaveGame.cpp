/*
 * Writes save records as flat text and finds the game data in them again by position, without a
 * JSON parser. Writing runs from toJSON() through recordText() to writeRecordText(), which spells
 * out the layout. A whole record is read through _dataExtent(); a store that reads in parts uses
 * headBytes(), dataStart() and takeDataEnd(), in that order. Both ways of reading need the marker
 * constants to match the written pieces character for character.
 */
#include "store/SaveGame.h"

#include <initializer_list>
#include <string_view>
#include <utility>

namespace {

constexpr std::string_view RECORD_START = "{\"gamename\":\"";
constexpr std::string_view DATA_START = "\",\"gamedata\":[\"";
constexpr std::string_view RECORD_END = "\"]}";

bool startsWith(std::string_view szText, std::string_view szPrefix) {
    return szText.size() >= szPrefix.size() && szText.compare(0, szPrefix.size(), szPrefix) == 0;
}

bool endsWith(std::string_view szText, std::string_view szSuffix) {
    // Without the size test the subtraction would wrap around for a text shorter than the suffix,
    // and compare() would throw.
    return szText.size() >= szSuffix.size() &&
           szText.compare(szText.size() - szSuffix.size(), szSuffix.size(), szSuffix) == 0;
}

}  // namespace

SaveGame::SaveGame(std::string szGameName, std::string szTime, std::string szDevice, std::string szSaveSystemVersion,
                   std::string szUserId, std::string szData)
    : gamename(std::move(szGameName)),
      time(std::move(szTime)),
      device(std::move(szDevice)),
      savesystemversion(std::move(szSaveSystemVersion)),
      userid(std::move(szUserId)),
      szGameData(std::move(szData)) {}

std::string SaveGame::toJSON() const {
    return recordText(gamename, time, device, savesystemversion, userid, szGameData);
}

std::string SaveGame::recordText(std::string_view szGameName, std::string_view szTime, std::string_view szDevice,
                                 std::string_view szSaveSystemVersion, std::string_view szUserId,
                                 std::string_view szData) {
    std::string szText;
    writeRecordText(szText, szGameName, szTime, szDevice, szSaveSystemVersion, szUserId, szData);
    return szText;
}

void SaveGame::writeRecordText(std::string& szText, std::string_view szGameName, std::string_view szTime,
                               std::string_view szDevice, std::string_view szSaveSystemVersion,
                               std::string_view szUserId, std::string_view szData) {
    // Printed by hand, without escaping: the data text stands as the page sent
    // it, which is the form installed apps hold. Appended piece by piece: a
    // temporary per field would copy the data twice.
    const std::string_view aPieces[] = {"{\"gamename\":\"",
                                        szGameName,
                                        "\",\"time\":\"",
                                        szTime,
                                        "\",\"device\":\"",
                                        szDevice,
                                        "\",\"savesystemversion\":\"",
                                        szSaveSystemVersion,
                                        "\",\"userid\":\"",
                                        szUserId,
                                        "\",\"gamedata\":[\"",
                                        szData,
                                        "\"]}"};
    // Summing the lengths first lets the buffer grow at most once.
    std::size_t iSize = 0;
    for (const std::string_view sz : aPieces) iSize += sz.size();
    // The old text goes before the pieces are copied, so none of the views passed in may point
    // into szText.
    szText.clear();
    szText.reserve(iSize);
    for (const std::string_view sz : aPieces) szText.append(sz);
}

// With key k, time t, device d and data 5, a record is 100 characters long: the data starts at 96
// and ends before 97, where RECORD_END begins. Passing the full size to dataStart() rules out its
// answer 0, so a start found here is a real one.
std::optional<std::pair<std::size_t, std::size_t>> SaveGame::_dataExtent(std::string_view szRecord,
                                                                         std::string_view szKey) {
    if (!endsWith(szRecord, RECORD_END)) return std::nullopt;
    const std::optional<std::size_t> oStart = dataStart(szRecord, szRecord.size(), szKey);
    if (!oStart) return std::nullopt;
    const std::size_t iDataEnd = szRecord.size() - RECORD_END.size();
    // In a text that ends with the marker and then ]} directly, one quote serves both; the start
    // lies one past the end and the length would wrap around.
    if (*oStart > iDataEnd) return std::nullopt;  // the marker overlaps the end
    return std::make_pair(*oStart, iDataEnd);
}

std::optional<std::string> SaveGame::readGameData(std::string_view szRecord, std::string_view szKey) {
    const auto oExtent = _dataExtent(szRecord, szKey);
    if (!oExtent) return std::nullopt;
    return std::string(szRecord.substr(oExtent->first, oExtent->second - oExtent->first));
}

bool SaveGame::takeGameData(std::string& szRecord, std::string_view szKey) {
    const auto oExtent = _dataExtent(szRecord, szKey);
    if (!oExtent) return false;
    // The tail goes first, because erasing the front would shift the end offset.
    szRecord.erase(oExtent->second);
    szRecord.erase(0, oExtent->first);
    return true;
}

std::size_t SaveGame::headBytes(std::string_view szKey) {
    // The fixed fields with room for long time and device texts.
    return RECORD_START.size() + szKey.size() + 1024;
}

std::optional<std::size_t> SaveGame::dataStart(std::string_view szHead, std::size_t iSize, std::string_view szKey) {
    if (!startsWith(szHead, RECORD_START)) return std::nullopt;

    // The data may itself hold the "gamedata" marker, so take the first one
    // after the fixed fields. Those are ours (time, model, "1.0", "guest")
    // except the key, which the page chose: skip it when it is known.
    std::size_t iFrom = RECORD_START.size();
    // When the head does not show this key here, the search simply starts at the name.
    if (!szKey.empty() && szHead.compare(iFrom, szKey.size(), szKey) == 0) iFrom += szKey.size();

    const std::size_t iMarker = szHead.find(DATA_START, iFrom);
    // A start that is found is at least 28 (13 for the opening, 15 for the marker), which leaves 0
    // free to mean that more bytes are needed.
    if (iMarker == std::string_view::npos) {
        if (szHead.size() < iSize) return 0;  // perhaps further on
        return std::nullopt;
    }
    return iMarker + DATA_START.size();
}

bool SaveGame::takeDataEnd(std::string& szEnd) {
    if (!endsWith(szEnd, RECORD_END)) return false;
    // Only the last three characters go, so data that itself ends in "]} keeps its own.
    szEnd.resize(szEnd.size() - RECORD_END.size());
    return true;
}
