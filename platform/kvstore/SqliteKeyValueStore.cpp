#include "platform/kvstore/SqliteKeyValueStore.h"

#include <sqlite3.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

constexpr int BUSY_TIMEOUT_MS = 5000;
const char* const LOG_PREFIX = "CSqliteKeyValueStore: ";

bool isFileStore(const std::string& szPath) { return !szPath.empty() && szPath != ":memory:"; }

// A failure that means the file is not (or no longer) a database SQLite can read.
bool isUnreadableDatabase(int iCode) {
    const int iPrimary = iCode & 0xFF;
    return iPrimary == SQLITE_NOTADB || iPrimary == SQLITE_CORRUPT;
}

std::string timestamp() {
    std::time_t t = std::time(nullptr);
    std::tm oTime{};
    localtime_r(&t, &oTime);
    char szBuffer[32];
    std::strftime(szBuffer, sizeof szBuffer, "%Y%m%d-%H%M%S", &oTime);
    return szBuffer;
}

bool exists(const std::string& szPath) {
    std::error_code ec;
    const bool bExists = std::filesystem::exists(std::filesystem::path(szPath), ec);
    return bExists || ec;  // a name that cannot be checked counts as taken
}

// Renames szPath (and its -wal and -shm files, when present) to a name that no
// file has yet. Returns the new name of the database file, or empty on failure.
std::string moveAside(const std::string& szPath, std::string& szError) {
    const std::string szBase = szPath + ".corrupt-" + timestamp();
    std::string szAside = szBase;
    for (int n = 1; exists(szAside) || exists(szAside + "-wal") || exists(szAside + "-shm"); ++n) {
        if (n > 1000) {
            szError = "no free name beside " + szBase;
            return {};
        }
        szAside = szBase + "-" + std::to_string(n);
    }

    std::error_code ec;
    std::filesystem::rename(szPath, szAside, ec);
    if (ec) {
        szError = ec.message();
        return {};
    }
    // The journal files belong to the old file: left in place, SQLite would
    // replay the old WAL into the fresh store.
    for (const char* szSuffix : {"-wal", "-shm"}) {
        const std::string szFrom = szPath + szSuffix;
        if (!exists(szFrom)) continue;
        std::filesystem::rename(szFrom, szAside + szSuffix, ec);
        if (ec) {
            szError = "could not move " + szFrom + ": " + ec.message();
            return {};
        }
    }
    return szAside;
}

// True when the file exists with content that cannot be a database: shorter
// than the 100-byte header or without SQLite's magic text. Found before SQLite
// opens it, because SQLite would take a -wal file beside it for its own and
// delete that on close.
bool hasForeignHeader(const std::string& szPath, std::string& szReason) {
    std::ifstream oIn(szPath, std::ios::binary);
    if (!oIn) return false;                             // absent (a fresh store) or unreadable (SQLite reports it)
    static const char s_szMagic[] = "SQLite format 3";  // 16 bytes with its NUL
    char aHeader[100] = {};
    oIn.read(aHeader, sizeof aHeader);
    const auto iRead = oIn.gcount();
    if (iRead == 0) return false;  // an empty file is an empty database
    if (iRead < static_cast<std::streamsize>(sizeof aHeader)) {
        szReason = "file shorter than a database header";
        return true;
    }
    if (std::memcmp(aHeader, s_szMagic, sizeof s_szMagic) != 0) {
        szReason = "file is not a database";
        return true;
    }
    return false;
}

// What stands at szPath when that is no regular file ("a FIFO"), else null
// (a regular file, a link to one, or nothing yet). Reading a FIFO waits for a
// writer that never comes, a write to it waits once its buffer is full, and
// a device would take the store's data: such a store is refused at once.
const char* otherThanAFile(const std::string& szPath) {
    namespace fs = std::filesystem;
    std::error_code ec;
    switch (fs::status(szPath, ec).type()) {
        case fs::file_type::not_found:
        case fs::file_type::regular:
        case fs::file_type::none:  // cannot be checked: SQLite reports it
            return nullptr;
        case fs::file_type::directory:
            return "a folder";
        case fs::file_type::fifo:
            return "a FIFO";
        case fs::file_type::character:
            return "a character device";
        case fs::file_type::block:
            return "a block device";
        case fs::file_type::socket:
            return "a socket";
        default:
            return "a file of another kind";
    }
}

