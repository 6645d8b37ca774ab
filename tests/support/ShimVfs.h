// CShimVfs: the base of the tests' SQLite VFSs. A VFS over SQLite's default
// one that passes every call through; a subclass changes the few calls it is
// about by overriding their hooks (CDiskFullVfs, CPowerLossVfs).
//
// Constructing one makes it SQLite's default VFS, so every store opened while
// it lives goes through it; the destructor makes the earlier default the
// default again. Close every store opened through it before it goes (a
// fixture member outlives the platform of CHeadlessTest). Memory-mapped reads
// are turned down, so every read goes through xRead.
//
// One at a time; main thread only.
#pragma once

#include <sqlite3.h>

class CShimVfs {
public:
    CShimVfs(const CShimVfs&) = delete;
    CShimVfs& operator=(const CShimVfs&) = delete;

protected:
    // One open file: SQLite's header, then the real VFS's file in the same block.
    struct CFile {
        sqlite3_file oBase;
        sqlite3_file* pReal;
        void* pData;  // the subclass's own, null until it sets it
    };

    explicit CShimVfs(const char* szName);
    virtual ~CShimVfs();

    // --- Hooks: by default each is the real VFS's call ----------------------------------
    // szName is null for a temporary file.
    virtual int open(const char* szName, CFile& oFile, int iFlags, int* pOutFlags);
    // Before the real file closes.
    virtual void closing(CFile& oFile);
    virtual int write(CFile& oFile, const void* pBuf, int iAmt, sqlite3_int64 iOfst);
    virtual int truncate(CFile& oFile, sqlite3_int64 iSize);
    virtual int sync(CFile& oFile, int iFlags);
    virtual int remove(const char* szName, int bSyncDir);

    // --- What the hooks pass calls to ----------------------------------------------------
    static sqlite3_vfs& realVfs();
    static const sqlite3_io_methods& real(const CFile& oFile) { return *oFile.pReal->pMethods; }

private:
    friend struct CShimVfsCalls;  // SQLite's entry points, which call the hooks

    sqlite3_vfs _oVfs = {};
};
