/*
 * Drives small object trees through creation, ticks and destruction, and checks the order of calls
 * that recording probes write down. The probes append to one shared log, linesOf() picks out the
 * entries of one tag, and lambdas hung on a probe change the scene from inside a running frame.
 * Where an expectation stands relative to CScene::tick matters: before the tick it pins what
 * happens at once, after it what is held back until a frame runs or ends.
 */
#include "tests/support/SceneProbe.h"

#include "platform/scene/Renderers.h"

using Lines = std::vector<std::string>;

TEST_F(SceneTest, LifecycleRunsAwakeEnableStartThenUpdates) {
    auto oObj = CGameObject::create("obj");
    probe(oObj, "a");
    EXPECT_EQ(linesOf("a"), (Lines{"awake", "onEnable"}));  // nothing else before the first tick
    CScene::tick(0.016f);
    CScene::tick(0.016f);
    const Lines aSeen = linesOf("a");
    // An ASSERT, because begin() + 5 below would run past the end of a shorter list.
    ASSERT_GE(aSeen.size(), 5u);
    // Only the first tick's order is pinned here; the counts below cover the second tick, which
    // adds an update but no further start.
    EXPECT_EQ((Lines{aSeen.begin(), aSeen.begin() + 5}), (Lines{"awake", "onEnable", "start", "update", "gui"}));
    EXPECT_EQ(std::count(aSeen.begin(), aSeen.end(), "start"), 1);
    EXPECT_EQ(std::count(aSeen.begin(), aSeen.end(), "update"), 2);
}

TEST_F(SceneTest, InactiveObjectIsEnabledAndStartedOnlyOnceTurnedOn) {
    auto oParent = CGameObject::create("parent");
    oParent->setActive(false);
    auto oChild = CGameObject::create("child", oParent.get());
    auto* pProbe = probe(oChild, "c");
    frames(3);
    // Awake does not depend on the object being active, while onEnable, start and update all wait,
    // even over three ticks.
    EXPECT_EQ(linesOf("c"), (Lines{"awake"}));
    EXPECT_FALSE(pProbe->isActive());

    oParent->setActive(true);  // enabling is immediate, the start waits for the tick
    EXPECT_EQ(linesOf("c"), (Lines{"awake", "onEnable"}));
    CScene::tick(0.016f);
    oParent->setActive(false);
    CScene::tick(0.016f);
    oParent->setActive(true);  // onEnable runs the first time only
    CScene::tick(0.016f);
    // Three ticks follow the first activation, but the parent is off during the middle one, which
    // leaves two update and gui pairs and a single start.
    EXPECT_EQ(linesOf("c"), (Lines{"awake", "onEnable", "start", "update", "gui", "update", "gui"}));
}

TEST_F(SceneTest, ComponentAddedDuringUpdateStartsInTheNextTick) {
    auto oObj = CGameObject::create("obj");
    auto* pSpawner = probe(oObj, "spawner");
    pSpawner->fnOnUpdate = [this](CProbe& o) {
        // The counter is already 1 inside the first update, so exactly one late component is
        // added, however many ticks follow.
        if (o.iUpdates == 1) o.gameObject()->addComponent<CProbe>("late", pLog);
    };
    CScene::tick(0.016f);
    // Not started, so neither update nor onGUI ran for it in the tick it was added.
    EXPECT_EQ(linesOf("late"), (Lines{"awake", "onEnable"}));
    CScene::tick(0.016f);
    EXPECT_EQ(linesOf("late"), (Lines{"awake", "onEnable", "start", "update", "gui"}));
}

TEST_F(SceneTest, DestroyedPanelReadsAsAbsentOnlyAfterTheFrameEnds) {
    auto oPanel = CGameObject::create("ConfirmPanel");
    auto oButton = CGameObject::create("but_confirm", oPanel.get());
    probe(oButton, "button");
    // A handle to the component itself, to show that destroying the panel reaches through the
    // child object down to the child's components.
    Ref<CProbe> oProbeRef = oButton->getComponentRef<CProbe>();
    CScene::tick(0.016f);

    bool bSeenInFrame = false;
    bool bPendingInFrame = false;
    auto oDriver = CGameObject::create("driver");
    probe(oDriver, "driver")->fnOnUpdate = [&](CProbe& o) {
        // Without this guard a later update would call destroy() through oPanel after it has
        // become absent.
        if (o.iUpdates != 1) return;
        oPanel->destroy();
        oPanel->destroy();  // a second destruction is harmless
        bSeenInFrame = static_cast<bool>(oPanel) && static_cast<bool>(oButton) && static_cast<bool>(oProbeRef);
        bPendingInFrame = oPanel->isPendingDestroy();
    };
    CScene::tick(0.016f);  // the driver starts
    CScene::tick(0.016f);  // the driver destroys the panel in its first update
    EXPECT_TRUE(bSeenInFrame);
    EXPECT_TRUE(bPendingInFrame);
    EXPECT_EQ(oPanel.get(), nullptr);
    EXPECT_EQ(oButton.get(), nullptr);
    EXPECT_EQ(oProbeRef.get(), nullptr);
    EXPECT_EQ(CGameObject::find("ConfirmPanel"), nullptr);
    // The panel was marked twice, yet the child's probe hears of its destruction once.
    EXPECT_EQ(std::count(pLog->begin(), pLog->end(), "button:onDestroy"), 1);
    // Still usable after the destruction: the static form takes an absent object.
    CGameObject::destroy(oPanel);
    frames(2);
}

