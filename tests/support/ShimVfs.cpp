/*
 * Puts a SQLite VFS in front of the default one. SQLite calls the static functions of
 * CShimVfsCalls, which reach the installed shim and the real VFS through two file-level pointers.
 * Open, close, write, truncate, sync and delete pass through virtual hooks that a subclass can
 * override; the other calls go to the real side, except memory-mapped fetches, which are answered
 * here. Connections opened through the shim must be closed before it is destroyed, because their
 * calls still go through those pointers.
 */
#include "support/ShimVfs.h"

#include <cstdlib>

namespace {

CShimVfs* s_pShim = nullptr;     // the installed shim
sqlite3_vfs* s_pReal = nullptr;  // the default VFS it passes calls to

}  // namespace

// SQLite's entry points: file calls go to the installed shim's hooks or
// straight to the real file, VFS calls to its hooks or the real VFS.
struct CShimVfsCalls {
    using CFile = CShimVfs::CFile;

    // SQLite knows only the sqlite3_file at the start of the block; the cast relies on CFile
    // beginning with it.
    static CFile& file(sqlite3_file* p) { return *reinterpret_cast<CFile*>(p); }
    static sqlite3_file* real(sqlite3_file* p) { return file(p).pReal; }
    static const sqlite3_io_methods& methods(sqlite3_file* p) { return *real(p)->pMethods; }

    static int close(sqlite3_file* p) {
        // The hook runs before the real close, while the file and its pData are still intact.
        s_pShim->closing(file(p));
        return methods(p).xClose(real(p));
    }
    static int read(sqlite3_file* p, void* pBuf, int iAmt, sqlite3_int64 iOfst) {
        return methods(p).xRead(real(p), pBuf, iAmt, iOfst);
    }
    static int write(sqlite3_file* p, const void* pBuf, int iAmt, sqlite3_int64 iOfst) {
        return s_pShim->write(file(p), pBuf, iAmt, iOfst);
    }
    static int truncate(sqlite3_file* p, sqlite3_int64 iSize) { return s_pShim->truncate(file(p), iSize); }
    static int sync(sqlite3_file* p, int iFlags) { return s_pShim->sync(file(p), iFlags); }
    static int fileSize(sqlite3_file* p, sqlite3_int64* pSize) { return methods(p).xFileSize(real(p), pSize); }
    static int lock(sqlite3_file* p, int iLock) { return methods(p).xLock(real(p), iLock); }
    static int unlock(sqlite3_file* p, int iLock) { return methods(p).xUnlock(real(p), iLock); }
    static int checkReservedLock(sqlite3_file* p, int* pOut) { return methods(p).xCheckReservedLock(real(p), pOut); }
    static int fileControl(sqlite3_file* p, int iOp, void* pArg) { return methods(p).xFileControl(real(p), iOp, pArg); }
    static int sectorSize(sqlite3_file* p) { return methods(p).xSectorSize(real(p)); }
    static int deviceCharacteristics(sqlite3_file* p) { return methods(p).xDeviceCharacteristics(real(p)); }
    static int shmMap(sqlite3_file* p, int iPage, int iPageSize, int bExtend, void volatile** pp) {
        // Shared-memory methods exist from version 2 of the method table on; in an older table
        // these members must not be read.
        if (methods(p).iVersion < 2) return SQLITE_IOERR;
        return methods(p).xShmMap(real(p), iPage, iPageSize, bExtend, pp);
    }
    static int shmLock(sqlite3_file* p, int iOffset, int n, int iFlags) {
        if (methods(p).iVersion < 2) return SQLITE_IOERR;
        return methods(p).xShmLock(real(p), iOffset, n, iFlags);
    }
    static void shmBarrier(sqlite3_file* p) {
        if (methods(p).iVersion >= 2) methods(p).xShmBarrier(real(p));
    }
    static int shmUnmap(sqlite3_file* p, int bDelete) {
        // Nothing can have been mapped with an older table, so there is nothing to undo and the
        // call succeeds.
        if (methods(p).iVersion < 2) return SQLITE_OK;
        return methods(p).xShmUnmap(real(p), bDelete);
    }
    static int fetch(sqlite3_file*, sqlite3_int64, int, void** pp) {
        *pp = nullptr;  // no memory-mapped page: SQLite reads instead
        return SQLITE_OK;
    }
    // fetch() hands out no page, so there is none to give back.
    static int unfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

    static const sqlite3_io_methods s_oMethods;

