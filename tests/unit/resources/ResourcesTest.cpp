/*
 * Loads sprites, sounds, fonts, materials and templates from a temporary asset folder and checks
 * what is returned, what is shared between calls and what is logged. SetUp copies the fixtures
 * there, adds small files whose headers are built byte by byte, and points CResources at the
 * folder; TearDown resets the statics and deletes it. Templates can name CProbe as a component,
 * and the probe then reports how and when it was filled. Many tests end on the recorded log, since
 * a failed load is expected to give null and a line there. The last test turns to the packaged
 * assets instead.
 */
#include "platform/resources/Resources.h"

#include "platform/Platform.h"
#include "platform/Statics.h"
#include "platform/json/Json.h"
#include "platform/scene/Renderers.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

class CRecordingLog : public IDebugLog {
public:
    void log(const std::string& szLine) override { aLines.push_back(szLine); }
    // Counts lines, not occurrences: a line that holds the part twice adds 1.
    int count(const std::string& szPart) const {
        int n = 0;
        for (const auto& sz : aLines) n += sz.find(szPart) != std::string::npos;
        return n;
    }
    std::vector<std::string> aLines;
};

// Records what a template gave it, and what its object looked like at awake().
class CProbe : public CComponent {
public:
    void loadProps(const CJsonValue& oProps) override {
        bPropsWereObject = oProps.isObject();
        // A missing field leaves the member at its default, so a probe without a label or count
        // keeps an empty text and 0.
        if (const CJsonValue* p = oProps.get("label")) szLabel = p->asString();
        if (const CJsonValue* p = oProps.get("count")) iCount = static_cast<int>(p->asNumber());
        // Stays true only if awake() has not run yet; this is how the tests see the order of the
        // two calls.
        bPropsBeforeAwake = !bAwoken;
    }
    std::string szLabel;
    int iCount = 0;
    bool bPropsWereObject = false;
    bool bPropsBeforeAwake = false;
    bool bAwoken = false;
    bool bSawExitAtAwake = false;
    bool bSawTitleTextAtAwake = false;

protected:
    void awake() override {
        bAwoken = true;
        // The path starts at the probe's own object, so these flags are meant for a probe on the
        // template's root. The component is looked up as well as the object, because a tree could
        // have its objects in place before their components.
        CGameObject* pExit = gameObject()->findPath("Header/Exit");
        bSawExitAtAwake = pExit && pExit->getComponent<CProbe>() != nullptr;
        CGameObject* pTitle = gameObject()->findPath("Header/title");
        bSawTitleTextAtAwake = pTitle && pTitle->getComponent<CText>() != nullptr;
    }
};

void writeFile(const fs::path& oPath, const std::string& szData) {
    fs::create_directories(oPath.parent_path());
    // Binary mode keeps the bytes as given, and trunc replaces an earlier file, which the cache
    // test relies on. The stream closes on return, so a loader can read the whole file right after
    // the call.
    std::ofstream oOut(oPath, std::ios::binary | std::ios::trunc);
    oOut << szData;
}

void put32(std::string& sz, uint32_t i, bool bBigEndian) {
    // Big-endian shifts by 24, 16, 8, 0 and little-endian by 0, 8, 16, 24; the cast keeps the low
    // byte. 300 is 0x12C, so it becomes 00 00 01 2C for a PNG and would be 2C 01 00 00 in a WAV.
    for (int k = 0; k < 4; ++k) sz.push_back(static_cast<char>(i >> (bBigEndian ? 24 - 8 * k : 8 * k)));
}

// The start of a PNG: signature and IHDR chunk (enough for the size).
std::string pngHeader(uint32_t iWidth, uint32_t iHeight) {
    std::string sz("\x89PNG\r\n\x1a\n", 8);
    // The chunk length covers the data alone: 4 + 4 bytes of size and the 5 bytes that follow
    // them, without the chunk's name and CRC.
    put32(sz, 13, true);
    sz += "IHDR";
    put32(sz, iWidth, true);
    put32(sz, iHeight, true);
    // Bit depth 8, colour type 6 (RGBA), then three zero bytes. The length has to be given, since
    // the text would otherwise end at the first zero.
    sz += std::string("\x08\x06\x00\x00\x00", 5);
    put32(sz, 0, true);  // CRC, not checked
    return sz;
}

