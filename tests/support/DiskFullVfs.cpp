#include "support/DiskFullVfs.h"

int CDiskFullVfs::write(CFile& oFile, const void* pBuf, int iAmt, sqlite3_int64 iOfst) {
    if (!_bFull) return CShimVfs::write(oFile, pBuf, iAmt, iOfst);
    // A full disk takes part of a write, then refuses the rest.
    ++_iRefused;
    if (iAmt / 2 > 0) CShimVfs::write(oFile, pBuf, iAmt / 2, iOfst);
    return SQLITE_FULL;
}