// True, with a log line, when the store's file or a journal SQLite keeps
// beside it is no regular file.
bool hasFileOfOtherKind(const std::string& szPath) {
    for (const char* szSuffix : {"", "-wal", "-shm", "-journal"}) {
        const std::string szFile = szPath + szSuffix;
        if (const char* szWhat = otherThanAFile(szFile)) {
            CDebug::log(std::string(LOG_PREFIX) + "cannot open " + szPath + ": " + szFile +
                        " is not a regular file but " + szWhat);
            return true;
        }
    }
    return false;
}

// True when a rollback journal lies beside the file and no WAL: a cut of the
// power while SQLite first wrote the file leaves a torn first page there,
// which SQLite rolls back from the journal before it reads the header.
bool hasJournalToRollBack(const std::string& szPath) {
    std::error_code ec;
    const auto iJournalBytes = std::filesystem::file_size(szPath + "-journal", ec);
    return !ec && iJournalBytes > 0 && !exists(szPath + "-wal");
}

// SQLite builds every value it writes, and every large value it reads back,
// in one heap buffer of the value's size. By default glibc hands the top of
// its heap back to the kernel as soon as about two such buffers of a megabyte
// lie free there, so the next large save takes fresh pages and faults every
// one of them in again, which was most of its time. Once per process, glibc
// is told to serve blocks up to 4 MB from its heap and to keep up to 8 MB of
// freed memory there (its default would let that grow to 64 MB).
void keepFreedMemoryForLargeValues() {
#if defined(__GLIBC__)
    static const bool s_bDone = [] {
        mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 8 * 1024 * 1024);
        return true;
    }();
    (void)s_bDone;
#endif
}