// A PCM WAV of iDataBytes bytes at iByteRate, with an odd-sized chunk before the data.
std::string wavFile(uint32_t iByteRate, uint32_t iDataBytes) {
    // The body is built first because the RIFF size in front of it counts everything after that
    // field, "WAVE" included. With 44100 data bytes that is 4 + 24 + 12 + 8 + 44100 = 44148.
    std::string szBody = "WAVE";
    szBody += "fmt ";
    put32(szBody, 16, false);
    szBody += std::string("\x01\x00\x01\x00", 4);  // PCM, mono
    // One channel of 16 bits takes 2 bytes per sample, so 88200 bytes a second are 44100 samples a
    // second.
    put32(szBody, iByteRate / 2, false);           // sample rate
    put32(szBody, iByteRate, false);
    szBody += std::string("\x02\x00\x10\x00", 4);  // block align 2, 16 bits
    szBody += "LIST";
    // The chunk states 3 bytes but takes up 4. A reader that moves on by the stated size lands on
    // the padding byte and does not find "data".
    put32(szBody, 3, false);
    szBody += std::string("abc\0", 4);  // padded to even
    szBody += "data";
    put32(szBody, iDataBytes, false);
    szBody += std::string(iDataBytes, '\0');
    std::string sz = "RIFF";
    put32(sz, static_cast<uint32_t>(szBody.size()), false);
    return sz + szBody;
}

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs at both ends of a test, so that static state is reset whatever ran before and
        // whatever this test leaves.
        CStaticResets::runAll();
        CPlatform::Services oServices;
        oServices.pLog = &_oLog;
        CPlatform::install(oServices);

        std::string szTemplate = (fs::temp_directory_path() / "zuna-resources-XXXXXX").string();
        // mkdtemp writes the final name over the X's in place, so it needs the string's own
        // buffer, and szTemplate holds the real folder afterwards. Each test thus has a folder of
        // its own.
        ASSERT_NE(mkdtemp(szTemplate.data()), nullptr);
        _oTemp = szTemplate;
        // The root lies one level below the temporary folder, which leaves room for files beside
        // it that a path with ".." would reach.
        _oRoot = _oTemp / "assets";
        fs::copy(fs::path(ZUNA_SOURCE_DIR) / "tests/unit/resources/fixtures", _oRoot, fs::copy_options::recursive);
        writeFile(_oRoot / "sprites/panel.png", pngHeader(300, 150));
        writeFile(_oRoot / "sprites/but_exit.png", pngHeader(64, 32));
        writeFile(_oRoot / "sprites/dotted..name.png", pngHeader(1, 2));
        // 44100 bytes at 88200 bytes a second last half a second, the duration the sound test
        // expects.
        writeFile(_oRoot / "sounds/press_button.wav", wavFile(88200, 44100));
        // Begins like a WAV but names another RIFF form, so checking the first four bytes alone
        // would let it through.
        writeFile(_oRoot / "sounds/not_wav.wav", "RIFF....AVI LIST");
        // The first four bytes are the TrueType version tag; the length of 16 keeps the zeros in
        // it. The .otf file below starts with "OTTO" instead, and fake.ttf has neither, only a
        // font's extension.
        writeFile(_oRoot / "fonts/YIKES!.ttf", std::string("\0\1\0\0rest-of-font", 16));
        writeFile(_oRoot / "fonts/boogaloo.regular.otf", "OTTOrest-of-font");
        writeFile(_oRoot / "fonts/fake.ttf", "<html>");
        writeFile(_oTemp / "secret.png", pngHeader(9, 9));  // beside the root, never to be reached
        writeFile(_oTemp / "secret.json", R"({"name":"Secret"})");
        CResources::setRoot(_oRoot.string());
        // The factory makes a new probe at each call, so two trees built from one template do not
        // share a component.
        CComponentRegistry::add("CProbe", [] { return std::make_shared<CProbe>(); });
    }

    void TearDown() override {
        CStaticResets::runAll();
        CPlatform::uninstall();
        // With an error code, a folder that can't be deleted does not throw out of TearDown.
        std::error_code ec;
        fs::remove_all(_oTemp, ec);
    }

    // A member rather than a local of the test, so the log is still alive when TearDown uninstalls
    // the services that point to it.
    CRecordingLog _oLog;
    fs::path _oTemp;
    fs::path _oRoot;
};

