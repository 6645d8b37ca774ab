/*
 * Imitates the chain from activity to package manager to launch intent: each step needs a live
 * handle from an earlier one and gives an empty object on failure. An intent's handle carries its
 * package name, which startActivity then records.
 */
#include "platform/headless/HeadlessAndroidRuntime.h"

CJavaObject CHeadlessAndroidRuntime::_newHandle(const std::string& szPackage) {
    // Numbers are not reused, so a released handle cannot match a newer object.
    CJavaObject oObject{_iNextHandle++};
    _aLive[oObject.iHandle] = szPackage;
    return oObject;
}

CJavaObject CHeadlessAndroidRuntime::currentActivity() {
    if (_eFailure == EFailure::Activity) return {};
    return _newHandle();
}

CJavaObject CHeadlessAndroidRuntime::packageManager(const CJavaObject& oActivity) {
    if (_eFailure == EFailure::PackageManager || !_aLive.count(oActivity.iHandle)) return {};
    return _newHandle();
}

CJavaObject CHeadlessAndroidRuntime::launchIntentForPackage(const CJavaObject& oPackageManager,
                                                            const std::string& szPackage) {
    if (_eFailure == EFailure::LaunchIntent || !_aLive.count(oPackageManager.iHandle)) return {};
    if (!isInstalled(szPackage)) return {};
    return _newHandle(szPackage);
}

bool CHeadlessAndroidRuntime::startActivity(const CJavaObject& oActivity, const CJavaObject& oIntent) {
    if (_eFailure == EFailure::StartActivity) return false;
    if (!_aLive.count(oActivity.iHandle)) return false;
    auto it = _aLive.find(oIntent.iHandle);
    // Activity and package manager handles carry an empty name, so passing one as the intent is
    // refused, like a released intent.
    if (it == _aLive.end() || it->second.empty()) return false;
    _aStarted.push_back(it->second);
    return true;
}

void CHeadlessAndroidRuntime::release(const CJavaObject& oObject) {
    // A handle that is unknown or already released erases nothing and is not counted.
    if (_aLive.erase(oObject.iHandle)) ++_iReleaseCount;
}
