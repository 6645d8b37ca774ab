// CAdVideoManager -- MINIMAL STAND-IN until the ads subsystem lands.
//
// Plays no video: playVideo records the request and answers "no reward" at
// once, so the protocol's rewarded-advert path runs end to end. The ads
// subsystem replaces this file with the real flow (pause the app, show the
// loaded video, answer when it closes); playVideo keeps its signature.
//
// One instance, on the screen object "AdVideoManager"; registers itself in
// s_oAdVideoManager when it starts. Main thread only.
#pragma once

#include "platform/scene/Action.h"
#include "platform/scene/GameObject.h"

class CAdVideoManager : public CComponent {
public:
    // Completion callback: receives whether the reward was earned.
    using ActionWithParam = CAction<bool>;

    static Ref<CAdVideoManager> s_oAdVideoManager;
    // Completion callback of the latest playVideo call.
    static ActionWithParam _oCbCompleted;

    // Runs one rewarded video for the page; the answer arrives through cbCompleted.
    void playVideo(ActionWithParam cbCompleted);

    // --- Records (stand-in only) ----------------------------------------------------------
    int playCount() const { return _iPlayCount; }

protected:
    void start() override;
    void onDestroy() override;

private:
    int _iPlayCount = 0;
};
