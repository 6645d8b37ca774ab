// CAdVideoManager: runs one rewarded video on behalf of the web page.
//
// playVideo pauses the app (time scale 0, master volume 0, through the
// application controller), asks the ads manager to show the loaded rewarded
// video, notes whether the player earned the reward, and when the video is
// closed resumes the app (master volume back to the audio setting) and hands
// the caller one yes / no answer. Every request gets exactly one answer:
// false at once after resuming when no video is loaded, false when a loaded
// video could not be shown, false to a request made while another video is
// still on screen.
//
// One instance, on the screen object "AdVideoManager"; registers itself in
// s_oAdVideoManager when it starts (after the ads manager). Main thread only.
#pragma once

#include "ads/CAdsEvent.h"
#include "platform/scene/Action.h"
#include "platform/scene/GameObject.h"

#include <memory>

class CAdVideoManager : public CComponent {
public:
    // Completion callback: receives whether the reward was earned.
    using ActionWithParam = CAction<bool>;

    static Ref<CAdVideoManager> s_oAdVideoManager;
    // Completion callback of the latest playVideo call.
    static ActionWithParam _oCbCompleted;
    // How many callbacks have been stored there (an answer puts its callback
    // back only when no newer one was stored meanwhile).
    static int s_iStoredCount;

    // Runs one rewarded video for the page; the answer arrives through cbCompleted.
    void playVideo(ActionWithParam cbCompleted);

    // --- Handlers -----------------------------------------------------------------------------
    // The provider's earned-reward event.
    void _onRewardEarned(const CParamList* aParam);
    // The ads manager's completion of showRewarded.
    void _onAdmobVideoClosed(const CParamList* aParam);
    // Resumes the app and answers with the earned flag (the argument is not used).
    void _onVideoFinished(bool bVideoEnd);
    // No video to show: resumes the app and answers false.
    void _noVideoAvailable();

    // --- State (diagnostics and tests) ------------------------------------------------------------
    bool isRewardEarned() const { return _bAdmobRewardEarned; }
    // A shown video's close is awaited.
    bool isVideoShowing() const { return _bVideoShowing; }
    // playVideo calls so far.
    int playCount() const { return _iPlayCount; }

protected:
    void start() override;
    void onDestroy() override;

private:
    // Pause and resume through the application controller.
    static void _stopUpdate();
    static void _startUpdate();
    // Answers the stored callback, if any.
    void _answer(bool bResult);
    // A new earned-reward handler bound to this manager.
    AdsEventHandler _rewardHandler();

    bool _bAdmobRewardEarned = false;
    bool _bVideoShowing = false;
    int _iPlayCount = 0;
};