TEST_F(ResourcesTest, ReadsSpriteSizeAndSharesOneLoad) {
    auto pSprite = CResources::loadSprite("sprites/panel");
    ASSERT_TRUE(pSprite);
    EXPECT_EQ(pSprite->iWidth, 300);
    EXPECT_EQ(pSprite->iHeight, 150);
    // 100 pixels make one unit: 300 x 150 pixels are 3 x 1.5 units.
    EXPECT_FLOAT_EQ(pSprite->widthUnits(), 3.0f);
    EXPECT_FLOAT_EQ(pSprite->heightUnits(), 1.5f);
    EXPECT_EQ(pSprite->szPath, "sprites/panel");
    EXPECT_EQ(fs::path(pSprite->szFile), _oRoot / "sprites/panel.png");

    EXPECT_EQ(CResources::loadSprite("sprites/panel"), pSprite);  // loaded once
    EXPECT_EQ(CResources::loadedTextureCount(), 1);

    {
        auto pInstance = CResources::loadSpriteInstance("sprites/panel");
        ASSERT_TRUE(pInstance);
        // An instance is an object of its own even though the shared sprite is already loaded from
        // the same file.
        EXPECT_NE(pInstance, pSprite);
        EXPECT_EQ(pInstance->iWidth, 300);
        EXPECT_EQ(pInstance->szFile, pSprite->szFile);
        // The shared sprite and the instance count separately. The instance leaves the count when
        // its last reference goes at the end of this block.
        EXPECT_EQ(CResources::loadedTextureCount(), 2);
    }
    EXPECT_EQ(CResources::loadedTextureCount(), 1);
    EXPECT_TRUE(_oLog.aLines.empty());
}

TEST_F(ResourcesTest, MissingOrBrokenFilesLogAndGiveNull) {
    EXPECT_FALSE(CResources::loadSprite("sprites/nothing_here"));
    EXPECT_FALSE(CResources::loadSprite("sprites/not_png"));
    EXPECT_FALSE(CResources::loadSpriteInstance("sprites/nothing_here"));
    EXPECT_FALSE(CResources::loadAudioClip("sounds/nothing_here"));
    EXPECT_FALSE(CResources::loadAudioClip("sounds/not_wav"));
    EXPECT_FALSE(CResources::loadFont("fonts/nothing_here"));
    EXPECT_FALSE(CResources::loadFont("fonts/fake"));
    EXPECT_FALSE(CResources::loadMaterial("shaders/nothing_here"));

    // One line for each of the eight calls above. A failure is not remembered silently either: the
    // missing sprite is asked for twice, once as an instance, and is reported twice.
    ASSERT_EQ(_oLog.aLines.size(), 8u);
    EXPECT_EQ(_oLog.count("\"sprites/nothing_here\""), 2);
    EXPECT_EQ(_oLog.count("\"sprites/not_png\""), 1);
    EXPECT_EQ(_oLog.count("\"sounds/not_wav\""), 1);
    EXPECT_EQ(_oLog.count("\"fonts/fake\""), 1);
    EXPECT_EQ(_oLog.count("\"shaders/nothing_here\""), 1);
    // Files that were found but could not be used must not stay in the counts.
    EXPECT_EQ(CResources::loadedTextureCount(), 0);
    EXPECT_EQ(CResources::loadedAudioClipCount(), 0);
}

TEST_F(ResourcesTest, RefusesPathsThatLeaveTheRoot) {
    // Steps up at the start and in the middle, a bare "..", an absolute path, backslashes as
    // separators, and no path at all. secret.png and secret.json do exist beside the root, so a
    // loader that followed the first two would find something.
    const char* aPaths[] = {"../secret", "sprites/../../secret", "..", "/etc/passwd", "sprites\\..\\..\\secret", ""};
    for (const char* szPath : aPaths) {
        _oLog.aLines.clear();
        EXPECT_FALSE(CResources::loadSprite(szPath)) << szPath;
        EXPECT_FALSE(CResources::instantiate(szPath)) << szPath;
        // One line from each loader. The wording matters: a path that was followed and led to no
        // file would also give null, but with another message.
        EXPECT_EQ(_oLog.count("refused resource path"), 2) << szPath;
    }
    // The length of 11 keeps the zero byte inside the path; without it the text would end there
    // and pass as the plain name "sprites/a".
    EXPECT_EQ(CResources::filePath(std::string("sprites/a\0b", 11), ".png"), "");
}

