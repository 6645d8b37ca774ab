// CAchievementsManager: decides whether a named Play Games achievement is
// earned from values the caller supplies, and reports it at 100 %; opens the
// platform's achievements screen.
//
// One instance, on the screen object "AchievementsManager"; it registers
// itself in s_oAchievementsManager when it starts. checkAchievements and
// showAchievements are entry points for whatever control or page message is to
// trigger them (bridge/servicesMessages). Nothing remembers what was reported:
// every check that meets its condition reports again. Main thread only.
//
// The parameter list of checkAchievements, per achievement id (settings):
//   id                            values read                       earned when
//   ACHIEVEMENTS_ID_WELCOME       none                              always
//   ACHIEVEMENTS_ID_BEGINNER      [0..2] bool, [3] int              no condition yet: reports nothing
//   ACHIEVEMENTS_ID_INTERMEDIATE  as beginner                       as beginner
//   ACHIEVEMENTS_ID_ADVANCED      as beginner                       as beginner
//   ACHIEVEMENTS_ID_MASTER        none                              beginner, intermediate and advanced
//                                                                   are completed in the player's list
//   ACHIEVEMENTS_ID_FAST          [0..2] bool, [3] int, [4] float   [4] < 600000.0, [3] <= 0, [0..2] false
// A value of another type, or a list too short for the positions read, stops
// the check with a debug-log line; nothing is reported.
#pragma once

#include "platform/scene/Action.h"
#include "platform/scene/GameObject.h"

#include <string>
#include <vector>

struct CAchievementInfo;

class CAchievementsManager : public CComponent {
public:
    static Ref<CAchievementsManager> s_oAchievementsManager;

    // The time limit of the fast achievement ([4] must stay below it).
    static constexpr float FAST_TIME_LIMIT = 600000.0f;

    // Checks achievement szID against aParam (null reads as an empty list) and
    // reports it when earned. Does nothing unless the player is signed in, or
    // for an id that is none of the six.
    void checkAchievements(const std::string& szID, const CParamList* aParam);
    // Opens the platform's achievements screen.
    void showAchievements();
    // Writes the player's achievement list to the debug log (diagnostics).
    void _debugAchievements();

    // Typed values for szID's positions from their texts, as a page sends them:
    // "true" / "false" for a bool, a decimal integer that fits 32 bits, a
    // decimal number for a float. A text that is not of its position's type,
    // and every text of an id without positions, stays a text (which the check
    // then refuses).
    static CParamList parseParams(const std::string& szID, const std::vector<std::string>& aTexts);

    // The debug-log entry of a non-empty achievement list ("My achievements:\n" + rows).
    static std::string describeAchievements(const std::vector<CAchievementInfo>& aAchievements);

protected:
    void start() override;
    void onDestroy() override;

private:
    void _report(const std::string& szID);
    void _checkMaster();
    void _onMasterList(const std::vector<CAchievementInfo>& aAchievements);
};
