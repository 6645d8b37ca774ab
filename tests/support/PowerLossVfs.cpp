/*
 * Keeps a second, in-memory account of every named file beside the real one, to decide what a
 * power cut leaves behind. The hooks send each change to the real file and note it in the model:
 * writes and truncations queue up on a CInode, a sync folds them into its durable image, and a
 * directory sync makes the current names durable. _cutsHere() stands in front of each such change
 * and fails it once the power is off. After all handles are closed, restart() rebuilds the real
 * files from the model and forgets it, so the next open starts from those files.
 */
#include "support/PowerLossVfs.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

// Files whose first sync the default VFS follows with a sync of their directory.
constexpr int DIRECTORY_SYNCING_TYPES = SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_SUPER_JOURNAL | SQLITE_OPEN_WAL;

// Directories are compared as text, so two spellings of one directory count as two.
std::string directoryOf(const std::string& szName) { return std::filesystem::path(szName).parent_path().string(); }

// Replays one change on an image. A write beyond the end fills the gap with zeros: 3 bytes at
// offset 6 of a 4-byte image give 9 bytes, with bytes 4 and 5 zero.
void applyTo(std::string& szImage, sqlite3_int64 iOffset, const std::string& szBytes, bool bTruncate) {
    const auto iAt = static_cast<std::size_t>(iOffset);
    if (bTruncate) {
        szImage.resize(iAt);
        return;
    }
    if (szImage.size() < iAt + szBytes.size()) szImage.resize(iAt + szBytes.size(), '\0');
    std::copy(szBytes.begin(), szBytes.end(), szImage.begin() + static_cast<std::ptrdiff_t>(iAt));
}

}  // namespace

CPowerLossVfs::CPowerLossVfs(std::uint32_t iSeed) : CShimVfs("zuna-power-loss"), _oRandom(iSeed) {}

CPowerLossVfs::~CPowerLossVfs() = default;

// --- The power ---------------------------------------------------------------------------

void CPowerLossVfs::cutPowerAfter(int iChanges) {
    // Once the power is off a new plan is ignored until restart(). A negative count is taken as 0,
    // because -1 in the field means no plan.
    if (!_bCut) _iChangesToCut = std::max(iChanges, 0);
}

void CPowerLossVfs::cutPowerNow() {
    _bCut = true;
    _iChangesToCut = -1;
}

// After cutPowerAfter(2) the first call lowers the count to 1, the second to 0, and the third
// cuts. Call it exactly once per change, before the change touches the model or the real file, or
// the cut points shift.
bool CPowerLossVfs::_cutsHere() {
    if (_bCut) return true;
    if (_iChangesToCut < 0) return false;
    if (_iChangesToCut > 0) {
        --_iChangesToCut;
        return false;
    }
    cutPowerNow();
    return true;
}

bool CPowerLossVfs::restart(ESurvivors eSurvivors) {
    // Handles point into _aInodes, which is cleared below, so none may be left.
    if (!_aHandles.empty()) return false;
    std::bernoulli_distribution oCoin(0.5);
    // The map runs in name order, which keeps the random draws in the same order from run to run.
    for (auto& [szName, oName] : _aNames) {
        CInode* pEntry = oName.pDurable;
        // The name was created, deleted or replaced since its directory was last synced. If the
        // change is lost, the durable entry counts again, and a deleted file comes back from its
        // inode.
        if (oName.pNow != oName.pDurable) {
            if (eSurvivors != ESurvivors::NONE && oCoin(_oRandom))
                pEntry = oName.pNow;
            else
                ++_oCounts.iNameChangesLost;
        }
        if (pEntry) {
            const std::string szImage = _afterCut(*pEntry, eSurvivors);
            std::ofstream(szName, std::ios::binary | std::ios::trunc)
                .write(szImage.data(), static_cast<std::streamsize>(szImage.size()));
        } else {
            std::error_code ec;
            std::filesystem::remove(szName, ec);
        }
    }
    // With the model empty, the next open of a name reads the file just written and takes it as
    // durable.
    _aNames.clear();
    _aInodes.clear();
    _bCut = false;
    _iChangesToCut = -1;
    ++_oCounts.iRestarts;
    return true;
}

