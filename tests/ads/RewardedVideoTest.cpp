/*
 * Drives a rewarded-video placement from request to payout against a simulated ad SDK that follows
 * a scripted list of outcomes. SetUp builds a scene with a screen manager and hands the SDK to the
 * shared control; each test then steps time and checks rewards, request counts and open screens by
 * name. The control, the network probe and the video override are shared between tests, so
 * TearDown resets them.
 */
#include <gtest/gtest.h>

#include <memory>

#include "SceneFixture.h"
#include "ads/SimulatedAdSdk.h"
#include "ads/TapsellPlus.h"
#include "core/Assets.h"
#include "data/DataStorage.h"
#include "platform/Templates.h"
#include "ui/UISystem.h"

namespace tv::test {
namespace {

using ads::SimulatedOutcome;

class RewardedVideoTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        Templates::Clear();
        // Screens open only from loaded templates, so this must come before any request.
        Templates::LoadFolder(Assets::Path("templates"));
        scene->CreateObject("UISystem")->AddComponent<UISystem>();
        Step();
        auto sdk = std::make_unique<ads::SimulatedAdSdk>();
        sdk->m_VideoSeconds = 2;
        // Ownership moves to the control two lines down. The fixture keeps a plain pointer so that
        // tests can script outcomes and read the request count.
        this->sdk = sdk.get();
        TapsellPlusControl::Instance().SetSdk(std::move(sdk));
        placement = TapsellPlusControl::Instance().Find(Placements::kFreeCoin);
        // A fatal failure in SetUp keeps the test body from running, so the tests may use
        // placement without checking it.
        ASSERT_NE(placement, nullptr);
        // Fixes the network as present, so results do not depend on the machine running the tests.
        Reachability::SetProbe([] { return true; });
        RewardedVideo::OverrideVideosShown(true);
    }
    void TearDown() override {
        // A fresh SDK takes over, so no script, video length or request count carries into the
        // next test.
        TapsellPlusControl::Instance().SetSdk(std::make_unique<ads::SimulatedAdSdk>());
        RewardedVideo::ClearOverride();
        Reachability::SetProbe({});
        SceneManager::UnloadAll();
        Templates::Clear();
        SceneFixture::TearDown();
    }
    // Counts every copy on the stack, so a screen opened twice by mistake shows up as 2. Needs the
    // manager made in SetUp.
    int OpenCount(const char* name) {
        int n = 0;
        for (GameObject* g : UISystem::m_Main->m_UIStack) n += g->name == name ? 1 : 0;
        return n;
    }
    ads::SimulatedAdSdk* sdk = nullptr;
    TapsellVideoObject* placement = nullptr;
};

TEST_F(RewardedVideoTest, EveryPlacementKeyIsFound) {
    for (const char* key : {"Tapsell_FreeCoin", "Tapsell_RewardWheel", "Tapsell_RandomLuckBox", "Tapsell_DailyReward",
                            "Tapsell_Powers", "Tapsell_PowerVideo", "Tapsell_FreeLife", "Tapsell_Chest"})
        EXPECT_NE(TapsellPlusControl::Instance().m_VideoObjectsList.count(key), 0u) << key;
    // An unknown key must give null, not a new placement.
    EXPECT_EQ(TapsellPlusControl::Instance().Find("Tapsell_Nothing"), nullptr);
}

// A watched video pays once; one closed early pays nothing and shows its notice once.
TEST_F(RewardedVideoTest, WatchedPaysOnceClosedEarlyPaysNothing) {
    struct Case {
        SimulatedOutcome outcome;
        int rewards;
        int notices;
    } cases[] = {{SimulatedOutcome::Fill, 1, 0}, {SimulatedOutcome::EarlyClose, 0, 1}};
    for (const Case& c : cases) {
        // Removes a notice left by the case before, which would otherwise be counted in this one.
        UISystem::RemoveUI("UIMessage_A");
        Step();
        int rewards = 0;
        // Lives for one pass of the loop, so each case has its own subscription and its own count.
        RewardSubscription sub(Placements::kFreeCoin, [&] { ++rewards; });
        sdk->m_Script.push_back(c.outcome);
        placement->RequestVideoAd(sub.Id());
        EXPECT_EQ(OpenCount(TapsellVideoObject::kWaitingScreen), 1);
        // At 1.5 seconds the 2-second video is still running, so its screen is open and the
        // waiting screen has gone.
        StepSeconds(1.5f);
        if (c.outcome == SimulatedOutcome::Fill) {
            EXPECT_EQ(OpenCount(ads::SimulatedAdSdk::kVideoScreen), 1);
            EXPECT_EQ(OpenCount(TapsellVideoObject::kWaitingScreen), 0);
            // Brings the total to 2.5 seconds, past the video's length, so closing it now counts
            // as watched. The screen is expected to stay open until its button is pressed.
            StepSeconds(1.0f);
            GameObject* video = UISystem::FindOpenUIByName(ads::SimulatedAdSdk::kVideoScreen);
            ASSERT_NE(video, nullptr);
            video->GetComponent<ads::SimulatedVideoUI>()->BtnCloseVideo();
        }
        // Leaves time for the result to arrive; the early-close case comes here straight from 1.5
        // seconds.
        StepSeconds(2.5f);
        EXPECT_EQ(rewards, c.rewards);
        EXPECT_EQ(OpenCount("UIMessage_A"), c.notices);
        EXPECT_EQ(OpenCount(ads::SimulatedAdSdk::kVideoScreen), 0);
        EXPECT_FALSE(placement->Busy());
    }
}

