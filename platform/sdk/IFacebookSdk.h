// The Facebook SDK: initialisation, login with read permissions, Graph API
// queries, link share, app requests and log-out. Exactly what the shell relies
// on, no more.
//
// Every operation is called on the main thread, and every callback arrives
// there, between frame ticks (a backend whose library answers on another
// thread hands the answer over with CMainThread::post first). A callback runs
// at most once; a backend that is destroyed first drops it.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// The outcome of a login, a share or an app request as the SDK reports it.
struct CFacebookResult {
    bool bCancelled = false;
    std::string szError;      // empty on success
    std::string szRawResult;  // the SDK's raw answer text (never holds the access token)
    bool succeeded() const { return !bCancelled && szError.empty(); }
};

// One answered Graph field: text, number, bool, or null / something else.
using CGraphValue = std::variant<std::monostate, bool, double, std::string>;

struct CGraphResult {
    std::string szError;  // empty on success
    std::map<std::string, CGraphValue> aFields;
};

enum class EGraphMethod { Get, Post, Delete };

// What an app request (an invitation) carries besides its message; every
// field may be absent.
struct CAppRequestOptions {
    std::optional<std::vector<std::string>> aRecipients;
    std::optional<std::vector<std::string>> aFilters;
    std::optional<std::vector<std::string>> aExcludeIds;
    std::optional<int> iMaxRecipients;
    std::string szData;
    std::string szTitle;
};

class IFacebookSdk {
public:
    using InitCallback = std::function<void()>;
    using HideAppCallback = std::function<void(bool bIsGameShown)>;
    using ResultCallback = std::function<void(const CFacebookResult& oResult)>;
    using GraphCallback = std::function<void(const CGraphResult& oResult)>;

    virtual ~IFacebookSdk() = default;

    // --- Set-up -------------------------------------------------------------------------------
    virtual bool isInitialized() const = 0;
    // Starts initialisation with no stored auth response; fnInitComplete runs
    // once it ends (successfully or not: ask isInitialized()). fnHideApp runs
    // when the SDK covers or uncovers the app.
    virtual void init(InitCallback fnInitComplete, HideAppCallback fnHideApp) = 0;
    // Records an app activation.
    virtual void activateApp() = 0;

    // --- Account ------------------------------------------------------------------------------
    // Asynchronous; fnDone receives the login result.
    virtual void logInWithReadPermissions(const std::vector<std::string>& aPermissions, ResultCallback fnDone) = 0;
    // True once a login succeeded (until log-out).
    virtual bool isLoggedIn() const = 0;
    // The current access token's granted permissions, in the token's order
    // (empty without a token).
    virtual std::vector<std::string> grantedPermissions() const = 0;
    virtual void logOut() = 0;

    // --- Graph API ------------------------------------------------------------------------------
    // Asynchronous: szQuery is a path such as "/me?fields=email".
    virtual void graphRequest(const std::string& szQuery, EGraphMethod eMethod, GraphCallback fnDone) = 0;

    // --- Sharing ----------------------------------------------------------------------------------
    // Opens the share screen for a link; fnDone receives the share result.
    virtual void shareLink(const std::string& szContentURL, const std::string& szTitle,
                           const std::string& szDescription, const std::string& szPhotoURL, ResultCallback fnDone) = 0;
    // Opens the request screen; fnDone receives the request result.
    virtual void appRequest(const std::string& szMessage, const CAppRequestOptions& oOptions,
                            ResultCallback fnDone) = 0;
};