std::string CPowerLossVfs::_afterCut(const CInode& oInode, ESurvivors eSurvivors) {
    std::string szImage = oInode.szSynced;
    const std::vector<CChange>& aChanges = oInode.aUnsynced;
    std::bernoulli_distribution oCoin(0.5);
    // TORN: the changes before iTear land whole, the one at it in part.
    const std::size_t iTear = eSurvivors == ESurvivors::TORN
                                  ? std::uniform_int_distribution<std::size_t>(0, aChanges.size())(_oRandom)
                                  : aChanges.size();
    for (std::size_t i = 0; i < aChanges.size(); ++i) {
        const CChange& o = aChanges[i];
        // A truncation or a one-byte write cannot land in part; at the tear it falls through and
        // is lost whole.
        if (eSurvivors == ESurvivors::TORN && i == iTear && !o.bTruncate && o.szBytes.size() > 1) {
            // Drawn on a log scale: a tear inside a write's first bytes, where
            // headers are, is as likely as one further in.
            const double fLog =
                std::uniform_real_distribution<double>(0.0, std::log(double(o.szBytes.size())))(_oRandom);
            // The clamp keeps at least one byte and loses at least one. For a write of 4096 bytes,
            // half of the draws keep fewer than 64.
            const std::size_t iBytes =
                std::clamp<std::size_t>(static_cast<std::size_t>(std::exp(fLog)), 1, o.szBytes.size() - 1);
            applyTo(szImage, o.iOffset, o.szBytes.substr(0, iBytes), false);
            ++_oCounts.iTornWrites;
            continue;
        }
        // SOME tosses a coin for each change, yet those that land are still applied in the order
        // they were made.
        const bool bLands = eSurvivors == ESurvivors::SOME ? oCoin(_oRandom) : i < iTear;
        if (eSurvivors == ESurvivors::NONE || !bLands) {
            ++_oCounts.iChangesLost;
            continue;
        }
        applyTo(szImage, o.iOffset, o.szBytes, o.bTruncate);
        ++_oCounts.iChangesKept;
    }
    return szImage;
}

// --- Files and names -----------------------------------------------------------------------

CPowerLossVfs::CInode* CPowerLossVfs::_newInode(std::string szContent) {
    // Each inode has its own allocation and stays until restart(), so the pointers in names and
    // handles hold while the vector grows and after a delete.
    _aInodes.push_back(std::make_unique<CInode>());
    _aInodes.back()->szSynced = std::move(szContent);
    return _aInodes.back().get();
}

CPowerLossVfs::CName& CPowerLossVfs::_name(const std::string& szName) {
    // The disk is read only at the first mention of a name; from then on the model's entry counts.
    // A name not found on disk gets two null pointers.
    auto it = _aNames.find(szName);
    if (it != _aNames.end()) return it->second;
    CName& oName = _aNames[szName];
    std::ifstream oIn(szName, std::ios::binary | std::ios::ate);
    if (oIn) {
        std::string szContent(static_cast<std::size_t>(oIn.tellg()), '\0');
        oIn.seekg(0).read(szContent.data(), static_cast<std::streamsize>(szContent.size()));
        oName.pNow = oName.pDurable = _newInode(std::move(szContent));
    }
    return oName;
}

void CPowerLossVfs::_syncDirectoryOf(const std::string& szName) {
    const std::string szDirectory = directoryOf(szName);
    // Copying a null pNow is what makes a deletion durable.
    for (auto& [szOther, oName] : _aNames)
        if (directoryOf(szOther) == szDirectory) oName.pDurable = oName.pNow;
}

// --- Hooks -----------------------------------------------------------------------------------

