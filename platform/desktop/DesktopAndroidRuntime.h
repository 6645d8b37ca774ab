// The Android runtime bridge as the simulator fakes it: packages listed with
// --installed count as installed; starting one shows a notice in the window
// and writes a log line instead of bringing another app to the front.
// Main thread only.
#pragma once

#include "platform/Platform.h"

#include <map>
#include <string>
#include <vector>

class CSimulatedScreens;

class CDesktopAndroidRuntime : public IAndroidRuntime {
public:
    CDesktopAndroidRuntime(std::vector<std::string> aInstalled, CSimulatedScreens& oScreens);

    CJavaObject currentActivity() override;
    CJavaObject packageManager(const CJavaObject& oActivity) override;
    CJavaObject launchIntentForPackage(const CJavaObject& oPackageManager, const std::string& szPackage) override;
    bool startActivity(const CJavaObject& oActivity, const CJavaObject& oIntent) override;
    void release(const CJavaObject& oObject) override;

    // Objects handed out and not yet released (a leak shows here).
    int liveObjects() const { return static_cast<int>(_aObjects.size()); }

private:
    enum class EKind { Activity, PackageManager, Intent };
    struct Object {
        EKind eKind;
        std::string szPackage;  // Intent only
    };
    CJavaObject _new(EKind eKind, const std::string& szPackage = {});
    const Object* _get(const CJavaObject& o, EKind eKind) const;

    std::vector<std::string> _aInstalled;
    CSimulatedScreens& _oScreens;
    std::map<long long, Object> _aObjects;
    long long _iNextHandle = 1;
};