TEST_F(ResourcesTest, AcceptsNamesWithDotsAndMarks) {
    auto pYikes = CResources::loadFont("fonts/YIKES!");
    ASSERT_TRUE(pYikes);
    EXPECT_EQ(fs::path(pYikes->szFile), _oRoot / "fonts/YIKES!.ttf");
    // ".regular" belongs to the name: the loader has to append the extension, not replace what
    // follows the last dot. It also has to find .otf here, where the font before was .ttf.
    auto pBoogaloo = CResources::loadFont("fonts/boogaloo.regular");
    ASSERT_TRUE(pBoogaloo);
    EXPECT_EQ(fs::path(pBoogaloo->szFile), _oRoot / "fonts/boogaloo.regular.otf");
    EXPECT_EQ(CResources::loadFont("fonts/YIKES!"), pYikes);

    // Two dots inside a name are not a step to the parent folder, so a plain search for ".." in
    // the path would refuse too much.
    auto pDotted = CResources::loadSprite("sprites/dotted..name");
    ASSERT_TRUE(pDotted);
    EXPECT_EQ(pDotted->iHeight, 2);
    EXPECT_TRUE(_oLog.aLines.empty());
}

TEST_F(ResourcesTest, LoadsSoundsOnceWithTheirDuration) {
    auto pClip = CResources::loadAudioClip("sounds/press_button");
    ASSERT_TRUE(pClip);
    // Getting 0.5 also means that the odd-sized chunk before the data was stepped over with its
    // padding.
    EXPECT_FLOAT_EQ(pClip->fSeconds, 0.5f);
    EXPECT_EQ(fs::path(pClip->szFile), _oRoot / "sounds/press_button.wav");
    EXPECT_EQ(CResources::loadAudioClip("sounds/press_button"), pClip);
    EXPECT_EQ(CResources::loadedAudioClipCount(), 1);
    CResources::reset();
    // The count drops to 0 although pClip still holds the clip, so reset() forgets sounds that are
    // in use too.
    EXPECT_EQ(CResources::loadedAudioClipCount(), 0);
}

TEST_F(ResourcesTest, GivesAFreshMaterialEachCall) {
    auto pFirst = CResources::loadMaterial("shaders/saturation");
    auto pSecond = CResources::loadMaterial("shaders/saturation");
    ASSERT_TRUE(pFirst);
    ASSERT_TRUE(pSecond);
    // Materials are not shared like sprites, so a caller can change its own without touching
    // another object's look.
    EXPECT_NE(pFirst, pSecond);
    EXPECT_TRUE(pFirst->bDesaturate);
    EXPECT_EQ(pFirst->fSaturation, 0.0f);
    EXPECT_EQ(pFirst->szPath, "shaders/saturation");
    EXPECT_TRUE(pSecond->bDesaturate);

    auto pDefault = CResources::defaultMaterial();
    ASSERT_TRUE(pDefault);
    EXPECT_FALSE(pDefault->bDesaturate);
    EXPECT_NE(CResources::defaultMaterial(), pDefault);
    // pFirst, pSecond and pDefault. The material made for the comparison above was a temporary and
    // is already gone.
    EXPECT_EQ(CResources::loadedMaterialCount(), 3);
    pFirst.reset();
    EXPECT_EQ(CResources::loadedMaterialCount(), 2);
}

