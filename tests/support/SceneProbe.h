// Test helpers for the scene runtime: a component that records its lifecycle
// calls, and a fixture that starts and ends every case with a fresh scene.
#pragma once

#include "platform/scene/Scene.h"
#include "platform/tween/Tween.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Shared record of "tag:event" lines, in call order.
using CProbeLog = std::vector<std::string>;

class CProbe : public CComponent {
public:
    CProbe() = default;
    CProbe(std::string szTag, std::shared_ptr<CProbeLog> pLog) : szTag(std::move(szTag)), pLog(std::move(pLog)) {}

    std::string szTag;
    std::shared_ptr<CProbeLog> pLog;
    // Optional hooks run after the record (to act from inside a step).
    std::function<void(CProbe&)> fnOnUpdate;
    std::function<void(CProbe&)> fnOnMouseOver;
    std::function<void(CProbe&)> fnOnDestroy;
    int iUpdates = 0;
    int iOvers = 0;
    int iExits = 0;

    // A bound callback target: counts its calls.
    int iCalls = 0;
    void onCalled(const CParamList*) { ++iCalls; }

protected:
    void awake() override { note("awake"); }
    void onEnable() override { note("onEnable"); }
    void start() override { note("start"); }
    void update() override {
        ++iUpdates;
        note("update");
        if (fnOnUpdate) fnOnUpdate(*this);
    }
    void onMouseOver() override {
        ++iOvers;
        note("over");
        if (fnOnMouseOver) fnOnMouseOver(*this);
    }
    void onMouseExit() override {
        ++iExits;
        note("exit");
    }
    void onGUI() override { note("gui"); }
    void onApplicationFocus(bool b) override { note(b ? "focus" : "blur"); }
    void onDestroy() override {
        note("onDestroy");
        if (fnOnDestroy) fnOnDestroy(*this);
    }

private:
    void note(const char* szEvent) {
        if (pLog) pLog->push_back(szTag + ":" + szEvent);
    }
};

// Fresh scene, time, input, camera and tweens around each case.
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override { CScene::reset(); }
    void TearDown() override { CScene::reset(); }

    static void frames(int iCount, float fSeconds = 1.0f / 60.0f) {
        for (int i = 0; i < iCount; ++i) CScene::tick(fSeconds);
    }

    std::shared_ptr<CProbeLog> pLog = std::make_shared<CProbeLog>();

    // Adds a recording probe to an object.
    CProbe* probe(const Ref<CGameObject>& oObject, const std::string& szTag) {
        return oObject->addComponent<CProbe>(szTag, pLog);
    }
    // Lines of the log that start with szTag + ":".
    std::vector<std::string> linesOf(const std::string& szTag) const {
        std::vector<std::string> a;
        for (const auto& sz : *pLog)
            if (sz.rfind(szTag + ":", 0) == 0) a.push_back(sz.substr(szTag.size() + 1));
        return a;
    }
};
