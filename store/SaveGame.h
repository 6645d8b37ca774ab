// SaveGame: one game's save record and its stored text.
//
// Stored format (compact, fields in this order, texts printed without
// escaping, "gamedata" always last with exactly one element):
//
//   {"gamename":"<key>","time":"<time>","device":"<model>",
//    "savesystemversion":"1.0","userid":"guest","gamedata":["<data>"]}
//
// <data> is the game's data text exactly as the page sent it: any JSON value
// (string with its quotes, object, array, number), unescaped. The record is
// therefore not JSON in general; it is read by position: the data text is
// everything after the opening quote of the "gamedata" element and before
// the closing quote that the record's final "]}" follows. Records of earlier
// installations have this same form. Main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

class SaveGame {
public:
    std::string gamename;           // the game's save key, as the page sent it
    std::string time;               // local date and time of the save (never read back)
    std::string device;             // device model
    std::string savesystemversion;  // always "1.0"
    std::string userid;             // always "guest"
    std::string szGameData;         // the data text, exactly as received

    SaveGame() = default;
    SaveGame(std::string szGameName, std::string szTime, std::string szDevice, std::string szSaveSystemVersion,
             std::string szUserId, std::string szData);

    // The stored text of this record (format above).
    std::string toJSON() const;
    // The same text from the fields themselves, without a record (and without
    // a copy of the data first: data texts can be megabytes).
    static std::string recordText(std::string_view szGameName, std::string_view szTime, std::string_view szDevice,
                                  std::string_view szSaveSystemVersion, std::string_view szUserId,
                                  std::string_view szData);
    // The same text written over szText, reusing its capacity: a buffer kept
    // between large saves is not fresh memory each time.
    static void writeRecordText(std::string& szText, std::string_view szGameName, std::string_view szTime,
                                std::string_view szDevice, std::string_view szSaveSystemVersion,
                                std::string_view szUserId, std::string_view szData);

    // The data text of a stored record, character for character, or none when
    // szRecord is not a save record. szKey, when given, is the key the record
    // was stored under: it lets a key that itself holds the "gamedata" marker
    // be skipped safely.
    static std::optional<std::string> readGameData(std::string_view szRecord, std::string_view szKey = {});
    // The same, cutting szRecord down to the data text in place (no second
    // string). False, and szRecord unchanged, when it is not a save record.
    static bool takeGameData(std::string& szRecord, std::string_view szKey = {});

    // Reading a record from its start only, for a store that can skip what
    // it does not need: the first headBytes() of a record hold its data
    // start unless its fields are unusually long. dataStart() gives that
    // start from the record's first bytes and its size: none when it is not a
    // save record, 0 when szHead is too short to tell (read the whole record
    // and take its data with takeGameData). takeDataEnd() then cuts the
    // record's closing "]} off what follows the start: false when it is not
    // there (not a save record).
    static std::size_t headBytes(std::string_view szKey);
    static std::optional<std::size_t> dataStart(std::string_view szHead, std::size_t iSize, std::string_view szKey);
    static bool takeDataEnd(std::string& szEnd);

private:
    // Where the data text lies in szRecord: its start and end, or none.
    static std::optional<std::pair<std::size_t, std::size_t>> _dataExtent(std::string_view szRecord,
                                                                          std::string_view szKey);
};
