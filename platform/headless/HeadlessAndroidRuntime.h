// Headless Android runtime: a set of installed packages and a record of the
// activities started.
//
// PLATFORM      headless (tests)
// LIMITATIONS   no Java: objects are numbered handles. Each step can be told
//               to fail, to reach the shell's failure paths.
// DEPENDENCIES  none.
//
// Handles stay live until release(); liveHandleCount() lets a test check that
// the shell releases every reference it took. Main thread only.
#pragma once

#include "platform/Platform.h"

#include <map>
#include <set>
#include <string>
#include <vector>

class CHeadlessAndroidRuntime : public IAndroidRuntime {
public:
    enum class EFailure { None, Activity, PackageManager, LaunchIntent, StartActivity };

    // --- IAndroidRuntime ----------------------------------------------------------------
    CJavaObject currentActivity() override;
    CJavaObject packageManager(const CJavaObject& oActivity) override;
    // Null for a package that is not installed.
    CJavaObject launchIntentForPackage(const CJavaObject& oPackageManager, const std::string& szPackage) override;
    bool startActivity(const CJavaObject& oActivity, const CJavaObject& oIntent) override;
    void release(const CJavaObject& oObject) override;

    // --- Script -------------------------------------------------------------------------
    void installPackage(const std::string& szPackage) { _aInstalled.insert(szPackage); }
    void uninstallPackage(const std::string& szPackage) { _aInstalled.erase(szPackage); }
    bool isInstalled(const std::string& szPackage) const { return _aInstalled.count(szPackage) != 0; }
    // The step that fails from now on (None: nothing fails).
    void setFailure(EFailure eFailure) { _eFailure = eFailure; }

    // --- Records ------------------------------------------------------------------------
    // Package of every activity started, in order.
    const std::vector<std::string>& startedPackages() const { return _aStarted; }
    // Handles handed out and not released yet.
    int liveHandleCount() const { return static_cast<int>(_aLive.size()); }
    int releaseCount() const { return _iReleaseCount; }

private:
    CJavaObject _newHandle(const std::string& szPackage = {});

    std::set<std::string> _aInstalled;
    EFailure _eFailure = EFailure::None;
    std::vector<std::string> _aStarted;
    std::map<long long, std::string> _aLive;  // handle -> package of an intent (else empty)
    long long _iNextHandle = 1;
    int _iReleaseCount = 0;
};
