/*
 * Shows the state of the battle and turns button presses into controller calls. Update polls the
 * controller and the records for timer, health, portraits and power items, while the ability
 * panel, fighter frames and turn banner change on request. Element access goes through small
 * helpers that accept a missing entry, so an incomplete layout loses elements instead of crashing.
 * Awake has to run before the first Update because it records the full bar sizes that the health
 * display scales from. Callbacks that may outlast the screen reach it through the static current
 * pointer, not a captured one.
 */
#include "battle/screens/GameUI.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "battle/BattleHooks.h"
#include "battle/GameControl.h"
#include "battle/Pawn.h"
#include "battle/Team.h"
#include "battle/screens/BattleExits.h"
#include "battle/screens/RewardedOffers.h"
#include "core/Log.h"
#include "data/Counters.h"
#include "data/GameRecords.h"
#include "data/NumberText.h"
#include "platform/ComponentRegistry.h"
#include "platform/Require.h"
#include "platform/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Handlers.h"
#include "platform/ui/RectTransform.h"
#include "ui/UIAnimation.h"
#include "ui/UIMessage.h"
#include "ui/UISystem.h"

namespace tv {

TV_COMPONENT(GameUI);
TV_HANDLERS(GameUI, {"BtnSelectCharacter", &GameUI::BtnSelectCharacter}, {"UseAbility", &GameUI::UseAbility},
            {"UsePower", &GameUI::UsePower}, {"BtnPause", &GameUI::BtnPause},
            {"Btn_ExitGameYes", &GameUI::Btn_ExitGameYes}, {"Btn_ExitGameNo", &GameUI::Btn_ExitGameNo},
            {"BtnAddLifeVideo", &GameUI::BtnAddLifeVideo});

namespace {
using States = GameControl::GameStates;

constexpr int kFreeLifeText = 70;
constexpr int kFreeLifePicture = 18;
constexpr int kFreeLifeBoxType = 0;  // the video offer panel of UIMessage_B

GameRecords* Records() { return GameRecords::Current(); }

// Falls back to the mode in the records, so the screen can set itself up even when no controller
// exists yet.
GameModes Mode() {
    if (GameControl::m_Current) return GameControl::m_Current->Mode();
    return Records() ? Records()->m_GameplayData.m_GameMode : GameModes::None;
}

bool IsOnlineMode(GameModes m) { return m == GameModes::Multiplayer || m == GameModes::MultiplayerAI; }

void Sound(std::string_view name) { BattleHooks::Services().PlaySound(name); }

void Show(GameObject* g, bool visible) {
    if (g) g->SetActive(visible);
}

// Gives null for an index outside the list as well as for an empty entry, so callers cover both
// with one test. For a list of two, index 2 gives null.
template <class T>
T* At(const std::vector<T*>& list, int i) {
    return i >= 0 && i < int(list.size()) ? list[size_t(i)] : nullptr;
}

// A picture past the end of the list leaves the frame as it was. Only the upper end is tested, so
// the number must not be negative.
void SetFrame(Image* frame, const std::vector<SpriteRef>& sprites, int picture) {
    if (frame && picture < int(sprites.size())) frame->SetSprite(sprites[size_t(picture)]);
}

// Sets red, green and blue to the same shade and keeps the current alpha, so a transparency set
// elsewhere survives the repeated refreshes.
void SetLook(Image* image, bool grey, float shade) {
    if (!image) return;
    image->m_Grey = grey;
    image->m_Color = Color{shade, shade, shade, image->m_Color.a};
}

// The result points into the character's own ability list, so it is meant for use at once, not for
// keeping. Null covers no fighter, no character data and a slot the character lacks.
const CharAbility* AbilityOf(const Pawn* pawn, int i) {
    if (!pawn || !pawn->m_CharacterData) return nullptr;
    const auto& list = pawn->m_CharacterData->m_Abilities;
    return i >= 0 && i < int(list.size()) ? &list[size_t(i)] : nullptr;
}

// A missing fighter or slot gives 0, the same as an ability that is ready. Callers that act on the
// result must check separately that the ability exists, as UseAbility does.
int CoolDownOf(const Pawn* pawn, int i) {
    return pawn && i >= 0 && i < int(pawn->m_CoolDown.size()) ? pawn->m_CoolDown[size_t(i)] : 0;
}

// The squad's displayed health and its maximum; fighters without a maximum (empty enemy
// slots) count only when `countEmpty`.
std::pair<float, float> SquadHealth(const Team* team, bool countEmpty) {
    float health = 0, max = 0;
    if (!team) return {0, 0};
    for (const Pawn* p : team->m_Pawns) {
        if (!p || !p->m_HealthControl) continue;
        const CharacterHealth& h = *p->m_HealthControl;
        if (!countEmpty && h.m_MaxHealth <= 0) continue;
        // Health below zero counts as zero for that fighter, so it cannot eat into the rest of the
        // squad: -20 and 50 add up to 50, not 30.
        health += std::max(0.0f, h.m_TempHealth);
        max += h.m_MaxHealth;
    }
    return {health, max};
}

// A negative picture number selects the player's own avatar if there is one. Otherwise the number
// indexes the stock list, with negatives read as 0 and numbers past the end giving the first
// picture: with 10 in stock, 12 gives entry 0. An empty list gives an empty sprite, which the
// caller ignores.
SpriteRef PlayerPicture(const GameRecords& r) {
    const PlayerData& p = r.m_PlayerData;
    if (p.m_PlayerImageNum < 0 && !p.m_PlayerAvatarSprite.empty()) return p.m_PlayerAvatarSprite;
    const auto& stock = r.m_Contents.m_PlayerAvatars;
    int n = std::max(0, p.m_PlayerImageNum);
    if (n < int(stock.size())) return stock[size_t(n)];
    return stock.empty() ? SpriteRef{} : stock[0];
}

// Here the number is just a switch: 0 means the first stock picture even when an avatar is set,
// and other values use the avatar if it is not empty.
SpriteRef OpponentPicture(const GameRecords& r) {
    const OpponentData& o = r.m_OpponentData;
    if (o.m_IconNum != 0 && !o.m_PlayerAvatarSprite.empty()) return o.m_PlayerAvatarSprite;
    const auto& stock = r.m_Contents.m_PlayerAvatars;
    return stock.empty() ? SpriteRef{} : stock[0];
}
}  // namespace

// The list of full bar sizes is left out on purpose, as Awake derives it from the bars loaded
// here.
void GameUI::Reflect(FieldVisitor& v) {
    v.Field("m_ExitMessageImage", m_ExitMessageImage);
    v.Field("m_AddLifeBtn", m_AddLifeBtn);
    v.Field("m_TimerText", m_TimerText);
    v.Field("m_TimerPanel", m_TimerPanel);
    v.Field("m_TutorialPanels", m_TutorialPanels);
    v.Field("m_ButtonsPanel", m_ButtonsPanel);
    v.Field("m_AbilityButtons", m_AbilityButtons);
    v.Field("m_AbilityImages", m_AbilityImages);
    v.Field("m_AbilityFrames", m_AbilityFrames);
    v.Field("m_AbilityNames", m_AbilityNames);
    v.Field("m_CoolDownText", m_CoolDownText);
    v.Field("m_AbilityFrameSprites", m_AbilityFrameSprites);
    v.Field("m_LockImage", m_LockImage);
    v.Field("m_PowerPanel", m_PowerPanel);
    v.Field("m_PowerButtons", m_PowerButtons);
    v.Field("m_PowerIcons", m_PowerIcons);
    v.Field("m_PowerCountTexts", m_PowerCountTexts);
    v.Field("m_PlayerTurn1", m_PlayerTurn1);
    v.Field("m_PlayerTurn2", m_PlayerTurn2);
    v.Field("m_TotalLifeBars", m_TotalLifeBars);
    v.Field("m_TotalLifeTexts", m_TotalLifeTexts);
    v.Field("m_CharacterFrames", m_CharacterFrames);
    v.Field("m_CharacterFrameSprites", m_CharacterFrameSprites);
    v.Field("m_CharacterImages", m_CharacterImages);
    v.Field("m_CharDeadImages", m_CharDeadImages);
    v.Field("m_TeamPlayerImages", m_TeamPlayerImages);
}

// The size list gets one entry per bar, a zero size for a missing one, so that its indexes match
// the bar list. RefreshSquadHealth depends on that match.
void GameUI::Awake() {
    if (m_Current && m_Current != this) Log::Error("Error: a second GameUI opened; the newer one takes over");
    m_Current = this;
    CheckElements();
    // The squad bars shrink from the size the screen was authored with.
    for (RectTransform* bar : m_TotalLifeBars) m_FullLifeBarSizes.push_back(bar ? bar->m_SizeDelta : Vec2{});
}

void GameUI::OnDestroy() {
    // An older screen may be destroyed after a newer one has taken over; without the test it would
    // clear the newer one's pointer.
    if (m_Current == this) m_Current = nullptr;
}

void GameUI::CheckElements() {
    auto need = [this](bool ok, const char* what) {
        if (!ok) Log::Errorf("Error: GameUI {}: {} is missing", gameObject().name, what);
    };
    need(m_ExitMessageImage, "m_ExitMessageImage");
    need(m_AddLifeBtn, "m_AddLifeBtn");
    need(m_TimerText && m_TimerPanel, "the timer");
    need(m_ButtonsPanel, "m_ButtonsPanel");
    // Button, image, frame, number and lock lists are indexed in parallel, so they need equal
    // lengths. The ability names are not part of the check and may be left out without an error
    // line.
    need(m_AbilityButtons.size() == 3 && m_AbilityImages.size() == 3 && m_AbilityFrames.size() == 3 &&
             m_CoolDownText.size() == 3 && m_LockImage.size() == 3,
         "one of the three ability buttons");
    need(m_AbilityFrameSprites.size() == 3, "m_AbilityFrameSprites (normal, chosen, locked)");
    need(m_PowerButtons.size() == kPowerItems && m_PowerIcons.size() == kPowerItems, "one of the power items");
    need(m_PlayerTurn1 && m_PlayerTurn2, "a turn banner");
    need(m_TotalLifeBars.size() == 2 && m_TotalLifeTexts.size() == 2, "a squad health bar");
    need(m_CharacterFrames.size() == 3 && m_CharacterImages.size() == 3 && m_CharDeadImages.size() == 3,
         "one of the fighter buttons");
    need(m_CharacterFrameSprites.size() == 2, "m_CharacterFrameSprites (normal, selected)");
    need(m_TeamPlayerImages.size() == 2, "m_TeamPlayerImages");
    need(m_TutorialPanels.size() >= 8, "the tutorial panels 0 to 7");
    // The loop follows the button list, and the other lists may be shorter, hence the
    // bounds-checked access for them.
    for (size_t i = 0; i < m_AbilityButtons.size(); ++i)
        need(m_AbilityButtons[i] && At(m_AbilityFrames, int(i)) && At(m_AbilityImages, int(i)), "an ability element");
}

void GameUI::Start() {
    Show(m_AddLifeBtn, false);
    Show(m_PlayerTurn1, false);
    Show(m_PlayerTurn2, false);
    Show(m_ExitMessageImage, false);
    Show(m_TimerPanel, false);
    if (Mode() == GameModes::Tutorial) Show(m_PowerPanel, false);
    ShowPortraits();
    for (int i = 0; i < 3; ++i) {
        SetFrame(At(m_AbilityFrames, i), m_AbilityFrameSprites, 0);
        if (Button* b = At(m_AbilityButtons, i)) b->gameObject().localScale = {1, 1};
    }
    // Decided after the button was hidden above, and only at the start: using up the last item
    // during the battle does not bring the offer up here.
    if (FreeLifeOffered()) Show(m_AddLifeBtn, true);
    ShowEnemyLeader();
    // Fills in real values at once, so the authored placeholders are not left standing until the
    // next regular update.
    Update();
}

// An empty count list also passes, since a test over no elements is true. HandleGetLifeReward is
// prepared for that case and sizes the list before granting.
bool GameUI::FreeLifeOffered() {
    auto* r = Records();
    if (!r || Mode() != GameModes::Singleplayer) return false;
    const auto& counts = r->m_DataStorage.PowerCounts;
    return std::all_of(counts.begin(), counts.end(), [](int c) { return c == 0; });
}

void GameUI::ShowPortraits() {
    auto* r = Records();
    if (!r) return;
    const auto& squad = r->m_DataStorage.m_CharactersNumber;
    const auto& characters = r->m_Contents.m_Characters;
    for (int i = 0; i < 3; ++i) {
        Image* img = At(m_CharacterImages, i);
        if (!img || i >= int(squad.size())) continue;
        // The squad stores positions in the character list. A position outside that list leaves
        // the authored picture in place.
        int n = squad[size_t(i)];
        if (n >= 0 && n < int(characters.size())) img->SetSprite(characters[size_t(n)].m_Icon);
    }
}

// Against the computer's line-up the opponent's picture is its first fighter.
void GameUI::ShowEnemyLeader() {
    auto* r = Records();
    Image* img = At(m_TeamPlayerImages, 1);
    GameModes mode = Mode();
    if (!r || !img || (mode != GameModes::Singleplayer && mode != GameModes::Tutorial)) return;
    const auto& levels = r->m_Contents.m_Levels;
    int n = r->m_GameplayData.m_LevelNum;
    // The tutorial has its own level record, while single-player looks up the level number. A
    // number outside the list gives null, and the picture stays as it is.
    const Level* level = mode == GameModes::Tutorial ? &r->m_Contents.m_Tutorial
                         : n >= 0 && n < int(levels.size()) ? &levels[size_t(n)]
                                                            : nullptr;
    if (!level) return;
    // Stops at the first fighter that can be shown: null entries, empty slots and fighters without
    // an icon are passed over.
    for (const Character* c : level->m_EnemyCharacters)
        if (c && !c->IsEmptySlot() && !c->m_Icon.empty()) {
            img->SetSprite(c->m_Icon);
            return;
        }
}

void GameUI::Update() {
    RefreshTeamPictures();
    GameControl* gc = GameControl::m_Current;
    // The fraction is cut off and negatives are raised to zero, so 4.9 seconds shows 4 and -0.5
    // shows 0.
    if (m_TimerText && gc) m_TimerText->SetText(NumberText::Number(std::max(0, int(gc->m_TurnTimer))));
    // With no fighter selected the buttons keep their last state. Only the cool-down decides here;
    // an ability that is not owned is turned down in UseAbility.
    if (Pawn* pawn = SelectedPawn()) {
        for (int i = 0; i < 3; ++i)
            if (Button* b = At(m_AbilityButtons, i)) b->m_Interactable = CoolDownOf(pawn, i) == 0;
    }
    RefreshPowers();
    RefreshSquadHealth();
    RefreshFighterPortraits();
}

// Update rewrites the numbers, but the ability names are written only by UpdateAbilities, which is
// not part of the regular refresh.
void GameUI::OnLanguageChanged() {
    Update();
    if (m_ButtonsPanel && m_ButtonsPanel->activeSelf()) UpdateAbilities();  // the abilities' names
}

void GameUI::RefreshTeamPictures() {
    auto* r = Records();
    if (!r) return;
    if (Image* mine = At(m_TeamPlayerImages, 0)) {
        SpriteRef pic = PlayerPicture(*r);
        // This runs on every update, so the sprite is set only when it differs. An empty picture
        // is skipped, which keeps the one on display.
        if (!pic.empty() && mine->m_Sprite != pic) mine->SetSprite(pic);
    }
    // In single-player the second picture belongs to the enemy leader chosen at the start; going
    // on would replace it with the stored opponent's.
    if (Mode() == GameModes::Singleplayer) return;
    if (Image* theirs = At(m_TeamPlayerImages, 1)) {
        SpriteRef pic = OpponentPicture(*r);
        if (!pic.empty() && theirs->m_Sprite != pic) theirs->SetSprite(pic);
    }
}

bool GameUI::CanUsePower(int i) const {
    GameControl* gc = GameControl::m_Current;
    auto* r = Records();
    if (!gc || !r || i < 0 || i >= kPowerItems) return false;
    // An item's effect is not part of the moves the partner receives, and the server's referee
    // would find the squads it changed out of step: no items against another player.
    if (Mode() == GameModes::Multiplayer) return false;
    // Turn 0 is the local side. The second flag closes all items once one has been used, whichever
    // it was.
    if (gc->m_Turn != 0 || gc->m_SpecialItemUsed) return false;
    if (gc->m_GameState == States::MatchStart || gc->m_GameState == States::MatchEnd) return false;
    // The used list can be shorter than the number of items, because UsePower extends it only on
    // first use. A missing entry counts as unused.
    if (i < int(gc->m_UsedItem.size()) && gc->m_UsedItem[size_t(i)]) return false;
    const auto& counts = r->m_DataStorage.PowerCounts;
    return i < int(counts.size()) && counts[size_t(i)] >= 1;
}

// Changes the look of the icons and not the buttons themselves: a press on a grey item still
// arrives and is rejected in UsePower by the same test that greyed it.
void GameUI::RefreshPowers() {
    auto* r = Records();
    for (int i = 0; i < kPowerItems; ++i) {
        bool usable = CanUsePower(i);
        SetLook(At(m_PowerIcons, i), !usable, usable ? 1.0f : 0.6f);
        if (UIText* t = At(m_PowerCountTexts, i); t && r) {
            const auto& counts = r->m_DataStorage.PowerCounts;
            t->SetText(NumberText::Number(i < int(counts.size()) ? counts[size_t(i)] : 0));
        }
    }
}

void GameUI::RefreshSquadHealth() {
    GameControl* gc = GameControl::m_Current;
    for (int side = 0; side < 2; ++side) {
        // The local squad counts fighters without a maximum, the opponent's does not. With no
        // controller both sums are 0, which empties the bars.
        auto [health, max] = SquadHealth(gc ? gc->TeamAt(side) : nullptr, side == 0);
        // The test on the maximum avoids dividing by zero. Health 150 of 300 gives 0.5, so a bar
        // authored 400 wide is drawn 200 wide at its full height; a ratio of 0 hides it.
        float ratio = max > 0 ? std::clamp(health / max, 0.0f, 1.0f) : 0.0f;
        if (RectTransform* bar = At(m_TotalLifeBars, side)) {
            // Throws if no size was recorded for this bar, so bars must not be added to the list
            // after Awake.
            Vec2 full = m_FullLifeBarSizes.at(size_t(side));
            bar->m_SizeDelta = {full.x * ratio, full.y};
            bar->gameObject().SetActive(ratio > 0);
        }
        // Rounds the squad's sum down, not each fighter: 40.6 and 30.6 show as 71. A last 0.4
        // reads 0 while the bar is still visible.
        if (UIText* t = At(m_TotalLifeTexts, side)) t->SetText(NumberText::Number(int(std::floor(health))));
    }
}

// Both states are written every time, so a fighter who is no longer dead gets the normal look back
// without a separate call. A slot without a fighter counts as alive.
void GameUI::RefreshFighterPortraits() {
    GameControl* gc = GameControl::m_Current;
    Team* team = gc ? gc->TeamAt(0) : nullptr;
    for (int i = 0; i < 3; ++i) {
        Pawn* p = team ? team->PawnAt(i) : nullptr;
        bool dead = p && p->IsDead();
        SetLook(At(m_CharacterImages, i), dead, dead ? 0.4f : 1.0f);
        Show(At(m_CharDeadImages, i), dead);
    }
}

Pawn* GameUI::SelectedPawn() const {
    GameControl* gc = GameControl::m_Current;
    return gc ? gc->SelectedPawn() : nullptr;
}

// ---- ability panel and fighter frames ----

void GameUI::ShowAbilityPanel() {
    if (!m_ButtonsPanel) return;
    // Read before the panel is switched on, so the slide plays only when it was hidden. Repeated
    // calls while it is open leave it in place.
    bool wasShown = m_ButtonsPanel->activeSelf();
    m_ButtonsPanel->SetActive(true);
    if (!wasShown) BaseScriptAnim::MoveFromTo(m_ButtonsPanel, {0, -260, 0}, {0, 0, 0}, 0.25f);
}

void GameUI::SetButtonsPanelVisible(bool visible) { Show(m_ButtonsPanel, visible); }
void GameUI::SetTimerPanelVisible(bool visible) { Show(m_TimerPanel, visible); }

// Rebuilds the three slots from scratch, including normal size and frame, and so also clears the
// highlight UseAbility leaves. It reads the selected fighter, which makes a call necessary after a
// change of selection or cool-down.
void GameUI::UpdateAbilities() {
    Pawn* pawn = SelectedPawn();
    for (int i = 0; i < 3; ++i) {
        const CharAbility* ability = AbilityOf(pawn, i);
        Image* icon = At(m_AbilityImages, i);
        UIText* cd = At(m_CoolDownText, i);
        GameObject* lock = At(m_LockImage, i);
        if (Button* b = At(m_AbilityButtons, i)) b->gameObject().localScale = {1, 1};
        if (UIText* name = At(m_AbilityNames, i)) name->SetText(ability ? ability->m_TitleFarsi : "");
        if (icon) {
            if (ability) icon->SetSprite(ability->m_Icon);
            icon->gameObject().localScale = {1, 1};
        }
        // A slot without an ability takes this branch too, so it gets the normal frame and no
        // lock. Its name is blanked, while its icon keeps the last sprite.
        if (!ability || ability->IsOwned()) {
            SetFrame(At(m_AbilityFrames, i), m_AbilityFrameSprites, 0);
            int counter = CoolDownOf(pawn, i);
            // A counter of 2 shows the number 2 over an icon darkened to 0.3; at 0 the number is
            // hidden and the icon is at full brightness.
            if (counter < 1) {
                Show(cd ? &cd->gameObject() : nullptr, false);
                SetLook(icon, false, 1.0f);
            } else {
                if (cd) {
                    cd->SetText(NumberText::Number(counter));
                    cd->gameObject().SetActive(true);
                }
                SetLook(icon, false, 0.3f);
            }
            Show(lock, false);
        } else {
            SetFrame(At(m_AbilityFrames, i), m_AbilityFrameSprites, 2);
            SetLook(icon, true, 0.5f);
            Show(lock, true);
            Show(cd ? &cd->gameObject() : nullptr, false);
        }
    }
}

void GameUI::UseAbility(int i) {
    // Clears the previous choice first. Run after the highlighting below, it would reset the new
    // choice as well.
    UpdateAbilities();
    Pawn* pawn = SelectedPawn();
    const CharAbility* ability = AbilityOf(pawn, i);
    // The ability must exist before its cool-down means anything, as an absent one also reads 0.
    // Locked and cooling abilities stop here, before the sound and the controller call.
    if (!ability || !ability->IsOwned() || CoolDownOf(pawn, i) != 0) return;
    SetFrame(At(m_AbilityFrames, i), m_AbilityFrameSprites, 1);
    if (Button* b = At(m_AbilityButtons, i)) b->gameObject().localScale = {1.1f, 1.1f};
    Sound("FloorButton");
    if (GameControl::m_Current) GameControl::m_Current->SelectAbility(i);
}

void GameUI::BtnSelectCharacter(int i) {
    GameControl* gc = GameControl::m_Current;
    if (!gc) return;
    // A fighter can be picked only while the controller waits for a hero or an action; in other
    // states the press is ignored.
    if (gc->m_GameState != States::ChooseHero && gc->m_GameState != States::ChooseAction) return;
    gc->SelectPawn(i);
}

void GameUI::UpdateSelectedPawn() {
    GameControl* gc = GameControl::m_Current;
    // Without a selected fighter the number becomes -1, which equals no slot, so the loop gives
    // every frame the normal picture.
    int selected = gc && gc->SelectedPawn() ? gc->m_SelectedPawnNum : -1;
    for (int i = 0; i < 3; ++i) SetFrame(At(m_CharacterFrames, i), m_CharacterFrameSprites, i == selected ? 1 : 0);
}

// Resets the frames only; the controller's selection is untouched, and a later UpdateSelectedPawn
// would mark it again.
void GameUI::DeselectPawns() {
    for (int i = 0; i < 3; ++i) SetFrame(At(m_CharacterFrames, i), m_CharacterFrameSprites, 0);
}

// ---- power items and the free life ----

void GameUI::UsePower(int i) {
    // This test also guarantees a controller and an index from 0 to 3, which the lines below use
    // unchecked.
    if (!CanUsePower(i)) return;
    GameControl* gc = GameControl::m_Current;
    gc->UseItem(i);
    // Extends a short list before the write; entries already marked keep their value and new ones
    // start as unused.
    if (gc->m_UsedItem.size() < size_t(kPowerItems)) gc->m_UsedItem.resize(kPowerItems, false);
    gc->m_UsedItem[size_t(i)] = true;
    gc->m_SpecialItemUsed = true;
    // Greys the items at once, since the flag just set makes CanUsePower false for all four.
    RefreshPowers();
}

void GameUI::BtnAddLifeVideo() {
    Sound("pop1");
    UIMessage_B* box = UISystem::ShowMessage_B("UIMessage_B", kFreeLifeBoxType, UISystem::Message(kFreeLifeText), {});
    if (!box) return;
    if (Image* picture = Require<Image>(&box->gameObject(), "MessageImageFade_2"))
        picture->SetSprite(UISystem::Graphic(kFreeLifePicture));
    // Looks the screen up when the button is clicked instead of capturing it, so a box that
    // outlasts the screen does not call into a destroyed object.
    box->f_Clicked_WatchVideoToUnlock = [] {
        if (GameUI::m_Current) GameUI::m_Current->WatchLifePowerReward();
        return true;
    };
}

void GameUI::WatchLifePowerReward() {
    if (!DataStorage::CheckInternet()) {
        UISystem::ShowNoConnection(1);
        return;
    }
    // The reward may come after this screen is gone (a video plays over it).
    RewardedOffers::FreeLife([] {
        // Both paths add one to the first power count and save. The living screen also hides its
        // offer button, which is why it handles the reward itself when it can.
        if (GameUI::m_Current) {
            GameUI::m_Current->HandleGetLifeReward();
        } else if (auto* r = Records()) {
            Grant(r->m_DataStorage.PowerCounts.at(0), 1);
            BattleHooks::Services().SaveProgress();
        }
    });
}

void GameUI::HandleGetLifeReward() {
    if (auto* r = Records()) {
        auto& counts = r->m_DataStorage.PowerCounts;
        // An empty list is a valid state in which the offer is still shown, so it is sized before
        // the first entry is written.
        if (counts.empty()) counts.resize(DataStorage::kPowerKinds, 0);
        Grant(counts[0], 1);
        BattleHooks::Services().SaveProgress();
    }
    Show(m_AddLifeBtn, false);
}

// ---- turn banner ----

void GameUI::ShowTurn() {
    if (m_TurnSequence) StopSequence(m_TurnSequence);
    // A stopped sequence never reaches its own clean-up, so the banner it was showing is hidden
    // here. Otherwise a quick change of turn could leave both banners on screen.
    if (GameObject* shown = scene().Resolve(m_ShownBanner)) shown->SetActive(false);
    m_TurnSequence = StartSequence(Co_ShowTurn());
}

// The slides are started and not awaited, so the hold of 2 seconds includes the 0.4 of sliding in.
// The banner rests for about 1.6 seconds, then slides out for 0.4, about 2.4 in total.
Sequence GameUI::Co_ShowTurn() {
    GameControl* gc = GameControl::m_Current;
    GameObject* banner = nullptr;
    if (gc && gc->m_Turn == 1) {
        Show(m_TimerPanel, false);
        banner = m_PlayerTurn2;
    } else {
        // The timer panel is switched on only for the local turn of an online battle; in other
        // modes this branch leaves it as it is.
        if (IsOnlineMode(Mode())) Show(m_TimerPanel, true);
        banner = m_PlayerTurn1;
    }
    if (!banner) co_return;
    m_ShownBanner = banner;
    // Moved to its outer position before it is switched on, so it does not appear for a moment
    // where it last stood.
    banner->localPosition = kBannerOut;
    banner->SetActive(true);
    BaseScriptAnim::MoveFromTo(banner, kBannerOut, kBannerIn, kBannerSlide);
    co_await WaitSeconds(kBannerHold);
    BaseScriptAnim::MoveFromTo(banner, kBannerIn, kBannerOut, kBannerSlide);
    co_await WaitSeconds(kBannerSlide);
    banner->SetActive(false);
    // Forgets the banner and the sequence at the end, so the next ShowTurn has nothing old to hide
    // or stop.
    m_ShownBanner.Reset();
    m_TurnSequence = 0;
}

// ---- tutorial panels, visibility ----

void GameUI::ShowTutorialPanel(int index, bool visible) { Show(At(m_TutorialPanels, index), visible); }

void GameUI::SetVisible(bool visible) {
    if (auto* canvas = GetComponent<Canvas>()) canvas->SetEnabled(visible);
}

// Needs a canvas, the canvas enabled and the object active along with its parents; without a
// canvas the screen counts as hidden.
bool GameUI::IsVisible() const {
    auto* canvas = GetComponent<Canvas>();
    return canvas && canvas->enabled() && gameObject().activeInHierarchy();
}

// ---- pause and quit ----

void GameUI::BtnPause() {
    auto* r = Records();
    if (r) r->m_GameplayData.m_PauseState = true;
    // Only single-player stops the battle through the controller. Other modes just open the quit
    // prompt, and nothing here halts play behind it.
    if (Mode() == GameModes::Singleplayer) {
        if (GameControl::m_Current) GameControl::m_Current->PauseGame();
    } else {
        Show(m_ExitMessageImage, true);
    }
    Sound("button32");
}

void GameUI::Btn_ExitGameNo() {
    // Undoes the flag set by BtnPause, which would otherwise stay set while the battle goes on.
    if (auto* r = Records()) r->m_GameplayData.m_PauseState = false;
    Show(m_ExitMessageImage, false);
    Sound("pop4");
}

void GameUI::Btn_ExitGameYes() {
    auto* r = Records();
    if (!r) return;
    DataStorage& storage = r->m_DataStorage;
    GameplayData& setup = r->m_GameplayData;
    // Quitting also ends the first-time state, and the tutorial's first-win test on this flag
    // fails from then on. It is saved before the battle is left.
    if (!storage.m_NotFirstTimeInGame) {
        storage.m_NotFirstTimeInGame = true;
        BattleHooks::Services().SaveProgress();
    }
    setup.m_PauseState = false;
    // Teams are 0 and 1, so the subtraction names the other side: a player on team 0 who quits
    // gives result 1. It is written before the relay call, which passes it on.
    setup.m_GameEndResult = 1 - setup.m_MyTeam;  // the quitter loses
    setup.m_GameEnded = true;
    BattleHooks::Relay().LeaveBattle(setup.m_GameEndResult);
    BattleExits::ToMainMenu();
    BattleHooks::Services().SaveProgress();
    Sound("pop4");
}

}  // namespace tv
