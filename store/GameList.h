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
#include <string>
#include <vector>

class GameList {
public:
    // Field name (and store key) of the two list entries.
    static constexpr const char* FAVOURITE_FIELD = "preferred";
    static constexpr const char* RECENTLY_PLAYED_FIELD = "recentlyplayed";

    std::vector<std::string> _aGameList;  // game names in insertion order

    GameList() = default;

    // Appends the name at the end.
    void addGame(const std::string& szName);
    // Removes the name at iIndex; an index out of range changes nothing.
    void removeAt(int iIndex);
    std::size_t size() const { return _aGameList.size(); }

    // {"preferred":[...]} with the names in list order.
    std::string toJSONFavourite() const;
    // {"recentlyplayed":[...]} with the names in list order.
    std::string toJSONRecentlyPlayed() const;

    // {"<szField>":["n1",...]}: the shared printer of the two entries.
    std::string toJSON(const std::string& szField) const;
};
