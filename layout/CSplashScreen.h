// CSplashScreen: the splash of the first start ("prefab/splashscreen"). It
// reaches full opacity within 3 s, fades out linearly in 2 s after a 3 s
// delay, then hides itself and hands over to the home page (state menu, web
// view visible, home layout in). Main thread only.
#pragma once

#include "platform/scene/GameObject.h"

class CSplashScreen : public CComponent {
public:
    static constexpr float FADE_IN_TIME = 3.0f;
    static constexpr float FADE_OUT_DELAY = 3.0f;
    static constexpr float FADE_OUT_TIME = 2.0f;

    // End of the fade-out: "ENDSPLASHSCREEN", hide, first-start flag off,
    // state menu, web view visible, home layout in.
    void _onEndFade();

    CGameObject* fadeObject() const { return _oFade.get(); }

protected:
    void start() override;

private:
    Ref<CGameObject> _oFade;
};
