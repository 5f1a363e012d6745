// The map scene as the player meets it: where the squad starts, what the markers show, which
// panels open in reach, when a battle may start, and chests that pay exactly once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "SceneFixture.h"
#include "core/Assets.h"
#include "data/CatalogueLoader.h"
#include "data/ContentCheck.h"
#include "data/GameRecords.h"
#include "exploration/Chest.h"
#include "exploration/ChestsControl.h"
#include "exploration/ExplorationControl.h"
#include "exploration/ExplorationPawn.h"
#include "exploration/ExplorationUI.h"
#include "exploration/LevelPoint.h"
#include "exploration/MapLabel.h"
#include "platform/Input.h"
#include "platform/SceneManager.h"
#include "platform/Templates.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/DrawBackend.h"
#include "platform/render/Screenshot.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Graphics.h"
#include "ui/Sound.h"
#include "ui/UISystem.h"

namespace tv::test {
namespace {

// Loads the real exploration scene, steps it frame by frame and checks the leader, the markers,
// the panels and the progress record against what a player would meet. A test calls OpenMap first:
// it writes the newest level into the record, loads the scene and fills control, leader and ui.
// Those pointers belong to the loaded scene, so a second OpenMap replaces them and older ones must
// not be used. PlaceLeader then moves the squad's leader beside a marker or chest, and the panels
// follow from that. Saved progress goes to a folder of this process, so a restart can be played
// through inside a test.
class MapTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // The process id keeps test programs that run at once out of each other's store. The
        // removal that follows clears what a run with the same id may have left behind.
        m_Dir = std::filesystem::temp_directory_path() / ("tarvona-map-test-" + std::to_string(getpid()));
        std::filesystem::remove_all(m_Dir);
        ASSERT_TRUE(Prefs::Open(m_Dir.string()));
        // A static initialiser runs once per process, so the templates are loaded for the first
        // test only and later tests reuse them.
        static bool loaded = [] { return Templates::LoadFolder(Assets::Path("templates")).empty(); }();
        (void)loaded;
        // The probe reads m_Online at every call, so a test can cut the connection halfway. It
        // captures this, which is why TearDown replaces it with an empty one before the fixture
        // goes.
        Reachability::SetProbe([this] { return m_Online; });
        m_Records = std::make_unique<GameRecords>();
        ASSERT_TRUE(LoadCatalogue(Assets::Path("catalogue"), *m_Records).empty());
    }
    void TearDown() override {
        // The base teardown runs while the records and the open store still exist, and the folder
        // is deleted only after Prefs has been closed.
        SceneFixture::TearDown();
        Input::Reset();
        m_Records.reset();
        Reachability::SetProbe({});
        Prefs::Close();
        std::filesystem::remove_all(m_Dir);
    }
    DataStorage& Data() { return m_Records->m_DataStorage; }

    void OpenMap(int lastLevelNum) {
        // The level has to be in the record before the load, because the squad's start and the
        // marker pictures follow from it.
        Data().m_LastLevelNum = lastLevelNum;
        scene = &SceneManager::LoadNow("ExplorationScene");
        Step(2);
        control = ExplorationControl::m_Current;
        ASSERT_NE(control, nullptr);
        ASSERT_EQ(control->m_LevelPoints.size(), 30u);
        ASSERT_EQ(control->m_Pawns.size(), 3u);
        leader = control->Leader();
        ui = ExplorationUI::m_Current;
        ASSERT_NE(ui, nullptr);
    }
    // Levels count from 0 here while the labels count from 1: MarkerAt(3) is the marker that reads
    // "4".
    Vec2 MarkerAt(int level) { return control->m_LevelPoints[size_t(level)]->gameObject().Position().xy(); }
    // Puts the leader somewhere at once and lets the map notice.
    void PlaceLeader(Vec2 at, int frames = 2) {
        leader->gameObject().SetPosition(Vec3(at, 0));
        // Speed left over from walking would carry the leader off the chosen spot during the
        // frames stepped next.
        leader->GetComponent<Rigidbody2D>()->SetVelocity({});
        Step(frames);
    }
    // Gives the first chest of that type in the scene's order, or null when there is none.
    Chest* FindChest(Chest::ChestTypes type) {
        for (Chest* c : scene->FindComponents<Chest>())
            if (c->m_ChestTypes == type) return c;
        return nullptr;
    }

    std::filesystem::path m_Dir;
    std::unique_ptr<GameRecords> m_Records;
    bool m_Online = true;
    ExplorationControl* control = nullptr;
    ExplorationPawn* leader = nullptr;
    ExplorationUI* ui = nullptr;
};