int CPowerLossVfs::open(const char* szName, CFile& oFile, int iFlags, int* pOutFlags) {
    // Temporary files never outlive their connection: nothing to keep.
    if (!szName || (iFlags & SQLITE_OPEN_DELETEONCLOSE)) return CShimVfs::open(szName, oFile, iFlags, pOutFlags);
    CName& oName = _name(szName);  // before the real open, which may create the file
    const int iCode = CShimVfs::open(szName, oFile, iFlags, pOutFlags);
    if (iCode != SQLITE_OK) return iCode;
    // The real open has just created the file. pDurable stays null, so a cut before the directory
    // sync can take the whole file away.
    if (!oName.pNow) oName.pNow = _newInode({});
    // A main database file is not among these types: its name becomes durable with a directory
    // sync caused by another file beside it, such as its journal.
    const bool bSyncsDirectory = (iFlags & SQLITE_OPEN_CREATE) && (iFlags & DIRECTORY_SYNCING_TYPES);
    _aHandles.push_back(std::make_unique<CHandle>(CHandle{szName, oName.pNow, bSyncsDirectory}));
    // A null pData marks a file outside the model, which the hooks below pass straight on.
    oFile.pData = _aHandles.back().get();
    return iCode;
}

void CPowerLossVfs::closing(CFile& oFile) {
    // For a file outside the model pData is null and matches no handle.
    std::erase_if(_aHandles, [&](const std::unique_ptr<CHandle>& p) { return p.get() == oFile.pData; });
}

int CPowerLossVfs::write(CFile& oFile, const void* pBuf, int iAmt, sqlite3_int64 iOfst) {
    auto* pHandle = static_cast<CHandle*>(oFile.pData);
    if (!pHandle) return CShimVfs::write(oFile, pBuf, iAmt, iOfst);
    if (_cutsHere()) return SQLITE_IOERR_WRITE;
    pHandle->pInode->aUnsynced.push_back(
        {iOfst, std::string(static_cast<const char*>(pBuf), static_cast<std::size_t>(iAmt)), false});
    return CShimVfs::write(oFile, pBuf, iAmt, iOfst);
}

int CPowerLossVfs::truncate(CFile& oFile, sqlite3_int64 iSize) {
    auto* pHandle = static_cast<CHandle*>(oFile.pData);
    if (!pHandle) return CShimVfs::truncate(oFile, iSize);
    if (_cutsHere()) return SQLITE_IOERR_TRUNCATE;
    pHandle->pInode->aUnsynced.push_back({iSize, {}, true});
    return CShimVfs::truncate(oFile, iSize);
}

int CPowerLossVfs::sync(CFile& oFile, int iFlags) {
    auto* pHandle = static_cast<CHandle*>(oFile.pData);
    if (!pHandle) return CShimVfs::sync(oFile, iFlags);
    if (_cutsHere()) return SQLITE_IOERR_FSYNC;
    CInode& oInode = *pHandle->pInode;
    for (const CChange& o : oInode.aUnsynced) applyTo(oInode.szSynced, o.iOffset, o.szBytes, o.bTruncate);
    oInode.aUnsynced.clear();
    // The directory sync counts as a change of its own. A cut between the two leaves the data
    // durable under a name that is not.
    if (pHandle->bSyncsDirectory) {
        pHandle->bSyncsDirectory = false;
        if (_cutsHere()) return SQLITE_IOERR_FSYNC;
        _syncDirectoryOf(pHandle->szName);
    }
    return SQLITE_OK;
}

int CPowerLossVfs::remove(const char* szName, int bSyncDir) {
    if (_cutsHere()) return SQLITE_IOERR_DELETE;
    CName& oName = _name(szName);  // before the real delete: a file found on disk is durable
    // The model syncs the directory; the real one need not be.
    const int iCode = CShimVfs::remove(szName, 0);
    if (iCode != SQLITE_OK) return iCode;
    // The inode itself stays, since pDurable may still refer to it until the directory is synced.
    oName.pNow = nullptr;
    if (bSyncDir) {
        if (_cutsHere()) return SQLITE_IOERR_DELETE;
        _syncDirectoryOf(szName);
    }
    return SQLITE_OK;
}
