// CPerformanceMeter: diagnostic overlay in the top-left corner of the screen.
// Draws the smoothed frame rate, the heap in use and the number of loaded
// objects of each kind. Works on any object of the screen; draws only while
// its object is active. Main thread only.
#pragma once

#include "platform/scene/GameObject.h"
#include "platform/scene/Math.h"

#include <string>

class CPerformanceMeter : public CComponent {
public:
    // Smoothed frame time in seconds (0 until the first tick).
    float smoothedFrameTime() const { return _fDeltaTime; }

    // The three-line header: "Version 1.05\n{fps} fps \nMemory Usage: {kB} kB".
    static std::string headerText(float fSmoothedFrameTime, long long iHeapBytes);
    // Label rectangle (pixels from the top-left) and font size for a screen.
    static Rect labelRect(int iScreenWidth, int iScreenHeight);
    static int labelFontSize(int iScreenHeight);

protected:
    void update() override;
    void onGUI() override;

private:
    float _fDeltaTime = 0.0f;
};
