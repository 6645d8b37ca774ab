#include "support/DiskFullVfs.h"

#include <sqlite3.h>

#include <cstdlib>
#include <cstring>

namespace {

sqlite3_vfs* s_pReal = nullptr;  // the default VFS the shim writes through
bool s_bFull = false;
int s_iRefused = 0;
bool s_bInstalled = false;

// A file of the shim: its own header, then the real VFS's file in the same block.
struct CShimFile {
    sqlite3_file oBase;
    sqlite3_file* pReal;
};

sqlite3_file* real(sqlite3_file* pFile) { return reinterpret_cast<CShimFile*>(pFile)->pReal; }
const sqlite3_io_methods& methods(sqlite3_file* pFile) { return *real(pFile)->pMethods; }

int shimClose(sqlite3_file* p) { return methods(p).xClose(real(p)); }
int shimRead(sqlite3_file* p, void* pBuf, int iAmt, sqlite3_int64 iOfst) {
    return methods(p).xRead(real(p), pBuf, iAmt, iOfst);
}
int shimWrite(sqlite3_file* p, const void* pBuf, int iAmt, sqlite3_int64 iOfst) {
    if (!s_bFull) return methods(p).xWrite(real(p), pBuf, iAmt, iOfst);
    // A full disk takes part of a write, then refuses the rest.
    ++s_iRefused;
    if (iAmt / 2 > 0) methods(p).xWrite(real(p), pBuf, iAmt / 2, iOfst);
    return SQLITE_FULL;
}
int shimTruncate(sqlite3_file* p, sqlite3_int64 iSize) { return methods(p).xTruncate(real(p), iSize); }
int shimSync(sqlite3_file* p, int iFlags) { return methods(p).xSync(real(p), iFlags); }
int shimFileSize(sqlite3_file* p, sqlite3_int64* pSize) { return methods(p).xFileSize(real(p), pSize); }
int shimLock(sqlite3_file* p, int iLock) { return methods(p).xLock(real(p), iLock); }
int shimUnlock(sqlite3_file* p, int iLock) { return methods(p).xUnlock(real(p), iLock); }
int shimCheckReservedLock(sqlite3_file* p, int* pOut) { return methods(p).xCheckReservedLock(real(p), pOut); }
int shimFileControl(sqlite3_file* p, int iOp, void* pArg) { return methods(p).xFileControl(real(p), iOp, pArg); }
int shimSectorSize(sqlite3_file* p) { return methods(p).xSectorSize(real(p)); }
int shimDeviceCharacteristics(sqlite3_file* p) { return methods(p).xDeviceCharacteristics(real(p)); }
int shimShmMap(sqlite3_file* p, int iPage, int iPageSize, int bExtend, void volatile** pp) {
    if (methods(p).iVersion < 2) return SQLITE_IOERR;
    return methods(p).xShmMap(real(p), iPage, iPageSize, bExtend, pp);
}
int shimShmLock(sqlite3_file* p, int iOffset, int n, int iFlags) {
    if (methods(p).iVersion < 2) return SQLITE_IOERR;
    return methods(p).xShmLock(real(p), iOffset, n, iFlags);
}
void shimShmBarrier(sqlite3_file* p) {
    if (methods(p).iVersion >= 2) methods(p).xShmBarrier(real(p));
}
int shimShmUnmap(sqlite3_file* p, int bDelete) {
    if (methods(p).iVersion < 2) return SQLITE_OK;
    return methods(p).xShmUnmap(real(p), bDelete);
}
int shimFetch(sqlite3_file* p, sqlite3_int64 iOfst, int iAmt, void** pp) {
    *pp = nullptr;  // no memory-mapped page: SQLite reads instead
    if (methods(p).iVersion < 3) return SQLITE_OK;
    return methods(p).xFetch(real(p), iOfst, iAmt, pp);
}
int shimUnfetch(sqlite3_file* p, sqlite3_int64 iOfst, void* pPage) {
    if (methods(p).iVersion < 3) return SQLITE_OK;
    return methods(p).xUnfetch(real(p), iOfst, pPage);
}

const sqlite3_io_methods s_oMethods = {
    3,
    shimClose,
    shimRead,
    shimWrite,
    shimTruncate,
    shimSync,
    shimFileSize,
    shimLock,
    shimUnlock,
    shimCheckReservedLock,
    shimFileControl,
    shimSectorSize,
    shimDeviceCharacteristics,
    shimShmMap,
    shimShmLock,
    shimShmBarrier,
    shimShmUnmap,
    shimFetch,
    shimUnfetch,
};

int shimOpen(sqlite3_vfs*, sqlite3_filename szName, sqlite3_file* pFile, int iFlags, int* pOutFlags) {
    auto* pShim = reinterpret_cast<CShimFile*>(pFile);
    pShim->pReal = reinterpret_cast<sqlite3_file*>(pShim + 1);
    const int iCode = s_pReal->xOpen(s_pReal, szName, pShim->pReal, iFlags, pOutFlags);
    // Without methods of its own the file is not open, and SQLite must not close it.
    pShim->oBase.pMethods = pShim->pReal->pMethods ? &s_oMethods : nullptr;
    return iCode;
}
int shimDelete(sqlite3_vfs*, const char* szName, int bSyncDir) { return s_pReal->xDelete(s_pReal, szName, bSyncDir); }
int shimAccess(sqlite3_vfs*, const char* szName, int iFlags, int* pOut) {
    return s_pReal->xAccess(s_pReal, szName, iFlags, pOut);
}
int shimFullPathname(sqlite3_vfs*, const char* szName, int iOut, char* szOut) {
    return s_pReal->xFullPathname(s_pReal, szName, iOut, szOut);
}
void* shimDlOpen(sqlite3_vfs*, const char* szName) { return s_pReal->xDlOpen(s_pReal, szName); }
void shimDlError(sqlite3_vfs*, int iBytes, char* szOut) { s_pReal->xDlError(s_pReal, iBytes, szOut); }
void (*shimDlSym(sqlite3_vfs*, void* pLib, const char* szSymbol))(void) {
    return s_pReal->xDlSym(s_pReal, pLib, szSymbol);
}
void shimDlClose(sqlite3_vfs*, void* pLib) { s_pReal->xDlClose(s_pReal, pLib); }
int shimRandomness(sqlite3_vfs*, int iBytes, char* pOut) { return s_pReal->xRandomness(s_pReal, iBytes, pOut); }
int shimSleep(sqlite3_vfs*, int iMicroseconds) { return s_pReal->xSleep(s_pReal, iMicroseconds); }
int shimCurrentTime(sqlite3_vfs*, double* pOut) { return s_pReal->xCurrentTime(s_pReal, pOut); }
int shimGetLastError(sqlite3_vfs*, int iBytes, char* szOut) {
    return s_pReal->xGetLastError ? s_pReal->xGetLastError(s_pReal, iBytes, szOut) : 0;
}
int shimCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* pOut) { return s_pReal->xCurrentTimeInt64(s_pReal, pOut); }

