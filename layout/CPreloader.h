// CPreloader: the loading overlay shown while a game or the home page loads in
// the hidden web view: a black panel under the top bar, a 50-frame fill and a
// progress text. Created from "prefab/PreloaderGame" by the controller and
// destroyed by it.
//   <preloader>          CPreloader
//     blackpanel         lowered by the bar (2 units) plus the vertical crop
//     preloader_fill     sprite: "sprites/preloader/preloader_fill/preloader_fill_<0..49>"
//     progress/Text      the percentage ("fonts/YIKES!", white, black outline)
// Main thread only.
#pragma once

#include "platform/scene/GameObject.h"

#include <string>

class CText;
class CSpriteRenderer;

class CPreloader : public CComponent {
public:
    static constexpr int NUM_FILL_FRAMES = 50;
    static constexpr const char* FILL_FRAME_PATH = "sprites/preloader/preloader_fill/preloader_fill_";

    // Shows "<iValue>%" and the fill frame iValue / 2, toward zero (49 from
    // 100 on); -2 or below names no frame and leaves the fill without a sprite.
    void setProgress(int iValue);
    // The back-to-home notice: text raised to y = 7.6, TEXT_BACK_TO_HOME.
    void setForHomePage();

    // The fill frame shown for a progress value.
    static int frameFor(int iValue);

    // --- Read access ---------------------------------------------------------------
    int progress() const { return _iProgress; }
    CText* progressText() const;
    CSpriteRenderer* fill() const;
    CGameObject* blackPanel() const { return _oBlackPanel.get(); }

protected:
    void awake() override;
    void start() override;

private:
    // Finds the children and styles the text once they exist.
    void _setUp();

    int _iProgress = 0;
    Ref<CText> _oProgressText;
    Ref<CSpriteRenderer> _oFill;
    Ref<CGameObject> _oBlackPanel;
    bool _bSetUp = false;
};
