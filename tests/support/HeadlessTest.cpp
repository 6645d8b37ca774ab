#include "support/HeadlessTest.h"

#include "platform/Statics.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/tween/Tween.h"

void CHeadlessTest::resetProcessState() {
    // The scene goes first: its components' onDestroy may still read the
    // single-instance slots that the static resets clear.
    CScene::reset();
    CTween::reset();
    CStaticResets::runAll();
    CResources::reset();
    CResources::setRoot(ZUNA_ASSETS_DIR);
}

void CHeadlessTest::SetUp() {
    resetProcessState();
    _pPlatform = std::make_unique<CHeadlessPlatform>();
    _pPlatform->install();
}

void CHeadlessTest::TearDown() {
    // Tear the shell down while the platform is still there to log to.
    resetProcessState();
    _pPlatform.reset();
}

IKeyValueStore& CHeadlessTest::store() {
    IKeyValueStore* pStore = _pPlatform->store();
    if (!pStore) {
        ADD_FAILURE() << "the headless store did not open:\n" << logText();
        // Keeps the test running to its end; every operation fails.
        static struct CNoStore : IKeyValueStore {
            std::optional<std::string> get(const std::string&) const override { return std::nullopt; }
            bool set(const std::string&, const std::string&) override { return false; }
            bool has(const std::string&) const override { return false; }
            bool remove(const std::string&) override { return false; }
        } s_oNoStore;
        return s_oNoStore;
    }
    return *pStore;
}

std::string CHeadlessTest::logText() const {
    std::string szText;
    for (const std::string& szLine : logLines()) szText += szLine + "\n";
    return szText;
}
