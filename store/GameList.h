// GameList: an ordered list of game names, and the two stored list texts it
// prints.
//
// Stored formats (compact JSON, texts printed without escaping):
//
//   | entry           | store key        | text                              |
//   |-----------------|------------------|-----------------------------------|
//   | favourites      | "preferred"      | {"preferred":["name1","name2"]}   |
//   | recently played | "recentlyplayed" | {"recentlyplayed":["name1"]}      |
//
// An empty list prints its object with an empty array ({"preferred":[]}),
// never the empty text. The home page receives these texts unchanged, so the
// format is also part of the page protocol. The list itself allows
// duplicates; gameStateManager decides what goes in. Main thread only.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class GameList {
public:
    // Field name (and store key) of the two list entries.
    static constexpr const char* FAVOURITE_FIELD = "preferred";
    static constexpr const char* RECENTLY_PLAYED_FIELD = "recentlyplayed";

    std::vector<std::string> _aGameList;  // game names in insertion order

    GameList() = default;

    // Appends the name at the end.
    void addGame(std::string szName);
    // Removes the name at iIndex; an index out of range changes nothing.
    void removeAt(int iIndex);
    std::size_t size() const { return _aGameList.size(); }

    // {"preferred":[...]} with the names in list order.
    std::string toJSONFavourite() const;
    // {"recentlyplayed":[...]} with the names in list order.
    std::string toJSONRecentlyPlayed() const;

    // {"<szField>":["n1",...]}: the shared printer of the two entries.
    std::string toJSON(const std::string& szField) const;

    // The names of a stored list text that is valid JSON in exactly the form
    // toJSON() prints, without a backslash anywhere, as views into szText:
    // such names read the same as a full JSON read gives them, without
    // building one. None for any other text (escapes, blanks, other
    // elements), which needs that full read.
    static std::optional<std::vector<std::string_view>> plainNames(std::string_view szText, std::string_view szField);
};
