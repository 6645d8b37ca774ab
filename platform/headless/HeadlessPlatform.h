// The headless platform: one fake of every platform kind, installed into
// CPlatform.
//
// PLATFORM      headless (tests)
// LIMITATIONS   see each fake's header.
// DEPENDENCIES  SQLite (the store is the real CSqliteKeyValueStore, in memory
//               unless a file is named).
//
// Construct, then install(); the destructor uninstalls what it installed.
// Main thread only.
#pragma once

#include "platform/Platform.h"
#include "platform/headless/CapturedLog.h"
#include "platform/headless/HeadlessAdsSdk.h"
#include "platform/headless/HeadlessAndroidRuntime.h"
#include "platform/headless/HeadlessApplication.h"
#include "platform/headless/HeadlessAudio.h"
#include "platform/headless/HeadlessDevice.h"
#include "platform/headless/HeadlessFacebookSdk.h"
#include "platform/headless/HeadlessGameServices.h"
#include "platform/headless/HeadlessHttpClient.h"
#include "platform/headless/HeadlessWebView.h"

#include <memory>
#include <string>

class CSqliteKeyValueStore;

class CHeadlessPlatform {
public:
    CHeadlessPlatform();
    ~CHeadlessPlatform();
    CHeadlessPlatform(const CHeadlessPlatform&) = delete;
    CHeadlessPlatform& operator=(const CHeadlessPlatform&) = delete;

    // Fills CPlatform with this platform's fakes and pushes the scripted screen
    // size to the camera.
    void install();
    // Empties CPlatform if this platform is what it holds.
    void uninstall();
    bool isInstalled() const { return _bInstalled; }
    // The services as installed (or as install() would install them).
    CPlatform::Services services();

    // --- The fakes --------------------------------------------------------------------------
    CHeadlessDevice& device() { return _oDevice; }
    CHeadlessApplication& application() { return _oApplication; }
    CHeadlessAudio& audio() { return _oAudio; }
    CHeadlessWebView& webView() { return _oWebView; }
    CHeadlessHttpClient& http() { return _oHttp; }
    CHeadlessAndroidRuntime& android() { return _oAndroid; }
    CHeadlessGameServices& gameServices() { return _oGameServices; }
    CHeadlessFacebookSdk& facebook() { return _oFacebook; }
    CCapturedLog& log() { return _oLog; }
    CHeadlessAdsSdk& ads() { return _oAds; }
    // The key-value store; null only if SQLite could not open it (logged).
    IKeyValueStore* store();

    // Replaces the store with one in the file at szPath (":memory:" for a
    // fresh one in memory), reinstalling it if installed. Opening the same
    // file again is how a test relaunches the app over its saved data.
    // False, with a log line, when the file cannot be opened.
    bool openStore(const std::string& szPath);
    // Closes the store; the slot reads as null (a store that cannot open).
    void closeStore();

private:
    CHeadlessDevice _oDevice;
    CHeadlessApplication _oApplication;
    CHeadlessAudio _oAudio;
    CHeadlessWebView _oWebView;
    CHeadlessHttpClient _oHttp;
    CHeadlessAndroidRuntime _oAndroid;
    CCapturedLog _oLog;
    std::unique_ptr<CSqliteKeyValueStore> _pStore;
    CHeadlessAdsSdk _oAds;
    CHeadlessGameServices _oGameServices;
    CHeadlessFacebookSdk _oFacebook;
    bool _bInstalled = false;
};