// The offset of the start, and a newest level past the last marker (all won) starting at the last.
TEST_F(MapTest, SquadStartsBesideTheNewestOpenLevel) {
    struct Case {
        int lastLevel, marker;
        Vec2 offset;
    };
    // The very first level has an offset of its own; the other rows share one. In the last row
    // marker and level differ: the indexes end at 29, so level 30 falls back to marker 29.
    for (Case c : {Case{0, 0, {-200, -100}}, Case{1, 1, {-100, -60}}, Case{17, 17, {-100, -60}},
                   Case{30, 29, {-100, -60}}}) {
        SCOPED_TRACE(c.lastLevel);
        OpenMap(c.lastLevel);
        Vec2 expected = MarkerAt(c.marker) + c.offset;
        EXPECT_NEAR(leader->gameObject().Position().x, expected.x, 2);
        EXPECT_NEAR(leader->gameObject().Position().y, expected.y, 2);
        for (size_t i = 1; i < 3; ++i) EXPECT_EQ(control->m_Pawns[i]->m_LeaderPawn, leader);
    }
}

// The exit leads where every play scene's exit leads: the hub. Until "MainMenu" is part of
// the build that is the map itself, never a scene that does not exist.
TEST_F(MapTest, ExitGoesToTheHub) {
    // The main menu is part of the build: the map's exit leads there.
    OpenMap(2);
    ui->BtnExit();
    Step();
    EXPECT_EQ(SceneManager::ActiveName(), "MainMenu");
}

// One screen manager and one sound gallery: a second would take the screens over.
TEST_F(MapTest, MapHasOneScreenManagerAndOneSoundGallery) {
    OpenMap(0);
    EXPECT_EQ(scene->FindComponents<UISystem>(true).size(), 1u);
    EXPECT_EQ(scene->FindComponents<SoundGallery>(true).size(), 1u);
}

// The map's back button points right, the way a right-to-left reader goes back: drawn at
// three pixels a unit of its 120-unit picture, the arrowhead's cream lies right of centre.
TEST_F(MapTest, TheBackArrowPointsTheReadingWay) {
    OpenMap(3);
    GameObject* exit = scene->FindObject("btn-exit");
    ASSERT_NE(exit, nullptr);
    OffscreenImage image(1600, 900);
    ASSERT_TRUE(image.Ok());
    image.Backend().SetCanvasView();
    image.Backend().Clear(Color::Black());
    DrawItem item;
    item.kind = DrawItem::Kind::Sprite;
    item.sprite = exit->GetComponent<Image>()->m_Sprite;
    item.center = {800, 450};
    item.size = {360, 360};
    image.Backend().Draw(item);
    // A point of the picture (x right, y down from its top-left corner) on the screen.
    auto at = [&](float x, float y) { return image.Pixel(620 + int(x * 3), 630 - int(y * 3)); };
    const Color cream = Color::FromHex("#FFF3D6");
    auto isCream = [&](Color c) { return std::abs(c.r - cream.r) + std::abs(c.g - cream.g) + std::abs(c.b - cream.b) < 0.15f; };
    EXPECT_TRUE(isCream(at(67, 50))) << "the head's upper half, right of centre";
    EXPECT_FALSE(isCream(at(53, 50))) << "left of centre is the shaft's edge";
}

TEST_F(MapTest, MarkersShowNumberPictureAndFlag) {
    OpenMap(3);
    auto* first = control->m_LevelPoints[0];
    EXPECT_EQ(first->m_Label->m_Text, "۱");
    EXPECT_EQ(control->m_LevelPoints[29]->m_Label->m_Text, "۳۰");
    for (int level : {0, 2, 3, 4, 29}) {
        SCOPED_TRACE(level);
        auto* point = control->m_LevelPoints[size_t(level)];
        auto picture = level < 3 ? LevelPoint::kPassed : level == 3 ? LevelPoint::kNewest : LevelPoint::kLocked;
        EXPECT_EQ(point->m_SpriteR->m_Sprite, point->m_Sprites[picture]);
        EXPECT_EQ(point->m_PassFlag->activeSelf(), level < 3);
        // The squad starts within reach of the newest level only.
        EXPECT_EQ(point->m_CloseMark->activeSelf(), level == 3);
    }
}

