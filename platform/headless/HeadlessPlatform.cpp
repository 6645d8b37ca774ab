/*
 * Owns the headless services and hands them to CPlatform as raw pointers, so the installed set
 * must be renewed whenever the store object changes and withdrawn before this object dies.
 * openStore and closeStore do the first, the destructor the second.
 */
#include "platform/headless/HeadlessPlatform.h"

#include "platform/kvstore/SqliteKeyValueStore.h"

CHeadlessPlatform::CHeadlessPlatform() { _pStore = CSqliteKeyValueStore::open(":memory:"); }

CHeadlessPlatform::~CHeadlessPlatform() { uninstall(); }

CPlatform::Services CHeadlessPlatform::services() {
    CPlatform::Services oServices;
    oServices.pDevice = &_oDevice;
    oServices.pApplication = &_oApplication;
    oServices.pAudio = &_oAudio;
    oServices.pStore = _pStore.get();
    oServices.fnCreateWebView = [this] { return _oWebView.createForShell(); };
    oServices.pAndroid = &_oAndroid;
    oServices.pHttp = &_oHttp;
    oServices.pLog = &_oLog;
    oServices.pAds = &_oAds;
    oServices.pGameServices = &_oGameServices;
    oServices.pFacebook = &_oFacebook;
    return oServices;
}

void CHeadlessPlatform::install() {
    CPlatform::install(services());
    // The camera learns the device's size here, since the device otherwise pushes it only when the
    // size or orientation changes.
    _oDevice.applyToCamera();
    _bInstalled = true;
}

void CHeadlessPlatform::uninstall() {
    if (!_bInstalled) return;
    _bInstalled = false;
    // Another platform may have been installed since; leave it alone.
    if (CPlatform::logger() == &_oLog) CPlatform::uninstall();
}

IKeyValueStore* CHeadlessPlatform::store() { return _pStore.get(); }

bool CHeadlessPlatform::openStore(const std::string& szPath) {
    // The old store closes first: the same file may be opened again.
    _pStore.reset();
    _pStore = CSqliteKeyValueStore::open(szPath);
    // Runs even when the open failed, so CPlatform is given null in place of the pointer to the
    // closed store.
    if (_bInstalled) CPlatform::install(services());
    if (!_pStore) _oLog.log("CHeadlessPlatform: could not open the store at " + szPath);
    return _pStore != nullptr;
}

void CHeadlessPlatform::closeStore() {
    _pStore.reset();
    if (_bInstalled) CPlatform::install(services());
}