// No video twice: a second attempt, then the waiting screen closes without a word.
TEST_F(RewardedVideoTest, ASecondFailedRequestClosesTheWaitingScreen) {
    int rewards = 0;
    RewardSubscription sub(Placements::kFreeCoin, [&] { ++rewards; });
    // One outcome for each attempt: the first request and its single retry, which is why
    // m_Requests must end at 2.
    sdk->m_Script = {SimulatedOutcome::NoFill, SimulatedOutcome::NoFill};
    placement->RequestVideoAd(sub.Id());
    EXPECT_EQ(OpenCount(TapsellVideoObject::kWaitingScreen), 1);
    Step(4);
    EXPECT_EQ(sdk->m_Requests, 2);
    EXPECT_EQ(OpenCount(TapsellVideoObject::kWaitingScreen), 0);
    EXPECT_EQ(OpenCount("UIMessage_A"), 0);
    EXPECT_EQ(rewards, 0);
    EXPECT_FALSE(placement->Busy());

    // One failure and then a video: the second attempt shows it.
    sdk->m_Script = {SimulatedOutcome::NoFill, SimulatedOutcome::Fill};
    placement->RequestVideoAd(sub.Id());
    // No close button is pressed here. Three seconds outlast the 2-second video, and the reward is
    // expected by then.
    StepSeconds(3);
    EXPECT_EQ(rewards, 1);
}

// Two open screens listen to one placement: only the one that asked is paid.
TEST_F(RewardedVideoTest, OnlyTheScreenThatAskedIsRewarded) {
    int hub = 0, shop = 0;
    // The hub subscribes first but the shop asks, so paying the first listener, or all of them,
    // would fail the checks below.
    RewardSubscription hubSub(Placements::kFreeCoin, [&] { ++hub; });
    RewardSubscription shopSub(Placements::kFreeCoin, [&] { ++shop; });
    // Shortened so that the 2-second steps below outlast the video.
    sdk->m_VideoSeconds = 1;
    placement->RequestVideoAd(shopSub.Id());
    StepSeconds(2);
    EXPECT_EQ(shop, 1);
    EXPECT_EQ(hub, 0);

    // The asker gone before the end: nobody is paid in its place.
    auto gone = std::make_unique<RewardSubscription>(Placements::kFreeCoin, [&] { ++shop; });
    // Three frames put the request under way before its subscription is dropped. The dropped
    // callback also adds to shop, so a count still at 1 shows that neither it nor shopSub was
    // paid.
    placement->RequestVideoAd(gone->Id());
    Step(3);
    gone.reset();
    StepSeconds(2);
    EXPECT_EQ(shop, 1);
    EXPECT_EQ(hub, 0);
}

// Covers the two ways an offer ends without a video. With videos off it grants inside the call, so
// no time is stepped and no request reaches the SDK. With videos on but no network it returns
// false, grants nothing and shows a notice.
TEST_F(RewardedVideoTest, WithoutVideosTheOfferGrantsAtOnce) {
    RewardedVideo::OverrideVideosShown(false);
    int granted = 0;
    EXPECT_TRUE(RewardedVideo::Offer(Placements::kFreeCoin, 0, [&] { ++granted; }));
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(sdk->m_Requests, 0);

    RewardedVideo::OverrideVideosShown(true);
    Reachability::SetProbe([] { return false; });
    EXPECT_FALSE(RewardedVideo::Offer(Placements::kFreeCoin, 0, [&] { ++granted; }));
    // Still 1 from the first half, so the refused offer added nothing.
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(OpenCount("UIMessage_A"), 1) << "the no-connection notice";
}

}  // namespace
}  // namespace tv::test
