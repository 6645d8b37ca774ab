// CDiskFullVfs: a SQLite VFS over the default one whose writes fail as they
// do on a full disk, for tests of what the store does then.
//
// While full, every write to a store file (database or journal) puts down
// the first half of its bytes, as a short write to a full disk does, and
// fails with SQLITE_FULL; reads, syncs and truncation go through unchanged.
// Installed as SQLite's default VFS while it lives (CShimVfs).
//
// One at a time; main thread only.
#pragma once

#include "support/ShimVfs.h"

class CDiskFullVfs : public CShimVfs {
public:
    CDiskFullVfs() : CShimVfs("zuna-disk-full") {}

    void setFull(bool bFull) { _bFull = bFull; }
    // Writes refused since construction.
    int refusedWrites() const { return _iRefused; }

private:
    int write(CFile& oFile, const void* pBuf, int iAmt, sqlite3_int64 iOfst) override;

    bool _bFull = false;
    int _iRefused = 0;
};
