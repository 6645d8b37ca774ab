// The Play Games resource constants as the Play Games console generates them.
// Nothing in the shell reads them; they are kept with the other game
// services ids.
#pragma once

class automagicgoogleconstants {
public:
    static constexpr const char* leaderboard_ladder = "CgkIq7LmR2vTEAIQCg";
};
