// CDiskFullVfs: a SQLite VFS over the default one whose writes fail as they
// do on a full disk, for tests of what the store does then.
//
// While full, every write to a store file (database or journal) puts down
// the first half of its bytes, as a short write to a full disk does, and
// fails with SQLITE_FULL; reads, syncs and truncation go through unchanged.
// Constructing one makes it SQLite's default VFS, so every store opened while
// it lives writes through it; the destructor makes the earlier default the
// default again. Close every store opened through it before it goes (a
// fixture member outlives the platform of CHeadlessTest).
//
// One at a time; main thread only.
#pragma once

class CDiskFullVfs {
public:
    CDiskFullVfs();
    ~CDiskFullVfs();
    CDiskFullVfs(const CDiskFullVfs&) = delete;
    CDiskFullVfs& operator=(const CDiskFullVfs&) = delete;

    void setFull(bool bFull);
    // Writes refused since construction.
    int refusedWrites() const;
};
