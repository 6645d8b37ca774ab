// Fixture of the widget tests: a widget on an object with a sprite and a hit
// area at the scene origin, a sound manager that knows "press_button", and
// pointer helpers in scene units.
#pragma once

#include "core/CSoundManager.h"
#include "platform/headless/HeadlessInput.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Renderers.h"
#include "platform/scene/Scene.h"
#include "tests/support/HeadlessTest.h"

#include <optional>
#include <string>
#include <vector>

class WidgetTest : public CHeadlessTest {
protected:
    void SetUp() override {
        CHeadlessTest::SetUp();
        CCamera::setOrthographicSize(9.6f);
        Ref<CGameObject> oSound = CGameObject::create("SoundManager");
        oSound->addComponent<CSoundManager>();
        advanceFrames(1);
    }

    // An object named szName at vPos with a 0.9 x 0.9 sprite and hit area.
    template <class W>
    W* makeWidget(const std::string& szName = "widget", Vec3 vPos = {}, Vec3 vScale = {1, 1, 1}) {
        Ref<CGameObject> o = CGameObject::create(szName);
        o->setLocalPosition(vPos);
        o->setLocalScale(vScale);
        o->addComponent<CSpriteRenderer>()->setSprite(CResources::loadSprite("sprites/but_pause"));
        o->addComponent<CHitArea>()->setSize({0.9f, 0.9f});
        _aObjects.push_back(o);
        return o->addComponent<W>();
    }

    static Vec2 pixelOf(Vec2 vWorld) { return CCamera::worldToScreen(vWorld); }
    // Pointer goes down at a scene point; one frame.
    void pressAt(Vec2 vWorld) {
        const Vec2 p = pixelOf(vWorld);
        CHeadlessInput::simulatePress(p.x, p.y);
        advanceFrames(1);
    }
    void moveTo(Vec2 vWorld) {
        const Vec2 p = pixelOf(vWorld);
        CHeadlessInput::simulateMove(p.x, p.y);
        advanceFrames(1);
    }
    void release() {
        CHeadlessInput::simulateRelease();
        advanceFrames(1);
    }
    int pressSounds() const { return const_cast<WidgetTest*>(this)->audio().playCount("press_button"); }

    // Records the calls of each event code, with the parameter list received.
    struct Recorder {
        std::vector<std::string> aCalls;
        std::vector<std::optional<CParamList>> aParams;  // absent: the call got no list
        ActionWithParam on(const std::string& szTag) {
            return ActionWithParam::free([this, szTag](const CParamList* p) {
                aCalls.push_back(szTag);
                aParams.push_back(p ? std::optional<CParamList>(*p) : std::nullopt);
            });
        }
    };

    static constexpr Vec2 CENTRE{0.0f, 0.0f};
    static constexpr Vec2 AWAY{3.0f, 5.0f};

private:
    std::vector<Ref<CGameObject>> _aObjects;
};