TEST_F(MapTest, LockedMarkerShowsOnlyTheLockedPanelAndStartsNoBattle) {
    OpenMap(0);
    PlaceLeader(MarkerAt(3) + Vec2{-40, 0});
    EXPECT_EQ(leader->m_CurrentLevelPoint, control->m_LevelPoints[3]);
    EXPECT_TRUE(ui->LockedPanelShown());
    EXPECT_FALSE(ui->LevelPanelShown());
    EXPECT_EQ(ui->m_LockedLevelNum->text(), "۴");
    m_Records->m_GameplayData.m_LevelNum = -7;
    control->BtnLevel();
    StepSeconds(1.5f);
    EXPECT_EQ(SceneManager::ActiveName(), "ExplorationScene");
    EXPECT_EQ(m_Records->m_GameplayData.m_LevelNum, -7);
    EXPECT_TRUE(leader->m_CanMove);
}

TEST_F(MapTest, FightButtonRecordsTheLevelAndStopsTheLeader) {
    OpenMap(8);
    PlaceLeader(MarkerAt(7) + Vec2{30, 20});
    ASSERT_TRUE(ui->LevelPanelShown());
    EXPECT_EQ(ui->m_LevelNum->text(), "۸");
    m_Records->m_GameplayData.m_GameMode = GameModes::None;
    ui->BtnLevel();
    const GameplayData& g = m_Records->m_GameplayData;
    EXPECT_EQ(g.m_LevelNum, 7);
    EXPECT_EQ(g.m_FieldNum, m_Records->m_Contents.m_Levels[7].m_LevelTheme);
    EXPECT_EQ(g.m_GameMode, GameModes::Singleplayer);
    EXPECT_EQ(g.m_MatchMode, MatchModes::Friendly);
    EXPECT_FALSE(leader->m_CanMove);
    EXPECT_FALSE(ui->LevelPanelShown());
    EXPECT_FALSE(control->LoadLevel());  // a second tap while loading starts nothing
}

// A marker is left later than a nearer one would suggest. At 130 from the first and 70 from the
// second the first stays current, since 130 is within the leaving distance of 140; at 150 it is
// given up. Without that rule the panel would flip between two markers whose reaches overlap.
TEST_F(MapTest, MarkerInReachStaysCurrentUntilTheLeaderIsFarFromIt) {
    OpenMap(5);
    // Two markers 200 apart: their reaches overlap in the middle.
    Vec2 a = MarkerAt(1);
    control->m_LevelPoints[2]->gameObject().SetPosition(Vec3(a + Vec2{200, 0}, 0));
    PlaceLeader(a + Vec2{-20, 0});
    ASSERT_EQ(leader->m_CurrentLevelPoint, control->m_LevelPoints[1]);
    PlaceLeader(a + Vec2{130, 0});  // 70 from the second, 130 from the first
    EXPECT_EQ(leader->m_CurrentLevelPoint, control->m_LevelPoints[1]);
    EXPECT_EQ(control->m_LevelNum, 1);
    // One frame instead of the usual two, to see the moment of leaving by itself. The second
    // marker, now 50 away, has to be current by the end of the next frame.
    PlaceLeader(a + Vec2{150, 0}, 1);  // beyond 140 of the first: it is left
    EXPECT_NE(leader->m_CurrentLevelPoint, control->m_LevelPoints[1]);
    EXPECT_FALSE(control->m_LevelPoints[1]->m_CloseMark->activeSelf());
    Step(1);
    EXPECT_EQ(leader->m_CurrentLevelPoint, control->m_LevelPoints[2]);
    EXPECT_EQ(control->m_LevelNum, 2);
}

TEST_F(MapTest, KeyboardWalksTheLeaderAndTheFollowersKeepUp) {
    OpenMap(0);
    Vec2 start = leader->gameObject().Position().xy();
    // The key is set again after each BeginFrame, so it counts as held for the whole walk of 60
    // frames.
    for (int i = 0; i < 60; ++i) {
        Input::BeginFrame();
        Input::SetKey("right", true);
        Engine::Step(kFrame);
    }
    Input::SetKey("right", false);
    Vec2 now = leader->gameObject().Position().xy();
    EXPECT_GT(now.x - start.x, 100);
    // Pawn 0 is the leader, so the followers start at 1. The leader has moved more than 100 by
    // now, and they must be within 200 of where it stands.
    for (size_t i = 1; i < 3; ++i)
        EXPECT_LT(Vec2::Distance(control->m_Pawns[i]->gameObject().Position().xy(), now), 200);
}