sqlite3_vfs s_oVfs = {};

}  // namespace

CDiskFullVfs::CDiskFullVfs() {
    if (s_bInstalled) std::abort();  // one at a time
    sqlite3_initialize();
    s_pReal = sqlite3_vfs_find(nullptr);
    s_oVfs.iVersion = 2;
    s_oVfs.szOsFile = static_cast<int>(sizeof(CShimFile)) + s_pReal->szOsFile;
    s_oVfs.mxPathname = s_pReal->mxPathname;
    s_oVfs.zName = "zuna-disk-full";
    s_oVfs.xOpen = shimOpen;
    s_oVfs.xDelete = shimDelete;
    s_oVfs.xAccess = shimAccess;
    s_oVfs.xFullPathname = shimFullPathname;
    s_oVfs.xDlOpen = shimDlOpen;
    s_oVfs.xDlError = shimDlError;
    s_oVfs.xDlSym = shimDlSym;
    s_oVfs.xDlClose = shimDlClose;
    s_oVfs.xRandomness = shimRandomness;
    s_oVfs.xSleep = shimSleep;
    s_oVfs.xCurrentTime = shimCurrentTime;
    s_oVfs.xGetLastError = shimGetLastError;
    s_oVfs.xCurrentTimeInt64 = shimCurrentTimeInt64;
    s_bFull = false;
    s_iRefused = 0;
    sqlite3_vfs_register(&s_oVfs, 1);
    s_bInstalled = true;
}

CDiskFullVfs::~CDiskFullVfs() {
    sqlite3_vfs_unregister(&s_oVfs);
    sqlite3_vfs_register(s_pReal, 1);  // the default again, not one picked at random
    s_bFull = false;
    s_bInstalled = false;
}

void CDiskFullVfs::setFull(bool bFull) { s_bFull = bFull; }

int CDiskFullVfs::refusedWrites() const { return s_iRefused; }
