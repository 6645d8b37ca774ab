// The scripted device: orientation from the screen's shape, rotation on request.
#include "platform/headless/HeadlessDevice.h"
#include "platform/scene/Scene.h"
#include "support/HeadlessTest.h"

#include <gtest/gtest.h>

namespace {

class HeadlessDeviceTest : public CHeadlessTest {};

TEST_F(HeadlessDeviceTest, InstalledAndMirroredIntoTheCamera) {
    EXPECT_EQ(CPlatform::device(), &device());
    EXPECT_EQ(CCamera::screenWidth(), 1080);
    EXPECT_EQ(CCamera::screenHeight(), 1920);

    // No frame is advanced after the resize, so the interface and the camera have to report the
    // new size at once.
    device().setScreenSize(2400, 1080);
    EXPECT_EQ(CPlatform::device()->screenWidth(), 2400);
    EXPECT_EQ(CCamera::screenWidth(), 2400);
    EXPECT_EQ(CCamera::screenHeight(), 1080);
}

TEST_F(HeadlessDeviceTest, OrientationFollowsTheShapeUntilTurned) {
    struct Case {
        int iWidth, iHeight, iOrientation;
        const char* szName;
    };
    const Case aCases[] = {
        {1080, 1920, 1, "Portrait"},
        {1000, 1000, 1, "Portrait"},  // square counts as portrait
        {1920, 1080, 3, "LandscapeLeft"},
    };
    // The cases share one device, so each resize has to work the orientation out again: 1920x1080
    // must give 3 even though the two sizes before it gave 1.
    for (const Case& oCase : aCases) {
        device().setScreenSize(oCase.iWidth, oCase.iHeight);
        EXPECT_EQ(device().orientation(), oCase.iOrientation) << oCase.iWidth << "x" << oCase.iHeight;
        EXPECT_EQ(device().orientationName(), oCase.szName);
    }
}

TEST_F(HeadlessDeviceTest, RequestTurnsTheScreenLikeADevice) {
    struct Step {
        int iRequest;
        int iWidth, iHeight, iOrientation;
        const char* szName;
    };
    // The steps build on each other. From 1080x1920, request 3 swaps the sides to 1920x1080; 4 is
    // landscape too, so the size stays and just the code and name change; 2 swaps the sides back,
    // and 1 again changes only the code and name.
    const Step aSteps[] = {
        {3, 1920, 1080, 3, "LandscapeLeft"},      {4, 1920, 1080, 4, "LandscapeRight"},
        {2, 1080, 1920, 2, "PortraitUpsideDown"}, {1, 1080, 1920, 1, "Portrait"},
        {1, 1080, 1920, 1, "Portrait"},  // already there: nothing swaps
    };
    for (const Step& oStep : aSteps) {
        CPlatform::device()->requestOrientation(oStep.iRequest);
        EXPECT_EQ(device().screenWidth(), oStep.iWidth) << "after request " << oStep.iRequest;
        EXPECT_EQ(device().screenHeight(), oStep.iHeight);
        EXPECT_EQ(device().orientation(), oStep.iOrientation);
        EXPECT_EQ(device().orientationName(), oStep.szName);
        EXPECT_EQ(CCamera::screenWidth(), oStep.iWidth);
        EXPECT_EQ(CCamera::screenHeight(), oStep.iHeight);
    }
    // The record holds what was asked, not what changed: the second request for 1 is listed
    // although the screen already stood that way.
    EXPECT_EQ(device().orientationRequests(), (std::vector<int>{3, 4, 2, 1, 1}));
}

TEST_F(HeadlessDeviceTest, LockedRotationOnlyRecordsAndUnknownCodesAreIgnored) {
    device().setRotatesOnRequest(false);
    CPlatform::device()->requestOrientation(3);
    // With rotation off, the request for 3 leaves width and code as they were, but it still shows
    // up in the record checked at the end.
    EXPECT_EQ(device().screenWidth(), 1080);
    EXPECT_EQ(device().orientation(), 1);

    device().setRotatesOnRequest(true);
    // Rotation is on again, so the lock cannot be the reason why 7 and 0 change nothing. Turning
    // it on does not carry out the earlier request for 3 either.
    CPlatform::device()->requestOrientation(7);
    CPlatform::device()->requestOrientation(0);
    EXPECT_EQ(device().screenWidth(), 1080);
    EXPECT_EQ(device().orientation(), 1);
    EXPECT_EQ(device().orientationRequests(), (std::vector<int>{3, 7, 0}));
}

TEST_F(HeadlessDeviceTest, ScriptedInformation) {
    device().setSystemLanguage("Italian");
    device().setAppVersion("2.3.1");
    device().setNetworkReachable(false);
    device().setDpi(160.0f);
    IDevice* pDevice = CPlatform::device();
    EXPECT_EQ(pDevice->systemLanguage(), "Italian");
    EXPECT_EQ(pDevice->appVersion(), "2.3.1");
    EXPECT_FALSE(pDevice->isNetworkReachable());
    EXPECT_FLOAT_EQ(pDevice->dpi(), 160.0f);
}

}  // namespace