TEST_F(SceneTest, CallbackWhoseOwnerWasDestroyedDoesNothing) {
    auto oPanel = CGameObject::create("panel");
    auto* pOwner = probe(oPanel, "owner");
    ActionWithParam oCb = bindAction(pOwner->weakSelf(), pOwner, &CProbe::onCalled);
    const CParamList aEmpty;
    oCb(&aEmpty);
    EXPECT_EQ(pOwner->iCalls, 1);

    // A flag that outlives the component says whether the owner ran again.
    auto pCalledAfter = std::make_shared<int>(0);
    // The counter is captured by value as a shared pointer. Once the tick below has destroyed the
    // component, pOwner must not be read any more, so iCalls could not serve for the last check.
    ActionWithParam oCounting(pOwner->weakSelf(), [pCalledAfter](const CParamList*) { ++*pCalledAfter; });
    oPanel->destroy();
    oCounting(nullptr);  // still present until the end of the frame
    EXPECT_EQ(*pCalledAfter, 1);
    CScene::tick(0.016f);
    EXPECT_FALSE(oCb.isValid());
    EXPECT_FALSE(oCounting.isValid());
    oCb(nullptr);
    oCounting(&aEmpty);
    EXPECT_EQ(*pCalledAfter, 1);
}

TEST_F(SceneTest, BoundCallbackDoesNothingEvenWhileADestroyedOwnerIsStillHeld) {
    auto oPanel = CGameObject::create("panel");
    probe(oPanel, "owner");
    Ref<CProbe> oOwner = oPanel->getComponentRef<CProbe>();
    // This strong pointer keeps the component's memory alive past its destruction, so a callback
    // that only asked whether the memory is gone would still run.
    std::shared_ptr<CProbe> pHeld = oOwner.lock();  // e.g. captured by a lambda somewhere
    ActionWithParam oCb = bindAction(pHeld->weakSelf(), pHeld.get(), &CProbe::onCalled);
    oPanel->destroy();
    CScene::tick(0.016f);
    // The handle goes by the destroyed state and not just by lifetime: it reads as absent although
    // pHeld still owns the component.
    EXPECT_FALSE(oOwner);
    EXPECT_TRUE(pHeld->isDestroyed());
    EXPECT_EQ(pHeld->gameObject(), nullptr);  // detached, not dangling
    oCb(nullptr);
    EXPECT_EQ(pHeld->iCalls, 0);
}

TEST_F(SceneTest, DestroyDuringOnDestroyGoesInTheSameFrame) {
    auto oFirst = CGameObject::create("first");
    auto oSecond = CGameObject::create("second");
    probe(oSecond, "second");
    // The second object is marked while the first is already being torn down, so the pass at the
    // end of the frame has to pick up marks made during it.
    probe(oFirst, "first")->fnOnDestroy = [&](CProbe&) { oSecond->destroy(); };
    oFirst->destroy();
    CScene::tick(0.016f);
    EXPECT_FALSE(oFirst);
    EXPECT_FALSE(oSecond);
}

TEST_F(SceneTest, ChildCreatedUnderAPendingObjectGoesWithIt) {
    auto oPanel = CGameObject::create("panel");
    std::shared_ptr<CGameObject> pHeld = oPanel.lock();  // outlives the destruction
    oPanel->destroy();
    // A parent that is only marked still accepts children; the new child is then destroyed
    // together with it at the end of the same frame.
    auto oLate = CGameObject::create("late", oPanel.get());
    EXPECT_TRUE(oLate);
    CScene::tick(0.016f);
    EXPECT_FALSE(oLate);
    // A destroyed parent refuses new children instead of hiding them in a dead tree.
    EXPECT_TRUE(pHeld->isDestroyed());
    EXPECT_FALSE(CGameObject::create("orphan", pHeld.get()));
    // Also shows that the refused orphan was not quietly made a root object.
    EXPECT_TRUE(CScene::roots().empty());
}

TEST_F(SceneTest, LoadedCountsFollowCreationAndDestruction) {
    const CLoadedCounts o0 = CScene::loadedCounts();
    EXPECT_EQ(o0.iObjects, 0);
    EXPECT_EQ(o0.iComponents, 0);
    auto oRoot = CGameObject::create("root");
    auto oChild = CGameObject::create("child", oRoot.get());
    oChild->setActive(false);  // inactive ones count too
    oChild->addComponent<CSpriteRenderer>();
    oRoot->addComponent<CText>();
    probe(oRoot, "p");
    const CLoadedCounts o1 = CScene::loadedCounts();
    EXPECT_EQ(o1.iObjects, 2);
    // Sprite renderer, text and probe make three components. Only two meshes are expected, which
    // matches the two that draw.
    EXPECT_EQ(o1.iComponents, 3);
    EXPECT_EQ(o1.iMeshes, 2);
    // Textures, audio clips and materials are taken from the snapshot itself, since their number
    // is not fixed here; the literals are the 2 objects, 3 components and 2 meshes from above.
    EXPECT_EQ(o1.iAll, o1.iTextures + o1.iAudioClips + o1.iMaterials + 2 + 3 + 2);
    oRoot->destroy();
    EXPECT_EQ(CScene::loadedCounts().iObjects, 2);  // until the end of the frame
    CScene::tick(0.016f);
    const CLoadedCounts o2 = CScene::loadedCounts();
    EXPECT_EQ(o2.iObjects, 0);
    EXPECT_EQ(o2.iComponents, 0);
    EXPECT_EQ(o2.iMeshes, 0);
}

