// Starts and stops the shell inside the simulator, and reads the shell's own
// values for the automation's "state" reply. Main thread only.
#pragma once

#include "app/Automation.h"

class CShellHost {
public:
    // Builds the shell on the installed platform, in portrait.
    static void start();
    // Destroys every scene object (the shell with its web view) and queued calls.
    static void stop();
    static CShellProbe probe();
};
