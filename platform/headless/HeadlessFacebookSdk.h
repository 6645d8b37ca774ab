// Headless Facebook SDK: records every call; the test decides each answer.
//
// PLATFORM      headless (tests)
// LIMITATIONS   no Facebook. Initialisation, logins, Graph requests, shares
//               and app requests stay pending until the test answers them, in
//               any order it likes; the test also decides which permissions a
//               login grants, and in which order.
// DEPENDENCIES  the scene runtime's main-thread queue.
//
// Answers reach the caller through CMainThread::post, at the start of the next
// tick, as an SDK answering on another thread would. Main thread only.
#pragma once

#include "platform/sdk/IFacebookSdk.h"

#include <memory>
#include <string>
#include <vector>

class CHeadlessFacebookSdk : public IFacebookSdk {
public:
    struct GraphRequest {
        std::string szQuery;
        EGraphMethod eMethod = EGraphMethod::Get;
        bool bAnswered = false;
    };
    struct Share {
        std::string szContentURL;
        std::string szTitle;
        std::string szDescription;
        std::string szPhotoURL;
    };
    struct AppRequest {
        std::string szMessage;
        CAppRequestOptions oOptions;
    };

    CHeadlessFacebookSdk();

    // --- IFacebookSdk -----------------------------------------------------------------------------
    bool isInitialized() const override { return _bInitialized; }
    void init(InitCallback fnInitComplete, HideAppCallback fnHideApp) override;
    void activateApp() override { ++_iActivateCount; }
    void logInWithReadPermissions(const std::vector<std::string>& aPermissions, ResultCallback fnDone) override;
    bool isLoggedIn() const override { return _bLoggedIn; }
    std::vector<std::string> grantedPermissions() const override { return _aGranted; }
    void logOut() override;
    void graphRequest(const std::string& szQuery, EGraphMethod eMethod, GraphCallback fnDone) override;
    void shareLink(const std::string& szContentURL, const std::string& szTitle, const std::string& szDescription,
                   const std::string& szPhotoURL, ResultCallback fnDone) override;
    void appRequest(const std::string& szMessage, const CAppRequestOptions& oOptions, ResultCallback fnDone) override;

    // --- Records ------------------------------------------------------------------------------------
    int initCount() const { return _iInitCount; }
    int activateCount() const { return _iActivateCount; }
    // The permissions each login asked for, in order.
    const std::vector<std::vector<std::string>>& logins() const { return _aLoginPermissions; }
    const std::vector<GraphRequest>& graphRequests() const { return _aGraph; }
    int pendingGraphCount() const;
    const std::vector<Share>& shares() const { return _aShares; }
    const std::vector<AppRequest>& appRequests() const { return _aAppRequests; }
    int logOutCount() const { return _iLogOutCount; }

    // --- Scripting ------------------------------------------------------------------------------------
    // Initialisation ends: the SDK reports itself initialised when bSuccess,
    // and the init-complete callback runs. False when no init is pending.
    bool finishInit(bool bSuccess = true);
    // Initialised (or not) without an init call.
    void setInitialized(bool bInitialized) { _bInitialized = bInitialized; }
    // The SDK covers (false) or uncovers (true) the app.
    void simulateHideApp(bool bIsGameShown);

    // Answers the oldest pending login. A successful result logs the player in
    // with aGranted as the token's permissions, in that order; any other
    // leaves the player as they were. False when no login is pending.
    bool answerLogin(const CFacebookResult& oResult, std::vector<std::string> aGranted = {});
    bool grantLogin(std::vector<std::string> aGranted) { return answerLogin(CFacebookResult{}, std::move(aGranted)); }
    bool cancelLogin() { return answerLogin(CFacebookResult{true, "", "{\"cancelled\":true}"}); }
    int pendingLoginCount() const { return static_cast<int>(_aLogins.size()); }

    // Answers the oldest pending Graph request with exactly this query.
    // False when there is none.
    bool answerGraph(const std::string& szQuery, const CGraphResult& oResult);
    // The query "/me?fields=" + szField succeeds with szField = value.
    bool succeedGraph(const std::string& szField, const CGraphValue& oValue);
    // The query "/me?fields=" + szField fails with szError.
    bool failGraph(const std::string& szField, const std::string& szError = "Graph request failed");

    // Answers the oldest pending share / app request.
    bool answerShare(const CFacebookResult& oResult);
    bool answerAppRequest(const CFacebookResult& oResult);

private:
    void _deliver(std::function<void()> fn);

    std::shared_ptr<bool> _pAlive;
    bool _bInitialized = false;
    int _iInitCount = 0;
    std::vector<InitCallback> _aInits;
    HideAppCallback _fnHideApp;
    int _iActivateCount = 0;
    bool _bLoggedIn = false;
    std::vector<std::string> _aGranted;
    std::vector<std::vector<std::string>> _aLoginPermissions;
    std::vector<ResultCallback> _aLogins;
    std::vector<GraphRequest> _aGraph;
    std::vector<GraphCallback> _aGraphCallbacks;  // parallel to _aGraph
    std::vector<Share> _aShares;
    std::vector<ResultCallback> _aShareCallbacks;
    std::vector<AppRequest> _aAppRequests;
    std::vector<ResultCallback> _aAppRequestCallbacks;
    int _iLogOutCount = 0;
};
