// CPowerLossVfs: a SQLite VFS over the default one that models a volatile
// write cache (the operating system's and the disk's), for tests of what a
// store keeps through a power cut.
//
// The model, per file that SQLite opens by name (temporary files are left out):
//   - A write or truncation goes through to the real file, which stands for
//     the cache: what the running process reads back. It is also kept in the
//     file's list of changes since its last sync.
//   - xSync makes the file's changes durable, its data and its size. The real
//     file is not flushed: only the model decides what survives, so a sync
//     costs no disk time.
//   - A name created or deleted is durable once its directory is synced.
//     SQLite asks for that where the default (unix) VFS syncs the directory:
//     on the first sync through a journal or WAL file opened with
//     SQLITE_OPEN_CREATE (right after the file's own data), and on a delete
//     whose bSyncDir is set. A directory sync makes every creation and
//     deletion in that directory durable.
//   - A file that exists when it is first opened or deleted counts as durable.
//
// The cut: cutPowerAfter(n) makes the n-th change from then on (a write,
// truncation, sync, directory sync or delete; 0 the next) and every later one
// fail with SQLITE_IOERR without touching anything: the machine is off. The
// stores are then closed (their last writes go nowhere), and restart() puts
// every file back to what the machine finds when it starts again: the durable
// image plus, by ESurvivors, none of the unsynced changes, an arbitrary subset
// of them (as a cache writes back in any order), or those before some point
// with a prefix of the write at that point (a torn write, its length drawn on a
// log scale so that headers tear as often as bodies). With
// SOME and TORN each name change not yet durable also lands or not, at random.
// The choices come from the seed: a run repeats exactly.
//
// Not modelled: a disk that acknowledges a flush it has not done, damage to
// data that was already durable or outside the bytes being written, a cache
// that keeps a part of a write other than a prefix, garbage in the part of a
// file that grew before its data landed, the shared-memory index (-shm, which
// SQLite rebuilds when it opens a WAL database), renames, and directories
// other than those of the files.
//
// Installed as SQLite's default VFS while it lives (CShimVfs). One at a time;
// main thread only.
#pragma once

#include "support/ShimVfs.h"

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

class CPowerLossVfs : public CShimVfs {
public:
    // What of the changes not yet synced survives a cut.
    enum class ESurvivors { NONE, SOME, TORN };

    // What restarts threw away and kept, in all, so that a test can show the cut bit.
    struct CCounts {
        int iRestarts = 0;
        int iChangesLost = 0;      // unsynced writes and truncations that never landed
        int iChangesKept = 0;      // unsynced ones that landed all the same
        int iTornWrites = 0;       // landed in part
        int iNameChangesLost = 0;  // creations and deletions undone
    };

    explicit CPowerLossVfs(std::uint32_t iSeed);
    ~CPowerLossVfs() override;

    // --- The power -----------------------------------------------------------------------
    // Cuts the power at the iChanges-th change from now (0: the next); a later
    // call moves the point.
    void cutPowerAfter(int iChanges);
    void cutPowerNow();
    bool powerIsCut() const { return _bCut; }
    // Once every file opened through the VFS is closed: writes what the
    // machine finds into the real files and turns the power back on. False,
    // with nothing done, while a file is still open.
    bool restart(ESurvivors eSurvivors);

    const CCounts& counts() const { return _oCounts; }

private:
    struct CChange {
        sqlite3_int64 iOffset;  // a write's first byte; for a truncation the new size
        std::string szBytes;    // a write's bytes
        bool bTruncate;
    };
    // One file's data, whatever name it goes by.
    struct CInode {
        std::string szSynced;            // what the last sync made durable
        std::vector<CChange> aUnsynced;  // since then, in order
    };
    // What a name stands for now and what the disk's directory says it stands for.
    struct CName {
        CInode* pNow = nullptr;      // null once deleted
        CInode* pDurable = nullptr;  // null when the directory has no such name durably
    };
    // What SQLite holds open.
    struct CHandle {
        std::string szName;
        CInode* pInode;
        bool bSyncsDirectory;  // on its next sync
    };

    int open(const char* szName, CFile& oFile, int iFlags, int* pOutFlags) override;
    void closing(CFile& oFile) override;
    int write(CFile& oFile, const void* pBuf, int iAmt, sqlite3_int64 iOfst) override;
    int truncate(CFile& oFile, sqlite3_int64 iSize) override;
    int sync(CFile& oFile, int iFlags) override;
    int remove(const char* szName, int bSyncDir) override;

    // Counts one change; true when the power is (now) cut and the change must not happen.
    bool _cutsHere();
    CInode* _newInode(std::string szContent);
    // The name's entry, taking a file found on disk as durable.
    CName& _name(const std::string& szName);
    void _syncDirectoryOf(const std::string& szName);
    // The bytes the disk holds for the inode after the cut.
    std::string _afterCut(const CInode& oInode, ESurvivors eSurvivors);

    std::mt19937 _oRandom;
    bool _bCut = false;
    int _iChangesToCut = -1;  // -1: no cut planned
    std::vector<std::unique_ptr<CInode>> _aInodes;
    std::map<std::string, CName> _aNames;
    std::vector<std::unique_ptr<CHandle>> _aHandles;
    CCounts _oCounts;
};
