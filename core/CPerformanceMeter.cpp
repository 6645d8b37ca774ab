/*
 * Measures on each tick and draws on each GUI pass. update keeps a running average of the real
 * frame time, and onGUI turns it into a header together with the heap size, then lists the
 * loaded-object counts below. Text and geometry come from static functions that depend only on
 * their arguments.
 */
#include "core/CPerformanceMeter.h"

#include "platform/Platform.h"
#include "platform/resources/Resources.h"
#include "platform/scene/DrawList.h"
#include "platform/scene/Scene.h"

#include <cmath>

ZUNA_REGISTER_COMPONENT(CPerformanceMeter);

// Moves the average a tenth of the way towards the newest frame. It starts at 0, so the first
// readings are too high: one 0.016 s frame gives 0.0016, shown as 625 fps, and about 22 equal
// frames bring it to 90 % of the true value.
void CPerformanceMeter::update() {
    // The real frame duration: a frozen clock (time scale 0) still has frames.
    _fDeltaTime += (CTime::unscaledDeltaTime() - _fDeltaTime) * 0.1f;
}

std::string CPerformanceMeter::headerText(float fSmoothedFrameTime, long long iHeapBytes) {
    // Before the first measured frame there is no rate to show.
    const long long iFps = fSmoothedFrameTime > 0.0f ? std::llround(1.0 / fSmoothedFrameTime) : 0;
    // Whole kilobytes, rounded down: 2047 bytes show as 1 kB.
    const long long iKb = iHeapBytes / 1024;
    return "Version 1.05\n" + std::to_string(iFps) + " fps \nMemory Usage: " + std::to_string(iKb) + " kB";
}

// Multiplies before dividing, since 2 / 100 alone is 0 in integers. A height of 1920 gives 3840 /
// 100 = 38 pixels.
Rect CPerformanceMeter::labelRect(int iScreenWidth, int iScreenHeight) {
    return Rect{120.0f, 0.0f, static_cast<float>(iScreenWidth), static_cast<float>(iScreenHeight * 2 / 100)};
}

int CPerformanceMeter::labelFontSize(int iScreenHeight) { return iScreenHeight * 3 / 100; }

void CPerformanceMeter::onGUI() {
    int iWidth = CCamera::screenWidth();
    int iHeight = CCamera::screenHeight();
    if (IDevice* pDevice = CPlatform::device()) {
        iWidth = pDevice->screenWidth();
        iHeight = pDevice->screenHeight();
    }
    const long long iHeap = CPlatform::device() ? CPlatform::device()->usedHeapBytes() : 0;
    const int iFontSize = labelFontSize(iHeight);
    const Color cWhite{1.0f, 1.0f, 1.0f, 1.0f};

    CGui::label(labelRect(iWidth, iHeight), headerText(_fDeltaTime, iHeap), iFontSize, cWhite);

    // Taken once per pass, so the lines below describe the same moment.
    const CLoadedCounts oCounts = CScene::loadedCounts();
    CGui::layoutLabel("All " + std::to_string(oCounts.iAll), iFontSize, cWhite);
    CGui::layoutLabel("Textures " + std::to_string(oCounts.iTextures), iFontSize, cWhite);
    CGui::layoutLabel("AudioClips " + std::to_string(oCounts.iAudioClips), iFontSize, cWhite);
    CGui::layoutLabel("Meshes " + std::to_string(oCounts.iMeshes), iFontSize, cWhite);
    CGui::layoutLabel("Materials " + std::to_string(oCounts.iMaterials), iFontSize, cWhite);
    CGui::layoutLabel("Objects " + std::to_string(oCounts.iObjects), iFontSize, cWhite);
    CGui::layoutLabel("Components " + std::to_string(oCounts.iComponents), iFontSize, cWhite);
}
