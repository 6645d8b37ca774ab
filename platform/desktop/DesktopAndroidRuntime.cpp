/*
 * Keeps a table from handle numbers to typed entries. Control runs as a chain: an activity gives a
 * package manager, that gives a launch intent for an installed package, and activity and intent
 * together start it. Each step looks its arguments up and answers with an empty object, or false,
 * when a handle is unknown, released or of another kind.
 */
#include "platform/desktop/DesktopAndroidRuntime.h"

#include "platform/desktop/SimulatedScreens.h"

#include <algorithm>

CDesktopAndroidRuntime::CDesktopAndroidRuntime(std::vector<std::string> aInstalled, CSimulatedScreens& oScreens)
    : _aInstalled(std::move(aInstalled)), _oScreens(oScreens) {}

CJavaObject CDesktopAndroidRuntime::_new(EKind eKind, const std::string& szPackage) {
    long long iHandle = _iNextHandle++;
    _aObjects[iHandle] = Object{eKind, szPackage};
    return CJavaObject{iHandle};
}

// The pointer leads into the map: it stays valid while other objects come and go, until this one
// is released.
const CDesktopAndroidRuntime::Object* CDesktopAndroidRuntime::_get(const CJavaObject& o, EKind eKind) const {
    auto it = _aObjects.find(o.iHandle);
    if (it == _aObjects.end() || it->second.eKind != eKind) return nullptr;
    return &it->second;
}

CJavaObject CDesktopAndroidRuntime::currentActivity() { return _new(EKind::Activity); }

CJavaObject CDesktopAndroidRuntime::packageManager(const CJavaObject& oActivity) {
    if (!_get(oActivity, EKind::Activity)) return {};
    return _new(EKind::PackageManager);
}

CJavaObject CDesktopAndroidRuntime::launchIntentForPackage(const CJavaObject& oPackageManager,
                                                           const std::string& szPackage) {
    if (!_get(oPackageManager, EKind::PackageManager)) return {};
    // The whole name must match exactly, including case.
    if (std::find(_aInstalled.begin(), _aInstalled.end(), szPackage) == _aInstalled.end()) return {};
    return _new(EKind::Intent, szPackage);
}

bool CDesktopAndroidRuntime::startActivity(const CJavaObject& oActivity, const CJavaObject& oIntent) {
    const Object* pIntent = _get(oIntent, EKind::Intent);
    if (!_get(oActivity, EKind::Activity) || !pIntent) return false;
    CDebug::log("simulator: launched the installed app " + pIntent->szPackage);
    _oScreens.showNotice("Launched the installed app " + pIntent->szPackage);
    return true;
}

void CDesktopAndroidRuntime::release(const CJavaObject& oObject) { _aObjects.erase(oObject.iHandle); }