// The "drag to walk" hint shows until the squad first walks, and then stays away when it stops.
TEST_F(MapTest, TheMoveHintGoesOnceTheSquadHasWalked) {
    OpenMap(0);
    Step(2);
    EXPECT_TRUE(ui->m_MoveHint->activeSelf());
    for (int i = 0; i < 10; ++i) {
        Input::BeginFrame();
        Input::SetKey("right", true);
        Engine::Step(kFrame);
    }
    Input::SetKey("right", false);
    StepSeconds(1);
    EXPECT_FALSE(ui->m_MoveHint->activeSelf()) << "the hint came back once the squad stood still";
}

TEST_F(MapTest, OpenedChestShowsOpenAndNeverPaysAgain) {
    Chest* probe = nullptr;
    OpenMap(0);
    probe = FindChest(Chest::ChestTypes::m_NoVideo);
    ASSERT_NE(probe, nullptr);
    // The id is copied because the chest itself goes when the scene is loaded again; it is also
    // the index of the chest's flag.
    int id = probe->m_ID;
    Data().m_Chests[size_t(id)] = true;
    OpenMap(0);  // a new visit with the flag set
    Chest* chest = nullptr;
    // Looked up by id and not by type, so that it is surely the chest whose flag was set.
    for (Chest* c : scene->FindComponents<Chest>())
        if (c->m_ID == id) chest = c;
    ASSERT_NE(chest, nullptr);
    EXPECT_TRUE(chest->m_Animator->IsInState("chest-1-allreadyopen-1"));
    EXPECT_FALSE(chest->m_IdleParticle->activeSelf());
    PlaceLeader(chest->gameObject().Position().xy() + Vec2{-50, -20});
    EXPECT_TRUE(ui->m_ChestOpenedPanel->activeSelf());
    EXPECT_FALSE(ui->m_ChestPanel->activeSelf());
    // Both balances are kept, so the check holds whichever of the two this chest would pay.
    int coins = Data().Coin, gems = Data().Gem;
    ui->BtnChest();
    StepSeconds(3);
    EXPECT_EQ(Data().Coin, coins);
    EXPECT_EQ(Data().Gem, gems);
}

TEST_F(MapTest, ChestPaysOnceAndItsFlagSurvivesARestart) {
    OpenMap(0);
    Chest* chest = FindChest(Chest::ChestTypes::m_NoVideo);
    ASSERT_NE(chest, nullptr);
    int id = chest->m_ID;
    const bool paysGems = chest->m_RewardTypes == Chest::RewardTypes::m_Gem;  // the chest goes with the scene
    PlaceLeader(chest->gameObject().Position().xy() + Vec2{-50, -20});
    ASSERT_TRUE(ui->m_ChestPanel->activeSelf());
    // The chest pays either gems or coins, so only the balance it pays into is followed.
    int before = paysGems ? Data().Gem : Data().Coin;
    ui->BtnChest();
    StepSeconds(1);  // past the key frame: paid, flag set and saved
    int after = chest->m_RewardTypes == Chest::RewardTypes::m_Gem ? Data().Gem : Data().Coin;
    EXPECT_EQ(after, before + chest->m_Amount);
    EXPECT_TRUE(Data().m_Chests[size_t(id)]);
    // A second attempt by each route, the panel's button and the control directly. Neither may add
    // to the balance within the next three seconds.
    ui->BtnChest();
    control->OpenChest();
    StepSeconds(3);
    EXPECT_EQ(chest->m_RewardTypes == Chest::RewardTypes::m_Gem ? Data().Gem : Data().Coin, after);

    // A restart: the store read back from disk.
    SceneManager::UnloadAll();
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(m_Dir.string()));
    // New records know nothing of the payment, so the flag and the balance checked below can only
    // come from the reopened store through LoadData.
    m_Records.reset();
    m_Records = std::make_unique<GameRecords>();
    ASSERT_TRUE(LoadCatalogue(Assets::Path("catalogue"), *m_Records).empty());
    Data().LoadData();
    EXPECT_TRUE(Data().m_Chests[size_t(id)]);
    EXPECT_EQ(paysGems ? Data().Gem : Data().Coin, after);
}

