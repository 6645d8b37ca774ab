// A headless shell kept alive across fuzz inputs.
//
// Starting the shell for every input would make each run cost a template
// load; instead one shell runs for a bounded number of inputs, then the whole
// process state is reset and a fresh shell started, so state cannot grow
// without bound. Every fuzz target checks the player's data after each input:
// both list entries, when present, must still be valid JSON.
#pragma once

#include "platform/headless/HeadlessPlatform.h"

#include <memory>
#include <string>

class CFuzzShell {
public:
    // The running shell, restarted every iInputsPerShell calls.
    static CFuzzShell& get(int iInputsPerShell = 2000);

    CHeadlessPlatform& platform() { return *_pPlatform; }
    // Runs one frame of 1/60 s.
    void tick();
    // Aborts (a fuzz finding) when a stored list entry is not valid JSON.
    void checkStoredLists();

private:
    void restart();
    std::unique_ptr<CHeadlessPlatform> _pPlatform;
    int _iInputs = 0;
    int _iInputsPerShell = 0;
};