TEST_F(ResourcesTest, InstantiatesIndependentTreesWithExactNames) {
    Ref<CGameObject> oParent = CGameObject::create("Canvas");
    Ref<CGameObject> oFirst = CResources::instantiate("prefab/TestPanel", oParent.get());
    Ref<CGameObject> oSecond = CResources::instantiate("prefab/TestPanel");
    ASSERT_TRUE(oFirst);
    ASSERT_TRUE(oSecond);
    EXPECT_NE(oFirst.get(), oSecond.get());
    EXPECT_EQ(oFirst->parent(), oParent.get());
    EXPECT_EQ(oParent->findChild("TestPanel"), oFirst.get());
    EXPECT_EQ(oSecond->parent(), nullptr);

    // Both trees must match the template in full: the second is built after the first and must not
    // lose or inherit anything, whether or not it was given a parent.
    for (CGameObject* pRoot : {oFirst.get(), oSecond.get()}) {
        EXPECT_EQ(pRoot->name(), "TestPanel");
        EXPECT_EQ(pRoot->localPosition(), (Vec3{0.0f, 1.5f, -2.0f}));
        EXPECT_EQ(pRoot->localScale(), (Vec3{2.0f, 2.0f, 1.0f}));
        ASSERT_EQ(pRoot->children().size(), 2u);
        EXPECT_EQ(pRoot->children()[0]->name(), "bg");
        EXPECT_EQ(pRoot->children()[1]->name(), "Header");
        ASSERT_NE(pRoot->findPath("Header/Exit"), nullptr);
        ASSERT_NE(pRoot->findPath("Header/title"), nullptr);
    }
    EXPECT_NE(oFirst->findPath("Header/Exit"), oSecond->findPath("Header/Exit"));

    // Changing one tree leaves the other as built.
    oFirst->findPath("Header/Exit")->setName("Renamed");
    oFirst->findChild("bg")->setLocalPosition({9, 9, 9});
    EXPECT_NE(oSecond->findPath("Header/Exit"), nullptr);
    EXPECT_EQ(oSecond->findChild("bg")->localPosition(), (Vec3{}));
    // The roots' probes are compared too, since separate objects could still share one component.
    EXPECT_NE(oFirst->getComponent<CProbe>(), oSecond->getComponent<CProbe>());
}