TEST_F(SceneTest, ResetDestroysEverythingAndRunsOnDestroy) {
    auto oObj = CGameObject::create("obj");
    probe(oObj, "p");
    // A changed time scale and two frames give the reset something to restore; otherwise the
    // checks for 1.0 and 0 would prove little.
    CTime::setTimeScale(0.0f);
    frames(2);
    CScene::reset();
    // No tick in between: a reset destroys at once, unlike destroy().
    EXPECT_FALSE(oObj);
    EXPECT_TRUE(CScene::roots().empty());
    EXPECT_EQ(linesOf("p").back(), "onDestroy");
    EXPECT_EQ(CTime::timeScale(), 1.0f);
    EXPECT_EQ(CTime::frameCount(), 0);
    EXPECT_EQ(CScene::loadedCounts().iObjects, 0);
}

TEST_F(SceneTest, FocusReachesActiveComponentsOnly) {
    auto oOn = CGameObject::create("on");
    auto oOff = CGameObject::create("off");
    oOff->setActive(false);
    probe(oOn, "on");
    probe(oOff, "off");
    CScene::notifyFocus(false);
    CScene::notifyFocus(true);
    // No tick has run, so focus changes also reach components that are enabled but not started
    // yet.
    EXPECT_EQ(linesOf("on"), (Lines{"awake", "onEnable", "blur", "focus"}));
    EXPECT_EQ(linesOf("off"), (Lines{"awake"}));
}

TEST_F(SceneTest, ReparentingKeepsLocalValuesAndRefusesCycles) {
    auto oA = CGameObject::create("a");
    auto oB = CGameObject::create("b", oA.get());
    oA->setLocalPosition({1, 2, 0});
    oB->setLocalPosition({1, 0, 0});
    // Parent (1, 2) plus local (1, 0) gives (2, 2).
    EXPECT_EQ(oB->worldPosition(), (Vec3{2, 2, 0}));
    oA->setParent(oB.get());  // would make a cycle
    EXPECT_EQ(oA->parent(), nullptr);
    oB->setParent(nullptr);
    EXPECT_EQ(oB->parent(), nullptr);
    // The local value survives, so the object's world position jumps from (2, 2) to (1, 0) when it
    // loses its parent.
    EXPECT_EQ(oB->localPosition(), (Vec3{1, 0, 0}));
    EXPECT_EQ(CScene::roots().size(), 2u);
    EXPECT_TRUE(oA->children().empty());

    oA->setLocalScale({2, 2, 1});
    oB->setParent(oA.get());
    oB->setWorldPosition({5, 4, 0});
    // The world position is converted back through the parent at (1, 2) with scale 2: (5 - 1) / 2
    // = 2 and (4 - 2) / 2 = 1.
    EXPECT_EQ(oB->localPosition(), (Vec3{2, 1, 0}));
    EXPECT_EQ(oB->worldScale(), (Vec3{2, 2, 1}));
}

TEST_F(SceneTest, RememberedComponentIsCheckedBeforeUse) {
    auto oA = CGameObject::create("a");
    auto oB = CGameObject::create("b");
    auto* pOfA = oA->addComponent<CProbe>("a", pLog);
    auto* pOfB = oB->addComponent<CProbe>("b", pLog);
    Ref<CProbe> oCache;
    // The first call finds the handle empty, looks the component up and stores it in the handle;
    // the second must give the same answer with the handle filled.
    EXPECT_EQ(oA->getComponent(oCache), pOfA);
    EXPECT_EQ(oA->getComponent(oCache), pOfA);
    // The handle names another object's component: this object's is looked up.
    EXPECT_EQ(oB->getComponent(oCache), pOfB);
    EXPECT_EQ(oA->getComponent(oCache), pOfA);
    // A destroyed one reads as absent and is never handed out.
    auto oC = CGameObject::create("c");
    oC->addComponent<CProbe>("c", pLog);
    CProbe* pOfC = oC->getComponent(oCache);
    EXPECT_NE(pOfC, nullptr);
    // Holding the component keeps its memory valid, so the handle has to turn absent because of
    // the destruction and not because the memory was freed.
    std::shared_ptr<CProbe> pHeld = oCache.lock();
    oC->destroy();
    CScene::tick(0.016f);
    EXPECT_FALSE(oCache);
    EXPECT_EQ(oA->getComponent(oCache), pOfA);
}
