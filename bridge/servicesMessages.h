// servicesMessages: the page messages of the online services (Play Games and
// Facebook), and the page calls that answer them.
//
// communicatorManager hands over every action it does not know; handle()
// takes the ones below and reports whether it did. Fields are read as
// stripped text (communicatorManager.h). A message whose field is missing or
// shorter than two characters, or whose "score" is not a number, is ignored
// with one debug-log line beginning "PAGE MESSAGE IGNORED:".
//
// Actions (fields; effect; answer):
//   services_signin              callback; CLoginManager::access;
//                                unityToGameOnSignIn(true|false,<callback>)
//   services_check_achievements  id, params (optional: values joined by ",",
//                                e.g. "false,false,false,0,599999.9");
//                                CAchievementsManager::checkAchievements; none
//   services_show_achievements   -; CAchievementsManager::showAchievements; none
//   facebook_login               callback; CFacebookManager::accessWithFacebook;
//                                unityToGameOnFacebookLogin(true|false,<callback>)
//   facebook_logout              -; CFacebookManager::exitWithFacebook; none
//   facebook_share               score, callback; CFacebookManager::shareScore;
//                                unityToGameOnFacebookShare(true|false,<callback>),
//                                false at once when the player is logged out
//   facebook_invite              -; CFacebookManager::inviteFriends; none
// The callback text is inserted into the page call unchanged, as for the
// rewarded advert and the save data. Static class, main thread only.
#pragma once

#include <string>
#include <string_view>

class CJsonMessage;

class servicesMessages {
public:
    servicesMessages() = delete;

    // Handles szAction if it is one of the services' actions; false otherwise.
    static bool handle(std::string_view szAction, const CJsonMessage& oMessage);

    // --- Page call texts -------------------------------------------------------------
    static std::string callSignIn(bool bSignedIn, const std::string& szCallback);
    static std::string callFacebookLogin(bool bLoggedIn, const std::string& szCallback);
    static std::string callFacebookShare(bool bShared, const std::string& szCallback);
};
