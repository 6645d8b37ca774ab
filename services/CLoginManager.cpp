/*
 * Sign-in is prepared in start(), which configures and activates the game-services SDK, and
 * access() then forwards each request and passes the outcome back as a bool.
 */
#include "services/CLoginManager.h"

#include "platform/Platform.h"
#include "platform/Statics.h"
#include "platform/resources/Resources.h"
#include "platform/sdk/IGameServicesSdk.h"

#include <utility>

Ref<CLoginManager> CLoginManager::s_oLoginManager;

ZUNA_REGISTER_COMPONENT(CLoginManager);
ZUNA_RESET_STATICS([] { CLoginManager::s_oLoginManager = nullptr; });

void CLoginManager::start() {
    // Registration comes before the SDK test, so the instance can be reached even on a platform
    // without one.
    s_oLoginManager = Ref<CLoginManager>(std::static_pointer_cast<CLoginManager>(shared_from_this()));
    IGameServicesSdk* pSdk = CPlatform::gameServices();
    if (!pSdk) {
        CDebug::log("CLoginManager: no game-services SDK on this platform; sign-in unavailable");
        return;
    }
    // E-mail first, then a server authorisation code refreshed at every sign-in.
    const CGamesClientConfiguration oConfiguration = pSdk->buildClientConfiguration(true, true, true);
    pSdk->initialize(oConfiguration);
    pSdk->setDebugLogEnabled(true);
    pSdk->activate();
}

void CLoginManager::onDestroy() {
    // Only the registered instance clears the static; another one being destroyed leaves it alone.
    if (s_oLoginManager.get() == this) s_oLoginManager = nullptr;
}

void CLoginManager::access(SignInCallback myCallback) {
    IGameServicesSdk* pSdk = CPlatform::gameServices();
    if (!pSdk) {
        CDebug::log("CLoginManager: sign-in without a game-services SDK; answered false");
        // Here the callback runs before access() returns, so the caller's state must be ready
        // before the call.
        myCallback(false);
        return;
    }
    // The callback is an owner-bound action: it does nothing once its owner is gone.
    pSdk->authenticate([myCallback = std::move(myCallback)](bool bSuccess) { myCallback(bSuccess); });
}