TEST_F(ResourcesTest, AppliesRenderersHitAreasAndComponentProps) {
    Ref<CGameObject> oPanel = CResources::instantiate("prefab/TestPanel");
    ASSERT_TRUE(oPanel);

    CGameObject* pBg = oPanel->findChild("bg");
    auto* pSprite = pBg->getComponent<CSpriteRenderer>();
    ASSERT_NE(pSprite, nullptr);
    ASSERT_TRUE(pSprite->sprite());
    EXPECT_EQ(pSprite->sprite(), CResources::loadSprite("sprites/panel"));
    // Colour channels are bytes divided by 255, so a half-transparent 128 gives about 0.502 and
    // not exactly 0.5.
    EXPECT_EQ(pSprite->color(), (Color{1.0f, 0.0f, 0.0f, 128.0f / 255.0f}));
    EXPECT_EQ(pSprite->sortingOrder(), 2);
    // A template that names no material leaves the renderer without one; no default is put in its
    // place.
    EXPECT_FALSE(pSprite->material());
    auto* pBgHit = pBg->getComponent<CHitArea>();
    ASSERT_NE(pBgHit, nullptr);
    EXPECT_FLOAT_EQ(pBgHit->size().x, 3.0f);  // the sprite's 300 x 150 pixels
    EXPECT_FLOAT_EQ(pBgHit->size().y, 1.5f);
    EXPECT_TRUE(pBgHit->enabled());

    CGameObject* pExit = oPanel->findPath("Header/Exit");
    EXPECT_EQ(pExit->localPosition(), (Vec3{1.0f, 2.0f, 3.0f}));
    ASSERT_TRUE(pExit->getComponent<CSpriteRenderer>()->material());
    EXPECT_TRUE(pExit->getComponent<CSpriteRenderer>()->material()->bDesaturate);
    auto* pExitHit = pExit->getComponent<CHitArea>();
    ASSERT_NE(pExitHit, nullptr);
    EXPECT_FLOAT_EQ(pExitHit->size().x, 1.5f);
    EXPECT_FLOAT_EQ(pExitHit->size().y, 0.5f);
    // A hit area that is switched off is still attached and keeps its size, so code can enable it
    // later.
    EXPECT_FALSE(pExitHit->enabled());

    CGameObject* pTitle = oPanel->findPath("Header/title");
    // An inactive object is built with all its components, and findPath still reaches it.
    EXPECT_FALSE(pTitle->activeSelf());
    auto* pText = pTitle->getComponent<CText>();
    ASSERT_NE(pText, nullptr);
    EXPECT_EQ(pText->text(), "Hello \"you\"");
    EXPECT_EQ(pText->font(), "fonts/YIKES!");
    EXPECT_FLOAT_EQ(pText->fontSize(), 0.7f);
    EXPECT_EQ(pText->color(), (Color{0x29 / 255.0f, 0x29 / 255.0f, 0x29 / 255.0f, 1.0f}));
    EXPECT_EQ(pText->alignment(), ETextAlign::UpperLeft);
    EXPECT_FLOAT_EQ(pText->boxSize().x, 5.0f);
    EXPECT_FLOAT_EQ(pText->boxSize().y, 1.0f);
    EXPECT_EQ(pText->effect(), ETextEffect::Outline);
    EXPECT_EQ(pText->effectColor(), (Color{0.0f, 0.0f, 0.0f, 1.0f}));  // after the eighth: ignored

    auto* pPanelProbe = oPanel->getComponent<CProbe>();
    ASSERT_NE(pPanelProbe, nullptr);
    EXPECT_EQ(pPanelProbe->szLabel, "panel");
    EXPECT_EQ(pPanelProbe->iCount, 3);
    EXPECT_TRUE(pPanelProbe->bPropsBeforeAwake);
    EXPECT_TRUE(pPanelProbe->bAwoken);
    // The root's component woke up with the whole tree built, deeper components included.
    EXPECT_TRUE(pPanelProbe->bSawExitAtAwake);
    EXPECT_TRUE(pPanelProbe->bSawTitleTextAtAwake);

    auto* pExitProbe = pExit->getComponent<CProbe>();
    ASSERT_NE(pExitProbe, nullptr);
    EXPECT_EQ(pExitProbe->szLabel, "exit");
    EXPECT_EQ(pExitProbe->iCount, 0);

    // The unknown type was skipped with one line; the rest of the object is whole.
    EXPECT_EQ(pExit->components().size(), 3u);  // sprite, hit area, probe
    ASSERT_EQ(_oLog.aLines.size(), 1u);
    EXPECT_NE(_oLog.aLines[0].find("CNoSuchComponent"), std::string::npos);
    // The line names the template as well as the type, so the file to look at can be told from the
    // log.
    EXPECT_NE(_oLog.aLines[0].find("prefab/TestPanel"), std::string::npos);
}

TEST_F(ResourcesTest, SloppyFieldsAreLoggedAndTheTreeStillBuilds) {
    Ref<CGameObject> oSloppy = CResources::instantiate("prefab/Sloppy");
    ASSERT_TRUE(oSloppy);
    EXPECT_NE(oSloppy->findChild("kept"), nullptr);
    EXPECT_EQ(oSloppy->localPosition(), (Vec3{}));
    // A colour that can't be read falls back to the default one. This happens once on the sprite
    // and once on the text, hence the two "malformed colour" lines below.
    EXPECT_EQ(oSloppy->getComponent<CSpriteRenderer>()->color(), Color{});
    EXPECT_EQ(oSloppy->getComponent<CText>()->color(), Color{});
    EXPECT_EQ(oSloppy->getComponent<CText>()->alignment(), ETextAlign::MiddleCenter);
    auto* pProbe = oSloppy->getComponent<CProbe>();
    ASSERT_NE(pProbe, nullptr);
    EXPECT_TRUE(pProbe->bPropsWereObject);  // no "props": an empty object
    EXPECT_EQ(_oLog.count("\"position\""), 1);
    EXPECT_EQ(_oLog.count("malformed colour"), 2);
    EXPECT_EQ(_oLog.count("Sideways"), 1);
    // 1 position, 2 colours and 1 alignment make 4, so leaving out "props" is not worth a line.
    EXPECT_EQ(_oLog.aLines.size(), 4u);
}

