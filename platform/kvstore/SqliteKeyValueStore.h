// The key-value store of texts on SQLite, used by the desktop and headless
// platforms.
//
// On-disk format: one table.
//
//   | table   | column | type | meaning                          |
//   |---------|--------|------|----------------------------------|
//   | entries | key    | TEXT | the store key, primary key       |
//   | entries | value  | TEXT | the stored text, any bytes       |
//
// Durability: WAL journal, synchronous=FULL, every set/remove is one
// autocommitted statement, so a true result means the change is on disk and
// survives a crash or power loss. Keys and values are bound with their
// explicit length: any bytes, embedded NULs included, come back unchanged.
//
// Reads: the values this connection last read or wrote, up to
// CACHED_VALUE_BYTES each and CACHE_BYTES in all, and the keys it last found
// absent, are answered from memory, as a written value is kept in memory by
// the platform's own preference stores. The store file is the shell's own
// while it runs (the simulator holds a lock on its data folder): what this
// connection committed or read last is what the file holds, and a load needs
// no read transaction, whose file locks cost calls into the kernel: kept for
// a page's round trip (get_save_data answered), which a read from the file
// made 10 to 30 us slower, a tenth of the trip. A failed write forgets the
// key, so that the next read asks the file.
//
// A file that SQLite cannot read as a database is never deleted: it is
// renamed to "<file>.corrupt-<YYYYMMDD-HHMMSS>[-n]" (its -wal/-shm files
// beside it under the same new name) and a fresh store is started in its
// place, with one debug-log line naming both files. A file beside a rollback
// journal (and no WAL) is first left to SQLite, which plays the journal back
// before it reads the file: a power cut while the store's first page was
// being written leaves a torn page there that the journal undoes. Corruption found later,
// inside a file that opened well, fails the one operation with a log line.
// A store whose file, -wal, -shm or -journal is no regular file (a FIFO, a
// device, a folder) is refused at once with a log line and left as it is.
//
// Main thread only (one connection, prepared statements reused).
#pragma once

#include "platform/Platform.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

struct sqlite3;
struct sqlite3_stmt;

class CSqliteKeyValueStore : public IKeyValueStore {
public:
    // Opens (or creates) the store in the file at szPath; ":memory:" gives a
    // store that lives as long as the object. Null, with a log line, when the
    // store cannot be opened or started fresh.
    static std::unique_ptr<CSqliteKeyValueStore> open(const std::string& szPath);
    ~CSqliteKeyValueStore() override;

    CSqliteKeyValueStore(const CSqliteKeyValueStore&) = delete;
    CSqliteKeyValueStore& operator=(const CSqliteKeyValueStore&) = delete;

    std::optional<std::string> get(const std::string& szKey) const override;
    // The view points into SQLite's copy of the value, no second copy.
    bool read(const std::string& szKey, const std::function<void(std::string_view)>& fnRead) const override;
    // A value last seen at LARGE_VALUE_BYTES or more is read straight from
    // its pages into the result (no copy of the whole value first); others
    // as read() does.
    std::optional<std::string> readEnd(const std::string& szKey, std::size_t iHeadBytes,
                                       const StartFinder& fnStart) const override;

    static constexpr std::size_t LARGE_VALUE_BYTES = 64 * 1024;
    static constexpr std::size_t CACHED_VALUE_BYTES = 16 * 1024;
    static constexpr std::size_t CACHE_BYTES = 1024 * 1024;
    // True once the value is committed.
    bool set(const std::string& szKey, const std::string& szValue) override;
    bool has(const std::string& szKey) const override;
    // True once the key is absent and that is committed (also when it was absent).
    bool remove(const std::string& szKey) override;

    const std::string& path() const { return _szPath; }

private:
    CSqliteKeyValueStore() = default;
    // Runs the setup statements and prepares the statements; returns the
    // SQLite result code of the first failure (SQLITE_OK on success).
    int _start(std::string& szError);
    void _close();
    void _logFailure(const char* szWhat, int iCode) const;

    // The end of a large value through SQLite's incremental reading.
    std::optional<std::string> _readEndOfLarge(const std::string& szKey, std::size_t iHeadBytes,
                                               const StartFinder& fnStart) const;
    void _noteSize(const std::string& szKey, std::size_t iBytes) const;
    // What memory knows of the key: null when it does not know; else the value,
    // or none when the key is absent.
    const std::optional<std::string>* _cached(const std::string& szKey) const;
    // Keeps a value (none: the key is absent) or, when it is too large, forgets the key.
    void _remember(const std::string& szKey, std::optional<std::string_view> szValue) const;
    void _forget(const std::string& szKey) const;

    std::string _szPath;
    // Keys whose value was last seen large (only picks how readEnd reads).
    mutable std::unordered_set<std::string> _aLargeKeys;
    mutable std::unordered_map<std::string, std::optional<std::string>> _aCache;
    mutable std::size_t _iCacheBytes = 0;  // keys and values kept in _aCache
    sqlite3* _pDb = nullptr;
    sqlite3_stmt* _pGet = nullptr;
    sqlite3_stmt* _pRowid = nullptr;
    sqlite3_stmt* _pHas = nullptr;
    sqlite3_stmt* _pSet = nullptr;
    sqlite3_stmt* _pRemove = nullptr;
};
