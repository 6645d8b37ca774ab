// The virtual clock of the headless platform: the test advances the scene by
// whole frames of fixed length. Nothing here reads real time, so a test that
// advances three seconds runs in microseconds and always sees the same frames.
// Main thread only.
#pragma once

class CHeadlessClock {
public:
    CHeadlessClock() = delete;

    static constexpr int DEFAULT_FPS = 60;

    // Runs iFrames ticks of 1/iFramesPerSecond seconds each.
    static void advanceFrames(int iFrames, int iFramesPerSecond = DEFAULT_FPS);
    // Runs the whole frames that fSeconds takes, rounded up, plus one: frame
    // times add up in float (60 x 1/60 s falls just short of 1 s), and the one
    // frame more makes sure a timer of fSeconds has expired afterwards.
    static void advanceSeconds(float fSeconds, int iFramesPerSecond = DEFAULT_FPS);
    // The number of frames advanceSeconds runs.
    static int framesFor(float fSeconds, int iFramesPerSecond = DEFAULT_FPS);
};