// Binds text with its explicit length; the caller resets the statement before
// the text goes away.
int bindText(sqlite3_stmt* pStmt, int iIndex, const std::string& sz) {
    return sqlite3_bind_text64(pStmt, iIndex, sz.data(), sz.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// Resets a statement on every way out of an operation.
struct CStatementReset {
    sqlite3_stmt* pStmt;
    ~CStatementReset() {
        sqlite3_reset(pStmt);
        sqlite3_clear_bindings(pStmt);
    }
};

}  // namespace

std::unique_ptr<CSqliteKeyValueStore> CSqliteKeyValueStore::open(const std::string& szPath) {
    keepFreedMemoryForLargeValues();
    std::unique_ptr<CSqliteKeyValueStore> pStore(new CSqliteKeyValueStore());
    pStore->_szPath = szPath;

    if (isFileStore(szPath) && hasFileOfOtherKind(szPath)) return nullptr;
    std::string szError;
    int iCode = SQLITE_NOTADB;
    if (!isFileStore(szPath) || hasJournalToRollBack(szPath) || !hasForeignHeader(szPath, szError)) {
        iCode = pStore->_start(szError);
        if (iCode == SQLITE_OK) return pStore;
        if (!isUnreadableDatabase(iCode) || !isFileStore(szPath)) {
            CDebug::log(std::string(LOG_PREFIX) + "cannot open " + szPath + ": " + szError);
            return nullptr;
        }
    }

    std::string szMoveError;
    const std::string szAside = moveAside(szPath, szMoveError);
    if (szAside.empty()) {
        CDebug::log(std::string(LOG_PREFIX) + szPath + " is not a readable database (" + szError +
                    ") and could not be moved aside: " + szMoveError);
        return nullptr;
    }
    CDebug::log(std::string(LOG_PREFIX) + szPath + " is not a readable database (" + szError + "); moved it to " +
                szAside + " and started a fresh store");

    iCode = pStore->_start(szError);
    if (iCode != SQLITE_OK) {
        CDebug::log(std::string(LOG_PREFIX) + "cannot start a fresh store in " + szPath + ": " + szError);
        return nullptr;
    }
    return pStore;
}

CSqliteKeyValueStore::~CSqliteKeyValueStore() { _close(); }

int CSqliteKeyValueStore::_start(std::string& szError) {
    int iCode = sqlite3_open_v2(_szPath.c_str(), &_pDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](int iFailure) {
        szError = _pDb ? sqlite3_errmsg(_pDb) : sqlite3_errstr(iFailure);
        _close();
        return iFailure;
    };
    if (iCode != SQLITE_OK) return fail(iCode);
    sqlite3_busy_timeout(_pDb, BUSY_TIMEOUT_MS);

    // The first statement reads the file header: a file that is no database fails here.
    sqlite3_stmt* pMode = nullptr;
    iCode = sqlite3_prepare_v2(_pDb, "PRAGMA journal_mode=WAL", -1, &pMode, nullptr);
    if (iCode == SQLITE_OK) {
        iCode = sqlite3_step(pMode);
        if (iCode == SQLITE_ROW) {
            const auto* szMode = reinterpret_cast<const char*>(sqlite3_column_text(pMode, 0));
            if (isFileStore(_szPath) && (!szMode || std::string(szMode) != "wal"))
                CDebug::log(std::string(LOG_PREFIX) + "WAL journal not available for " + _szPath + ", using " +
                            (szMode ? szMode : "?"));
            iCode = SQLITE_OK;
        }
    }
    sqlite3_finalize(pMode);
    if (iCode != SQLITE_OK) return fail(iCode);

    // A damaged page further inside the file shows up here rather than on a
    // later read of the player's data.
    sqlite3_stmt* pCheck = nullptr;
    iCode = sqlite3_prepare_v2(_pDb, "PRAGMA quick_check", -1, &pCheck, nullptr);
    if (iCode == SQLITE_OK) {
        iCode = sqlite3_step(pCheck);
        if (iCode == SQLITE_ROW) {
            const auto* szResult = reinterpret_cast<const char*>(sqlite3_column_text(pCheck, 0));
            if (szResult && std::string(szResult) == "ok") {
                iCode = SQLITE_OK;
            } else {
                szError = std::string("integrity check: ") + (szResult ? szResult : "?");
                sqlite3_finalize(pCheck);
                _close();
                return SQLITE_CORRUPT;
            }
        }
    }
    sqlite3_finalize(pCheck);
    if (iCode != SQLITE_OK) return fail(iCode);

    const char* const szSetup =
        "PRAGMA synchronous=FULL;"
        "CREATE TABLE IF NOT EXISTS entries(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);";
    iCode = sqlite3_exec(_pDb, szSetup, nullptr, nullptr, nullptr);
    if (iCode != SQLITE_OK) return fail(iCode);

    struct {
        sqlite3_stmt** ppStmt;
        const char* szSql;
    } aStatements[] = {
        {&_pGet, "SELECT value FROM entries WHERE key = ?1"},
        {&_pHas, "SELECT 1 FROM entries WHERE key = ?1"},
        {&_pRowid, "SELECT rowid FROM entries WHERE key = ?1"},
        {&_pSet,
         "INSERT INTO entries(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
        {&_pRemove, "DELETE FROM entries WHERE key = ?1"},
    };
    for (auto& oStatement : aStatements) {
        iCode = sqlite3_prepare_v3(_pDb, oStatement.szSql, -1, SQLITE_PREPARE_PERSISTENT, oStatement.ppStmt, nullptr);
        if (iCode != SQLITE_OK) return fail(iCode);
    }
    return SQLITE_OK;
}

void CSqliteKeyValueStore::_close() {
    for (sqlite3_stmt** ppStmt : {&_pGet, &_pHas, &_pRowid, &_pSet, &_pRemove}) {
        sqlite3_finalize(*ppStmt);
        *ppStmt = nullptr;
    }
    if (_pDb) sqlite3_close(_pDb);
    _pDb = nullptr;
}

void CSqliteKeyValueStore::_logFailure(const char* szWhat, int iCode) const {
    CDebug::log(std::string(LOG_PREFIX) + szWhat + " failed in " + _szPath + ": " +
                (_pDb ? sqlite3_errmsg(_pDb) : sqlite3_errstr(iCode)));
}

std::optional<std::string> CSqliteKeyValueStore::get(const std::string& szKey) const {
    std::optional<std::string> szValue;
    read(szKey, [&](std::string_view sz) { szValue.emplace(sz); });
    return szValue;
}

bool CSqliteKeyValueStore::read(const std::string& szKey, const std::function<void(std::string_view)>& fnRead) const {
    if (const std::optional<std::string>* pCached = _cached(szKey)) {
        if (!*pCached) return false;
        fnRead(**pCached);
        return true;
    }
    if (!_pGet) return false;
    CStatementReset oReset{_pGet};
    bindText(_pGet, 1, szKey);
    const int iCode = sqlite3_step(_pGet);
    if (iCode == SQLITE_DONE) {
        _remember(szKey, std::nullopt);
        return false;
    }
    if (iCode != SQLITE_ROW) {
        _logFailure("get", iCode);
        return false;
    }
    const auto* pText = reinterpret_cast<const char*>(sqlite3_column_text(_pGet, 0));
    const int iBytes = sqlite3_column_bytes(_pGet, 0);
    _noteSize(szKey, static_cast<std::size_t>(iBytes));
    const std::string_view szValue =
        pText ? std::string_view(pText, static_cast<std::size_t>(iBytes)) : std::string_view();
    _remember(szKey, szValue);
    fnRead(szValue);
    return true;
}

std::optional<std::string> CSqliteKeyValueStore::readEnd(const std::string& szKey, std::size_t iHeadBytes,
                                                         const StartFinder& fnStart) const {
    if (_aLargeKeys.count(szKey)) return _readEndOfLarge(szKey, iHeadBytes, fnStart);
    return IKeyValueStore::readEnd(szKey, iHeadBytes, fnStart);
}

std::optional<std::string> CSqliteKeyValueStore::_readEndOfLarge(const std::string& szKey, std::size_t iHeadBytes,
                                                                 const StartFinder& fnStart) const {
    if (!_pRowid) return std::nullopt;
    // The statement stays stepped while the value is read: its read
    // transaction covers the reading.
    CStatementReset oReset{_pRowid};
    bindText(_pRowid, 1, szKey);
    int iCode = sqlite3_step(_pRowid);
    if (iCode == SQLITE_DONE) {
        _aLargeKeys.erase(szKey);
        return std::nullopt;
    }
    if (iCode != SQLITE_ROW) {
        _logFailure("get", iCode);
        return std::nullopt;
    }
    sqlite3_blob* pBlob = nullptr;
    iCode = sqlite3_blob_open(_pDb, "main", "entries", "value", sqlite3_column_int64(_pRowid, 0), 0, &pBlob);
    struct CBlobClose {
        sqlite3_blob* pBlob;
        ~CBlobClose() { sqlite3_blob_close(pBlob); }
    } oClose{pBlob};
    if (iCode != SQLITE_OK) {
        _logFailure("get", iCode);
        return std::nullopt;
    }
    const auto iSize = static_cast<std::size_t>(sqlite3_blob_bytes(pBlob));
    _noteSize(szKey, iSize);

    std::string szHead(std::min(iSize, iHeadBytes), '\0');
    iCode = sqlite3_blob_read(pBlob, szHead.data(), static_cast<int>(szHead.size()), 0);
    const std::optional<std::size_t> oStart = iCode == SQLITE_OK ? fnStart(szHead, iSize) : std::nullopt;
    if (!oStart || *oStart > iSize) {
        if (iCode != SQLITE_OK) _logFailure("get", iCode);
        return std::nullopt;
    }
    // Read in pieces that stay in the processor's cache, appended to the
    // result: the value is written to memory once.
    std::string szEnd;
    szEnd.reserve(iSize - *oStart);
    char aPiece[16 * 1024];
    for (std::size_t i = *oStart; i < iSize; i += sizeof aPiece) {
        const std::size_t n = std::min(sizeof aPiece, iSize - i);
        iCode = sqlite3_blob_read(pBlob, aPiece, static_cast<int>(n), static_cast<int>(i));
        if (iCode != SQLITE_OK) {
            _logFailure("get", iCode);
            return std::nullopt;
        }
        szEnd.append(aPiece, n);
    }
    return szEnd;
}

void CSqliteKeyValueStore::_noteSize(const std::string& szKey, std::size_t iBytes) const {
    if (iBytes >= LARGE_VALUE_BYTES)
        _aLargeKeys.insert(szKey);
    else if (!_aLargeKeys.empty())
        _aLargeKeys.erase(szKey);
}

bool CSqliteKeyValueStore::set(const std::string& szKey, const std::string& szValue) {
    if (!_pSet) return false;
    CStatementReset oReset{_pSet};
    bindText(_pSet, 1, szKey);
    int iCode = bindText(_pSet, 2, szValue);
    if (iCode == SQLITE_OK) iCode = sqlite3_step(_pSet);
    if (iCode != SQLITE_DONE) {
        _logFailure("set", iCode);
        _forget(szKey);
        return false;
    }
    _noteSize(szKey, szValue.size());
    _remember(szKey, szValue);
    return true;
}

bool CSqliteKeyValueStore::has(const std::string& szKey) const {
    if (const std::optional<std::string>* pCached = _cached(szKey)) return pCached->has_value();
    if (!_pHas) return false;
    CStatementReset oReset{_pHas};
    bindText(_pHas, 1, szKey);
    const int iCode = sqlite3_step(_pHas);
    if (iCode == SQLITE_ROW) return true;
    if (iCode == SQLITE_DONE)
        _remember(szKey, std::nullopt);
    else
        _logFailure("has", iCode);
    return false;
}

bool CSqliteKeyValueStore::remove(const std::string& szKey) {
    if (!_pRemove) return false;
    CStatementReset oReset{_pRemove};
    bindText(_pRemove, 1, szKey);
    _aLargeKeys.erase(szKey);
    const int iCode = sqlite3_step(_pRemove);
    if (iCode != SQLITE_DONE) {
        _logFailure("remove", iCode);
        _forget(szKey);
        return false;
    }
    _remember(szKey, std::nullopt);
    return true;
}

const std::optional<std::string>* CSqliteKeyValueStore::_cached(const std::string& szKey) const {
    const auto it = _aCache.find(szKey);
    return it == _aCache.end() ? nullptr : &it->second;
}

void CSqliteKeyValueStore::_remember(const std::string& szKey, std::optional<std::string_view> szValue) const {
    _forget(szKey);
    if (szValue && szValue->size() > CACHED_VALUE_BYTES) return;
    const std::size_t iBytes = szKey.size() + (szValue ? szValue->size() : 0);
    // Past the bound, everything goes: the next reads ask the file again.
    if (_iCacheBytes + iBytes > CACHE_BYTES) {
        _aCache.clear();
        _iCacheBytes = 0;
    }
    _aCache.emplace(szKey, szValue ? std::optional<std::string>(std::in_place, *szValue) : std::nullopt);
    _iCacheBytes += iBytes;
}

void CSqliteKeyValueStore::_forget(const std::string& szKey) const {
    const auto it = _aCache.find(szKey);
    if (it == _aCache.end()) return;
    _iCacheBytes -= szKey.size() + (it->second ? it->second->size() : 0);
    _aCache.erase(it);
}