    static int open(sqlite3_vfs*, sqlite3_filename szName, sqlite3_file* pFile, int iFlags, int* pOutFlags) {
        CFile& oFile = file(pFile);
        // SQLite allocates one block per file, szOsFile bytes long. The shim's CFile takes the
        // front and the real VFS's file object starts right behind it.
        oFile.pReal = reinterpret_cast<sqlite3_file*>(&oFile + 1);
        // Cleared before the hook runs, so that a hook which attaches nothing leaves a null that
        // later calls can test.
        oFile.pData = nullptr;
        const int iCode = s_pShim->open(szName, oFile, iFlags, pOutFlags);
        // Without methods of its own the file is not open, and SQLite must not close it.
        oFile.oBase.pMethods = oFile.pReal->pMethods ? &s_oMethods : nullptr;
        return iCode;
    }
    static int remove(sqlite3_vfs*, const char* szName, int bSyncDir) { return s_pShim->remove(szName, bSyncDir); }
    static int access(sqlite3_vfs*, const char* szName, int iFlags, int* pOut) {
        return s_pReal->xAccess(s_pReal, szName, iFlags, pOut);
    }
    static int fullPathname(sqlite3_vfs*, const char* szName, int iOut, char* szOut) {
        return s_pReal->xFullPathname(s_pReal, szName, iOut, szOut);
    }
    static void* dlOpen(sqlite3_vfs*, const char* szName) { return s_pReal->xDlOpen(s_pReal, szName); }
    static void dlError(sqlite3_vfs*, int iBytes, char* szOut) { s_pReal->xDlError(s_pReal, iBytes, szOut); }
    // Reads as a function dlSym that returns a pointer to a function, the type SQLite demands for
    // xDlSym.
    static void (*dlSym(sqlite3_vfs*, void* pLib, const char* szSymbol))(void) {
        return s_pReal->xDlSym(s_pReal, pLib, szSymbol);
    }
    static void dlClose(sqlite3_vfs*, void* pLib) { s_pReal->xDlClose(s_pReal, pLib); }
    static int randomness(sqlite3_vfs*, int iBytes, char* pOut) { return s_pReal->xRandomness(s_pReal, iBytes, pOut); }
    static int sleep(sqlite3_vfs*, int iMicroseconds) { return s_pReal->xSleep(s_pReal, iMicroseconds); }
    static int currentTime(sqlite3_vfs*, double* pOut) { return s_pReal->xCurrentTime(s_pReal, pOut); }
    static int getLastError(sqlite3_vfs*, int iBytes, char* szOut) {
        // A VFS may leave this member null; 0 then says that there is no error code to report.
        return s_pReal->xGetLastError ? s_pReal->xGetLastError(s_pReal, iBytes, szOut) : 0;
    }
    static int currentTimeInt64(sqlite3_vfs*, sqlite3_int64* pOut) { return s_pReal->xCurrentTimeInt64(s_pReal, pOut); }
};

// The entries are matched by position, and neighbours such as lock and unlock have the same
// signature, so a swapped pair would still compile. Version 3 tells SQLite that the table reaches
// as far as fetch and unfetch.
const sqlite3_io_methods CShimVfsCalls::s_oMethods = {
    3,
    close,
    read,
    write,
    truncate,
    sync,
    fileSize,
    lock,
    unlock,
    checkReservedLock,
    fileControl,
    sectorSize,
    deviceCharacteristics,
    shmMap,
    shmLock,
    shmBarrier,
    shmUnmap,
    fetch,
    unfetch,
};

CShimVfs::CShimVfs(const char* szName) {
    if (s_pShim) std::abort();  // one at a time
    sqlite3_initialize();
    // Looked up before the shim is registered as the default; afterwards the search would find the
    // shim itself and the calls would go round in circles.
    s_pReal = sqlite3_vfs_find(nullptr);
    // Version 2 covers xCurrentTimeInt64. The system call members that version 3 adds are not
    // offered.
    _oVfs.iVersion = 2;
    // Room for both parts of the block that open() divides. With only the real VFS's size, its
    // file object would run past the end.
    _oVfs.szOsFile = static_cast<int>(sizeof(CFile)) + s_pReal->szOsFile;
    _oVfs.mxPathname = s_pReal->mxPathname;
    // SQLite keeps the pointer, not a copy, so the name must live as long as the shim; a string
    // literal does.
    _oVfs.zName = szName;
    _oVfs.xOpen = CShimVfsCalls::open;
    _oVfs.xDelete = CShimVfsCalls::remove;
    _oVfs.xAccess = CShimVfsCalls::access;
    _oVfs.xFullPathname = CShimVfsCalls::fullPathname;
    _oVfs.xDlOpen = CShimVfsCalls::dlOpen;
    _oVfs.xDlError = CShimVfsCalls::dlError;
    _oVfs.xDlSym = CShimVfsCalls::dlSym;
    _oVfs.xDlClose = CShimVfsCalls::dlClose;
    _oVfs.xRandomness = CShimVfsCalls::randomness;
    _oVfs.xSleep = CShimVfsCalls::sleep;
    _oVfs.xCurrentTime = CShimVfsCalls::currentTime;
    _oVfs.xGetLastError = CShimVfsCalls::getLastError;
    _oVfs.xCurrentTimeInt64 = CShimVfsCalls::currentTimeInt64;
    // Set before registering, since from then on an open may arrive and needs the pointer.
    s_pShim = this;
    sqlite3_vfs_register(&_oVfs, 1);
}

// By now the subclass part is already gone, so no file call may still arrive.
CShimVfs::~CShimVfs() {
    sqlite3_vfs_unregister(&_oVfs);
    sqlite3_vfs_register(s_pReal, 1);  // the default again, not one picked at random
    s_pShim = nullptr;
}

// Valid once a shim has been constructed; before that the pointer is null.
sqlite3_vfs& CShimVfs::realVfs() { return *s_pReal; }

// The default hooks pass the call on unchanged. An override that wants the real effect calls its
// base version, as the real file is reached only from there.
int CShimVfs::open(const char* szName, CFile& oFile, int iFlags, int* pOutFlags) {
    return s_pReal->xOpen(s_pReal, szName, oFile.pReal, iFlags, pOutFlags);
}

// Empty because the real close is made by the caller, whatever an override does.
void CShimVfs::closing(CFile&) {}

int CShimVfs::write(CFile& oFile, const void* pBuf, int iAmt, sqlite3_int64 iOfst) {
    return real(oFile).xWrite(oFile.pReal, pBuf, iAmt, iOfst);
}

int CShimVfs::truncate(CFile& oFile, sqlite3_int64 iSize) { return real(oFile).xTruncate(oFile.pReal, iSize); }

int CShimVfs::sync(CFile& oFile, int iFlags) { return real(oFile).xSync(oFile.pReal, iFlags); }

int CShimVfs::remove(const char* szName, int bSyncDir) { return s_pReal->xDelete(s_pReal, szName, bSyncDir); }
