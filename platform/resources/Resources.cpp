/*
 * Turns resource paths into shared, read-only objects, reading just enough of each file to check
 * its kind and learn its size or duration. A load looks in the store's cache first, then maps the
 * path through filePath(), probes the file, and caches the result only on success, so a failed
 * path is tried and logged again on the next call. Materials differ: the cache keeps their parsed
 * values and each load hands out a new object. Weak lists beside the caches count the sprites and
 * materials still in use, and reset() empties the caches without touching objects that callers
 * hold.
 */
#include "platform/resources/Resources.h"

#include "platform/Platform.h"
#include "platform/Statics.h"
#include "platform/json/Json.h"
#include "platform/resources/TemplateLoader.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <vector>

namespace {

const char* const LOG_PREFIX = "CResources: ";

// Caches and live-instance lists of the store. Main thread only.
struct CStore {
    std::string szRoot;
    std::map<std::string, std::shared_ptr<const CSprite>> aSprites;
    std::map<std::string, std::shared_ptr<const CAudioClip>> aClips;
    std::map<std::string, std::shared_ptr<const CFont>> aFonts;
    // Held by value as the pattern that loadMaterial() copies from; these entries are not counted
    // as live materials.
    std::map<std::string, CMaterial> aMaterialDefinitions;
    // Weak, so that counting never keeps a sprite alive. A cached sprite stays alive through
    // aSprites, a separate instance only through its holders.
    std::vector<std::weak_ptr<const CSprite>> aSpriteInstances;
    std::vector<std::weak_ptr<const CMaterial>> aMaterials;
};

// Built on the first call, so it is ready even when another static initialiser gets here first.
CStore& store() {
    static CStore s_oStore;
    return s_oStore;
}

ZUNA_RESET_STATICS([] { CResources::reset(); });

template <class T>
int countAlive(std::vector<std::weak_ptr<const T>>& aInstances) {
    // Expired entries are removed first, so the remaining length is the live count. With three
    // entries of which one has expired, the list shrinks to two and the result is 2.
    std::erase_if(aInstances, [](const auto& w) { return w.expired(); });
    return static_cast<int>(aInstances.size());
}

std::string quoted(const std::string& sz) { return "\"" + sz + "\""; }

// Reads up to iMax bytes from the start of a file; false when it cannot be opened.
bool readHead(const std::string& szFile, std::size_t iMax, std::vector<unsigned char>& aOut) {
    std::ifstream oIn(szFile, std::ios::binary);
    if (!oIn) return false;
    aOut.resize(iMax);
    oIn.read(reinterpret_cast<char*>(aOut.data()), static_cast<std::streamsize>(iMax));
    // Cut to what was really read: a 10-byte file asked for 24 gives true and 10 bytes. Callers
    // must therefore check the size before indexing.
    aOut.resize(static_cast<std::size_t>(oIn.gcount()));
    return true;
}

// Each byte is widened to 32 bits before the shift, since a plain promotion to int would shift
// into the sign bit for a first byte of 0x80 or more. Bytes 00 00 01 2C give 300.
uint32_t readBigEndian32(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

uint32_t readLittleEndian32(const unsigned char* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// The PNG's pixel size from its IHDR chunk (signature, length 13, "IHDR",
// width, height), without decoding the image.
bool readPngSize(const std::string& szFile, int& iWidth, int& iHeight, std::string& szError) {
    std::vector<unsigned char> aHead;
    // 24 bytes reach exactly to the end of the height: 8 signature, 4 length, 4 type, 4 width, 4
    // height.
    if (!readHead(szFile, 24, aHead)) {
        szError = "missing";
        return false;
    }
    static const std::array<unsigned char, 8> s_aSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The size test has to stay first, as the later operands index into the buffer and rely on the
    // short circuit.
    if (aHead.size() < 24 || !std::equal(s_aSignature.begin(), s_aSignature.end(), aHead.begin()) ||
        readBigEndian32(&aHead[8]) != 13 || std::string(aHead.begin() + 12, aHead.begin() + 16) != "IHDR") {
        szError = "not a PNG image";
        return false;
    }
    const uint32_t iW = readBigEndian32(&aHead[16]);
    const uint32_t iH = readBigEndian32(&aHead[20]);
    // The upper limit keeps both values within a signed int for the casts below; zero is refused
    // as well.
    if (iW == 0 || iH == 0 || iW > 0x7FFFFFFF || iH > 0x7FFFFFFF) {
        szError = "bad image size";
        return false;
    }
    iWidth = static_cast<int>(iW);
    iHeight = static_cast<int>(iH);
    return true;
}

// A RIFF/WAVE file's duration from its "fmt " byte rate and "data" size.
bool readWavSeconds(const std::string& szFile, float& fSeconds, std::string& szError) {
    std::ifstream oIn(szFile, std::ios::binary);
    if (!oIn) {
        szError = "missing";
        return false;
    }
    oIn.seekg(0, std::ios::end);
    const auto iFileSize = static_cast<uint64_t>(oIn.tellg());
    oIn.seekg(0);
    unsigned char aRiff[12];
    if (!oIn.read(reinterpret_cast<char*>(aRiff), 12) || std::string(aRiff, aRiff + 4) != "RIFF" ||
        std::string(aRiff + 8, aRiff + 12) != "WAVE") {
        szError = "not a WAV file";
        return false;
    }
    uint32_t iByteRate = 0;
    bool bData = false;
    uint64_t iDataSize = 0;
    // The first chunk header follows the 12-byte RIFF header. The position is 64 bits wide because
    // a chunk size near 4 GB added to it would wrap in 32.
    uint64_t iPos = 12;
    // Stops as soon as both values are known, or when fewer than 8 bytes remain for another chunk
    // header.
    while (iPos + 8 <= iFileSize && (!iByteRate || !bData)) {
        unsigned char aChunk[16];
        oIn.seekg(static_cast<std::streamoff>(iPos));
        if (!oIn.read(reinterpret_cast<char*>(aChunk), 8)) break;
        const std::string szId(aChunk, aChunk + 4);
        const uint64_t iSize = readLittleEndian32(aChunk + 4);
        if (szId == "fmt ") {
            // The read reuses aChunk and overwrites the chunk header, which is why the id and size
            // were copied out before. Within the format data the byte rate starts at offset 8.
            if (iSize < 16 || !oIn.read(reinterpret_cast<char*>(aChunk), 16)) break;
            iByteRate = readLittleEndian32(aChunk + 8);
        } else if (szId == "data") {
            bData = true;
            // The loop condition guarantees that iPos + 8 is not past the end, so the subtraction
            // cannot wrap. A header at 36 claiming 0xFFFFFFFF bytes in a 1044-byte file counts as
            // 1000.
            iDataSize = std::min(iSize, iFileSize - (iPos + 8));  // a streamed file may not know its size
        }
        // A chunk of 5 bytes advances by 8 + 5 + 1 = 14.
        iPos += 8 + iSize + (iSize & 1);  // chunks are padded to an even size
    }
    // A zero byte rate ends here too, which keeps the division below from dividing by zero.
    if (!iByteRate || !bData) {
        szError = "WAV header without format or data";
        return false;
    }
    fSeconds = static_cast<float>(static_cast<double>(iDataSize) / iByteRate);
    return true;
}

bool isFontFile(const std::string& szFile) {
    std::vector<unsigned char> aHead;
    if (!readHead(szFile, 4, aHead) || aHead.size() < 4) return false;
    const std::string szTag(aHead.begin(), aHead.end());
    // The explicit length is needed because the first tag starts with a NUL, and the one-argument
    // constructor would make an empty string of it.
    return szTag == std::string("\0\1\0\0", 4) || szTag == "OTTO" || szTag == "true" || szTag == "ttcf";
}

bool fileExists(const std::string& szFile) {
    std::ifstream oIn(szFile, std::ios::binary);
    return static_cast<bool>(oIn);
}

// Every material handed out passes through here, otherwise loadedMaterialCount() would miss it.
std::shared_ptr<const CMaterial> trackMaterial(CMaterial oMaterial) {
    auto pMaterial = std::make_shared<const CMaterial>(std::move(oMaterial));
    store().aMaterials.push_back(pMaterial);
    return pMaterial;
}

}  // namespace

// --- Root and paths ----------------------------------------------------------------

void CResources::setRoot(const std::string& szRoot) { store().szRoot = szRoot; }

const std::string& CResources::root() { return store().szRoot; }

std::string CResources::filePath(const std::string& szPath, const std::string& szExtension) {
    // A NUL would end the name early once it is passed on as a C string, losing the extension.
    bool bSafe = !szPath.empty() && szPath.front() != '/' && szPath.find('\\') == std::string::npos &&
                 szPath.find('\0') == std::string::npos;
    // Compares whole parts between slashes, so "a/../b" is refused while "a..b" passes. The <=
    // lets the last part be checked when it is empty, as in "a/", where iStart equals the size.
    for (std::size_t iStart = 0; bSafe && iStart <= szPath.size();) {
        std::size_t iEnd = szPath.find('/', iStart);
        if (iEnd == std::string::npos) iEnd = szPath.size();
        if (szPath.compare(iStart, iEnd - iStart, "..") == 0) bSafe = false;
        iStart = iEnd + 1;
    }
    if (!bSafe) {
        CDebug::log(std::string(LOG_PREFIX) + "refused resource path " + quoted(szPath) +
                    ": it must be relative to the assets root, without \"..\"");
        // An empty result can only mean refusal, because accepted paths are not empty. The loaders
        // test for it and add no second log line.
        return {};
    }
    const std::string& szRoot = store().szRoot;
    // Without a root the path is left relative to the working directory.
    if (szRoot.empty()) return szPath + szExtension;
    return szRoot + (szRoot.back() == '/' ? "" : "/") + szPath + szExtension;
}

// --- Sprites ------------------------------------------------------------------------

std::shared_ptr<const CSprite> CResources::loadSprite(const std::string& szPath) {
    auto& aSprites = store().aSprites;
    if (auto it = aSprites.find(szPath); it != aSprites.end()) return it->second;

    const std::string szFile = filePath(szPath, ".png");
    if (szFile.empty()) return nullptr;
    auto pSprite = std::make_shared<CSprite>();
    std::string szError;
    if (!readPngSize(szFile, pSprite->iWidth, pSprite->iHeight, szError)) {
        CDebug::log(std::string(LOG_PREFIX) + "cannot load sprite " + quoted(szPath) + " (" + szFile + "): " + szError);
        return nullptr;
    }
    pSprite->szPath = szPath;
    pSprite->szFile = szFile;
    // Cached only once fully filled in, as later callers share this same object.
    aSprites.emplace(szPath, pSprite);
    store().aSpriteInstances.push_back(pSprite);
    return pSprite;
}

std::shared_ptr<const CSprite> CResources::loadSpriteInstance(const std::string& szPath) {
    auto pShared = loadSprite(szPath);
    if (!pShared) return nullptr;
    // Copies the cached sprite's fields, so no file is read again when the path is cached. The
    // copy is not put in the cache and lives as long as its holders.
    auto pInstance = std::make_shared<const CSprite>(*pShared);
    store().aSpriteInstances.push_back(pInstance);
    return pInstance;
}

// --- Sounds and fonts ---------------------------------------------------------------

std::shared_ptr<const CAudioClip> CResources::loadAudioClip(const std::string& szPath) {
    auto& aClips = store().aClips;
    if (auto it = aClips.find(szPath); it != aClips.end()) return it->second;

    const std::string szFile = filePath(szPath, ".wav");
    if (szFile.empty()) return nullptr;
    auto pClip = std::make_shared<CAudioClip>();
    std::string szError;
    if (!readWavSeconds(szFile, pClip->fSeconds, szError)) {
        CDebug::log(std::string(LOG_PREFIX) + "cannot load sound " + quoted(szPath) + " (" + szFile + "): " + szError);
        return nullptr;
    }
    pClip->szPath = szPath;
    pClip->szFile = szFile;
    aClips.emplace(szPath, pClip);
    return pClip;
}

std::shared_ptr<const CFont> CResources::loadFont(const std::string& szPath) {
    auto& aFonts = store().aFonts;
    if (auto it = aFonts.find(szPath); it != aFonts.end()) return it->second;

    const std::string szTrueType = filePath(szPath, ".ttf");
    if (szTrueType.empty()) return nullptr;
    const std::string szOpenType = filePath(szPath, ".otf");
    // The .ttf wins when both exist. When neither does, szFile is the .otf name and the next check
    // reports the failure.
    const std::string szFile = fileExists(szTrueType) ? szTrueType : szOpenType;
    if (!fileExists(szFile)) {
        CDebug::log(std::string(LOG_PREFIX) + "cannot load font " + quoted(szPath) + " (" + szTrueType +
                    " or .otf): missing");
        return nullptr;
    }
    if (!isFontFile(szFile)) {
        CDebug::log(std::string(LOG_PREFIX) + "cannot load font " + quoted(szPath) + " (" + szFile +
                    "): not a font file");
        return nullptr;
    }
    auto pFont = std::make_shared<CFont>();
    pFont->szPath = szPath;
    pFont->szFile = szFile;
    aFonts.emplace(szPath, pFont);
    return pFont;
}

// --- Materials ------------------------------------------------------------------------

std::shared_ptr<const CMaterial> CResources::loadMaterial(const std::string& szPath) {
    auto& aDefinitions = store().aMaterialDefinitions;
    // A hit skips the file but still makes a new object, so two loads of one path never return the
    // same pointer.
    if (auto it = aDefinitions.find(szPath); it != aDefinitions.end()) return trackMaterial(it->second);

    const std::string szFile = filePath(szPath, ".json");
    if (szFile.empty()) return nullptr;
    std::ifstream oIn(szFile, std::ios::binary);
    if (!oIn) {
        CDebug::log(std::string(LOG_PREFIX) + "cannot load material " + quoted(szPath) + " (" + szFile + "): missing");
        return nullptr;
    }
    const std::string szText((std::istreambuf_iterator<char>(oIn)), std::istreambuf_iterator<char>());
    auto oJson = CJsonValue::parse(szText);
    if (!oJson || !oJson->isObject()) {
        CDebug::log(std::string(LOG_PREFIX) + "cannot load material " + quoted(szPath) + " (" + szFile +
                    "): not a JSON object");
        return nullptr;
    }
    CMaterial oMaterial;
    oMaterial.szPath = szPath;
    // An absent key leaves the member's initial value, and the fallback passed here is that same
    // value.
    if (const CJsonValue* p = oJson->get("desaturate")) oMaterial.bDesaturate = p->asBool(false);
    if (const CJsonValue* p = oJson->get("saturation")) oMaterial.fSaturation = static_cast<float>(p->asNumber(1.0));
    aDefinitions.emplace(szPath, oMaterial);
    return trackMaterial(std::move(oMaterial));
}

std::shared_ptr<const CMaterial> CResources::defaultMaterial() { return trackMaterial(CMaterial{}); }

// --- Templates, counts, reset ---------------------------------------------------------

Ref<CGameObject> CResources::instantiate(const std::string& szPath, CGameObject* pParent) {
    return CTemplateLoader::instantiate(szPath, pParent);
}

int CResources::loadedTextureCount() { return countAlive(store().aSpriteInstances); }

int CResources::loadedAudioClipCount() { return static_cast<int>(store().aClips.size()); }

int CResources::loadedMaterialCount() { return countAlive(store().aMaterials); }

// The weak lists are pruned, not cleared: sprites and materials that callers still hold stay in
// the counts. Loading such a path again makes a second object beside the held one.
void CResources::reset() {
    CStore& oStore = store();
    oStore.aSprites.clear();
    oStore.aClips.clear();
    oStore.aFonts.clear();
    oStore.aMaterialDefinitions.clear();
    countAlive(oStore.aSpriteInstances);
    countAlive(oStore.aMaterials);
    CTemplateLoader::reset();
}