// A chest whose m_ID has no flag in the progress record pays nothing, visit after visit, and
// the content check names it.
TEST_F(MapTest, ChestWithoutAFlagPaysNothingAndTheContentCheckNamesIt) {
    // One flag is left, for m_ID 0, so a chest with an id of 1 or more points past the end of the
    // list.
    Data().m_Chests.resize(1);
    // The second visit matters: such a chest cannot remember being opened, so it would pay again
    // each time if it paid at all.
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        OpenMap(0);
        Chest* chest = nullptr;
        for (Chest* c : scene->FindComponents<Chest>())
            if (c->m_ID >= 1 && c->m_ChestTypes == Chest::ChestTypes::m_NoVideo) chest = c;
        ASSERT_NE(chest, nullptr);
        PlaceLeader(chest->gameObject().Position().xy() + Vec2{-50, -20});
        int coins = Data().Coin, gems = Data().Gem;
        ui->BtnChest();
        StepSeconds(3);
        EXPECT_EQ(Data().Coin, coins);
        EXPECT_EQ(Data().Gem, gems);
    }
    std::vector<std::string> found;
    // RunAll gives each check's name with its list of problems. If the chest check reports
    // nothing, found stays empty and the assertion stops the test before found[0] is read.
    for (auto& [name, problems] : ContentCheck::RunAll())
        if (name == "chests") found = problems;
    ASSERT_FALSE(found.empty());
    EXPECT_NE(found[0].find("chest-1: chest m_ID 1 has no flag"), std::string::npos) << found[0];
}

TEST_F(MapTest, VideoChestNeedsAConnection) {
    OpenMap(0);
    Chest* chest = FindChest(Chest::ChestTypes::m_OpenByVideo);
    ASSERT_NE(chest, nullptr);
    PlaceLeader(chest->gameObject().Position().xy() + Vec2{-50, -20});
    // The connection goes after the leader has reached the chest, so it is the video step that has
    // to refuse.
    m_Online = false;
    ui->BtnChest();
    ChestsControl::m_Main->BtnVideo();
    StepSeconds(2.5f);
    EXPECT_FALSE(chest->m_Opened);
    EXPECT_FALSE(Data().m_Chests[size_t(chest->m_ID)]);
    m_Online = true;
    // The same chest is tried again without walking up to it anew: a refused attempt must not use
    // it up.
    ChestsControl::m_Main->BtnVideo();
    StepSeconds(2.5f);
    EXPECT_TRUE(chest->m_GaveReward);
    EXPECT_TRUE(Data().m_Chests[size_t(chest->m_ID)]);
}

TEST_F(MapTest, ChestWithAVideoInsideOpensAndOffersOneBonus) {
    OpenMap(0);
    Chest* chest = FindChest(Chest::ChestTypes::m_HasVideoInside);
    ASSERT_NE(chest, nullptr);
    PlaceLeader(chest->gameObject().Position().xy() + Vec2{-50, -20});
    bool gem = chest->m_RewardTypes == Chest::RewardTypes::m_Gem;
    int before = gem ? Data().Gem : Data().Coin;
    ui->BtnChest();
    StepSeconds(2.5f);
    EXPECT_EQ(gem ? Data().Gem : Data().Coin, before + chest->m_Amount);
    EXPECT_TRUE(ui->m_BonusPanel->activeSelf());
    EXPECT_FALSE(ui->m_ChestOpenedPanel->activeSelf()) << "the offer lies over the opened-chest panel";
    ChestsControl::m_Main->BtnBonusVideo();
    EXPECT_FALSE(ui->m_BonusPanel->activeSelf());
    EXPECT_TRUE(ui->m_ChestOpenedPanel->activeSelf()) << "standing at the chest, it shows it is open";
    ChestsControl::m_Main->BtnBonusVideo();
    EXPECT_EQ(gem ? Data().Gem : Data().Coin, before + 2 * chest->m_Amount);
}

TEST_F(MapTest, WalkingAwayFromAChestHidesItsPanel) {
    OpenMap(0);
    Chest* chest = FindChest(Chest::ChestTypes::m_NoVideo);
    Vec2 at = chest->gameObject().Position().xy();
    PlaceLeader(at + Vec2{-50, -20});
    EXPECT_TRUE(ui->m_ChestPanel->activeSelf());
    PlaceLeader(at + Vec2{-90, -20});  // within 100: still in reach
    EXPECT_TRUE(ui->m_ChestPanel->activeSelf());
    // The distance is the root of 130² + 20², about 132, and so beyond the reach of 100; the spot
    // before it was about 92 away.
    PlaceLeader(at + Vec2{-130, -20});
    EXPECT_FALSE(ui->m_ChestPanel->activeSelf());
    // Coming back shows the panel again, since the chest was never opened.
    PlaceLeader(at + Vec2{-50, -20});
    EXPECT_TRUE(ui->m_ChestPanel->activeSelf());
}

}  // namespace
}  // namespace tv::test
