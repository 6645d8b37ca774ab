// CLoginManager: sets up the game-services SDK (Play Games) when the app
// starts and signs the local player in on request.
//
// One instance, on the screen object "LoginManager"; it registers itself in
// s_oLoginManager when it starts. Start-up configures and activates the SDK
// but signs nobody in: access() is an entry point for whatever control or page
// message is to trigger it (bridge/servicesMessages). Main thread only.
#pragma once

#include "platform/scene/Action.h"
#include "platform/scene/GameObject.h"

class CLoginManager : public CComponent {
public:
    // Sign-in callback: true when the player is signed in, false when sign-in failed.
    using SignInCallback = CAction<bool>;

    static Ref<CLoginManager> s_oLoginManager;

    // Asks the platform to authenticate the local player; myCallback gets the
    // outcome. Without a game-services SDK it gets false at once.
    void access(SignInCallback myCallback);

protected:
    void start() override;
    void onDestroy() override;
};