TEST_F(ResourcesTest, MissingAndBrokenTemplatesLogAndGiveNull) {
    struct {
        const char* szPath;
        const char* szLogPart;
    } aCases[] = {
        {"prefab/NoSuchPanel", "missing template \"prefab/NoSuchPanel\""},
        {"prefab/Broken", "broken template \"prefab/Broken\""},
        {"prefab/Array", "broken template \"prefab/Array\""},
    };
    for (const auto& oCase : aCases) {
        // Cleared for each case, so the size check below means one line per failed call.
        _oLog.aLines.clear();
        EXPECT_FALSE(CResources::instantiate(oCase.szPath)) << oCase.szPath;
        ASSERT_EQ(_oLog.aLines.size(), 1u) << oCase.szPath;
        EXPECT_NE(_oLog.aLines[0].find(oCase.szLogPart), std::string::npos) << _oLog.aLines[0];
    }
}

TEST_F(ResourcesTest, ReadsATemplateFileOnce) {
    ASSERT_TRUE(CResources::instantiate("prefab/TestPanel"));
    // The file on disk is now unusable, so the next call can succeed only if it does not read it
    // again.
    writeFile(_oRoot / "prefab/TestPanel.json", "{ broken");
    EXPECT_TRUE(CResources::instantiate("prefab/TestPanel"));  // from the parsed cache

    CResources::reset();
    _oLog.aLines.clear();
    // After reset() the template is read from disk again, and the broken text shows.
    EXPECT_FALSE(CResources::instantiate("prefab/TestPanel"));
    EXPECT_EQ(_oLog.count("broken template"), 1);
}

}  // namespace

namespace {

// The loaders against the packaged assets: every sprite, sound, font and
// material loads, and every template builds a tree, without a complaint.
TEST_F(ResourcesTest, LoadsThePackagedAssets) {
    const fs::path oAssets(ZUNA_ASSETS_DIR);
    // Replaces the temporary root for this test; TearDown still deletes only the temporary folder.
    CResources::setRoot(oAssets.string());
    int iSprites = 0;
    int iSounds = 0;
    int iTemplates = 0;
    int iOthers = 0;
    for (const auto& oEntry : fs::recursive_directory_iterator(oAssets)) {
        const fs::path oRelative = fs::relative(oEntry.path(), oAssets);
        const std::string szFolder = oRelative.begin()->string();
        // Loaders take a path from the root without its extension. stem() drops just the last one,
        // so fonts/boogaloo.regular.otf would become fonts/boogaloo.regular, and generic_string()
        // keeps forward slashes.
        const std::string szPath = (oRelative.parent_path() / oRelative.stem()).generic_string();
        const std::string szExtension = oRelative.extension().string();
        if (szFolder == "sprites" && szExtension == ".png") {
            auto pSprite = CResources::loadSprite(szPath);
            ASSERT_TRUE(pSprite) << szPath;
            EXPECT_GT(pSprite->iWidth, 0) << szPath;
            EXPECT_GT(pSprite->iHeight, 0) << szPath;
            ++iSprites;
        } else if (szFolder == "sounds" && szExtension == ".wav") {
            auto pClip = CResources::loadAudioClip(szPath);
            ASSERT_TRUE(pClip) << szPath;
            EXPECT_GT(pClip->fSeconds, 0.0f) << szPath;
            ++iSounds;
        } else if (szFolder == "fonts" && (szExtension == ".ttf" || szExtension == ".otf")) {
            EXPECT_TRUE(CResources::loadFont(szPath)) << szPath;
            ++iOthers;
        } else if (szFolder == "shaders" && szExtension == ".json") {
            EXPECT_TRUE(CResources::loadMaterial(szPath)) << szPath;
            ++iOthers;
        } else if (szFolder == "prefab" && szExtension == ".json") {
            Ref<CGameObject> oRoot = CResources::instantiate(szPath);
            EXPECT_TRUE(oRoot) << szPath;
            if (oRoot) oRoot->destroy();
            ++iTemplates;
        }
    }
    // Without these counts an empty or wrongly set folder would pass, as the loop would have
    // checked nothing.
    EXPECT_GT(iSprites, 0);
    EXPECT_GT(iSounds, 0);
    EXPECT_GT(iTemplates, 0);
    EXPECT_GT(iOthers, 0);
    // The store's own complaints only: the shell's components log as they wake.
    for (const auto& szLine : _oLog.aLines)
        if (szLine.rfind("CResources: ", 0) == 0) ADD_FAILURE() << szLine;
}

}  // namespace
