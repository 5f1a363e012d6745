/*
 * Runs a battle from scene start to its result: builds two squads of three, lets the sides move in
 * turn and decides who won. A move can come from touches and buttons, the expired turn timer, the
 * computer or the relay, and each of these fills the same selection fields and then calls
 * StartAttack. Co_Attack plays the move, ticks statuses, checks deaths and hands over to
 * HandleEndTurn, which ends the battle or passes the turn. m_GameState decides which input is
 * accepted, and m_Turn says whose move it is, 0 being the local squad whatever number the player
 * has online. Start must have succeeded first, since it sets the record pointers and squads used
 * by the rest.
 */
#include "battle/GameControl.h"

#include "battle/BattleFx.h"
#include "battle/BattleHooks.h"
#include "battle/Characters.h"
#include "battle/EnemyPawn.h"
#include "battle/FightCamera.h"
#include "battle/Pawn.h"
#include "battle/Team.h"
#include "core/Log.h"
#include "data/Counters.h"
#include "data/GameRecords.h"
#include "platform/ComponentRegistry.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/SpriteRenderer.h"

namespace tv {

TV_COMPONENT(GameControl);

namespace {
// Indexed by the character's number in the roster, so the order here has to follow the roster's
// order.
constexpr const char* kClassByCharacter[] = {"CharacterA", "CharacterB", "CharacterC", "CharacterD", "CharacterE",
                                             "CharacterF", "CharacterG", "CharacterH", "CharacterI", "CharacterJ"};
// Used only when a template brings no Pawn of its own. Number 7 gives "CharacterH"; a number
// outside 0 to 9, such as 12, gives "CharacterA".
const char* ClassFor(int characterNum) {
    return characterNum >= 0 && characterNum < 10 ? kClassByCharacter[characterNum] : "CharacterA";
}
// An attack that never reports its end (a broken template) must not stall the battle.
constexpr float kAttackTimeout = 20;

// Gives null for an index outside the list, so callers can fall back to another entry. The pointer
// leads into the list itself and lasts only until the list is resized.
template <class List>
auto* At(List& list, int i) {
    return i >= 0 && i < int(list.size()) ? &list[size_t(i)] : nullptr;
}
}  // namespace

GameControl::GameControl() { m_Current = this; }
// Cleared only if it still points here: another GameControl may have been created before this one
// goes, and its entry must stay.
GameControl::~GameControl() {
    if (m_Current == this) m_Current = nullptr;
}

void GameControl::Reflect(FieldVisitor& v) {
    v.Field("m_Teams", m_Teams);
    v.Field("m_Fields", m_Fields);
    v.Field("m_Tutorial", m_Tutorial);
}

// Before Start has found the records the mode reads as None, so the mode tests can be used at any
// time.
GameModes GameControl::Mode() const { return m_GameplayData ? m_GameplayData->m_GameMode : GameModes::None; }
// A battle against the computer in online form counts as online too; this is what gives it the
// turn timer in Update.
bool GameControl::IsOnline() const { return Mode() == GameModes::Multiplayer || Mode() == GameModes::MultiplayerAI; }

void GameControl::Save() { BattleHooks::Services().SaveProgress(); }

// ------------------------------------------------------------------ scene start

void GameControl::Start() {
    m_Current = this;
    auto* records = GameRecords::Current();
    if (!records) {
        Log::Error("Error: the battle has no game records; nothing to play");
        return;
    }
    // Both early returns leave m_GameplayData null, and Update then does nothing. A scene that is
    // not set up properly stays idle instead of running on missing squads.
    if (m_Teams.size() < 2 || !m_Teams[0] || !m_Teams[1]) {
        Log::Error("Error: the battle scene needs two Team objects in GameControl.m_Teams");
        return;
    }
    m_DataStorage = &records->m_DataStorage;
    m_GameplayData = &records->m_GameplayData;
    m_Contents = &records->m_Contents;
    m_OpponentData = &records->m_OpponentData;
    m_PlayerData = &records->m_PlayerData;
    m_GameplayContents = &records->m_GameplayContents;
    BattleHooks::ResetDefaultTutorial();

    m_GameplayData->m_PauseState = false;
    m_GameplayData->m_GameEnded = false;
    // One flag for each power item; UseItem accepts the numbers 0 to 3 and writes here without
    // resizing.
    m_UsedItem.assign(4, false);
    StartSequence(Co_Opening());

    GameModes mode = Mode();
    bool opponentFirst = false;
    // The tutorial is left out: its state, turn and timer are not set here, because its own steps
    // decide when the player may choose.
    if (mode != GameModes::Tutorial) {
        m_GameState = GameStates::ChooseHero;
        m_Turn = 0;
        // m_MyTeam is the player's number in the online match, while the local squad always sits
        // in m_Teams[0]. A player with a number other than 0 therefore waits for the opponent to
        // open.
        if (IsOnline() && m_GameplayData->m_MyTeam != 0) {
            m_Turn = 1;
            m_GameState = GameStates::WaitForOther;
            opponentFirst = true;
        } else {
            m_TurnTimer = kTurnSeconds;
            m_StartTimer = true;
        }
    }
    // The squads must stand before the computer's opening move is started, since that move draws
    // its fighters from them.
    BuildSquads();
    // A computer opponent never sends a move: when it is to begin, it begins by itself.
    if (opponentFirst && mode == GameModes::MultiplayerAI) StartSequence(Co_AIAction(1.5f));

    for (auto* field : m_Fields)
        if (field) field->SetActive(false);
    // A number with no backdrop falls back to stage 0, so a wrong record costs only the picture. A
    // scene without any backdrops is accepted silently.
    int fieldNum = m_GameplayData->m_FieldNum;
    if (fieldNum < 0 || fieldNum >= int(m_Fields.size())) {
        if (!m_Fields.empty()) Log::Errorf("Error: no stage backdrop {}; showing stage 0", fieldNum);
        fieldNum = 0;
    }
    if (!m_Fields.empty() && m_Fields[size_t(fieldNum)]) m_Fields[size_t(fieldNum)]->SetActive(true);
}

// A missing fighter means not ready. A fighter that is inactive in the scene is not waited for:
// the empty enemy slots are switched off when built and would otherwise hold up the battle for
// good.
bool GameControl::ReadyForMoves() const {
    // A fighter's health is set up when it starts, so a move played before would be undone.
    for (int side : {0, 1}) {
        Team* team = TeamAt(side);
        if (!team) return false;
        for (Pawn* p : team->m_Pawns)
            if (!p || (!p->Entered() && p->gameObject().activeInHierarchy())) return false;
    }
    return true;
}

Sequence GameControl::Co_Opening() {
    BattleHooks::Screens().ShowUI("GameUI");
    BattleHooks::Services().PlaySound("Intro (1)");
    co_await WaitSeconds(1.0f);
    if (Mode() != GameModes::Tutorial) BattleHooks::Screens().ShowTurn();
}

// Returns a fighter for the slot in every case, adding to the template whatever it lacks: the
// object itself, a Pawn class, health, a collider and a tag. The team's m_Pawns must already have
// an entry for the slot, as it is assigned by index.
Pawn* GameControl::BuildFighter(const std::string& templ, Team* team, int slot, const char* fallbackClass, bool enemy,
                                float enemyHealth) {
    Scene& s = scene();
    GameObject* g = nullptr;
    if (!templ.empty() && Templates::Has(templ)) g = s.Instantiate(templ);
    if (!g) {
        Log::Errorf("Error: fighter template \"{}\" is missing; a bare fighter stands in", templ);
        g = s.CreateObject(templ.empty() ? "fighter" : templ);
    }
    // A Pawn that came with the template is kept, and fallbackClass is ignored. If the named class
    // cannot be added or is not a Pawn, a plain Pawn is used so that the slot is still filled.
    Pawn* p = g->GetComponent<Pawn>();
    if (!p) {
        // Stand-in templates carry only a picture: the class comes from the roster.
        p = dynamic_cast<Pawn*>(g->AddComponentByName(fallbackClass));
        if (!p) p = g->AddComponent<Pawn>();
    }
    CharacterHealth* h = g->GetComponent<CharacterHealth>();
    if (!h) {
        h = g->AddComponent<CharacterHealth>();
        // An enemy's health belongs to its template; a stand-in takes the catalogue's figure.
        h->m_UseCharacterData = !enemy;
        if (enemy) h->m_MaxHealth = h->m_Health = h->m_TempHealth = enemyHealth;
    }
    p->m_HealthControl = h;
    h->m_OwnerPawn = p;
    // PickAt finds fighters by their colliders, so a fighter without one could not be touched. The
    // added circle covers heights from 10 to 130 above the fighter's origin.
    if (!g->GetComponentInChildren<Collider2D>(true)) {
        auto* c = g->AddComponent<CircleCollider2D>();
        c->m_Radius = 60;
        c->m_Offset = Vec2(0, 70);
    }
    // PickAt skips colliders whose tag is not "Pawn". Only the default tag is replaced; a tag set
    // by the template is kept.
    if (g->tag == "Untagged") g->tag = "Pawn";
    p->m_MyTeam = team;
    p->m_ID = slot;
    team->m_Pawns[size_t(slot)] = p;
    p->Place(team->TilePosition(slot) + Vec3(0, 0, -1));
    p->SetDirection(team->m_FaceDirection);
    return p;
}

void GameControl::BuildSquads() {
    Team* t0 = m_Teams[0];
    Team* t1 = m_Teams[1];
    t0->m_OtherTeam = t1;
    t0->m_TeamNum = 0;
    t0->m_FaceDirection = 1;
    // The control type says who moves a side: 0 the local player, 1 a remote player whose moves
    // come through the relay, 2 the computer.
    t0->m_ControlType = 0;
    for (int i = 0; i < 3; ++i) {
        // A squad list shorter than three is filled up with character 0.
        int num = i < int(m_DataStorage->m_CharactersNumber.size()) ? m_DataStorage->m_CharactersNumber[size_t(i)] : 0;
        Character* c = At(m_Contents->m_Characters, num);
        if (!c) {
            Log::Errorf("Error: squad slot {} names character {}, which the roster lacks", i, num);
            // The number is reset along with the character, so that the class chosen by ClassFor
            // and m_CharacterNum match the fighter actually shown.
            num = 0;
            c = At(m_Contents->m_Characters, 0);
        }
        std::string templ = c && c->CurrentSkin() ? c->CurrentSkin()->m_Prefab.name : std::string();
        Pawn* p = BuildFighter(templ, t0, i, ClassFor(num), false);
        // Reached with null only when the roster is empty. The bare fighter stays in its slot,
        // without character data.
        if (!c) continue;
        p->m_CharacterData = c;
        p->m_CharacterNum = num;
        p->m_CharacterName = c->m_TitleEnglish;
        p->m_WeaponNum = c->m_WeaponNum;
        p->m_CharacterLevel = c->m_ItemLevel;
        p->m_SkinNum = c->m_SkinNum;
    }

    t1->m_OtherTeam = t0;
    t1->m_TeamNum = 1;
    t1->m_FaceDirection = -1;
    GameModes mode = Mode();
    // A battle without a mode is set up like a single-player one, with enemies taken from a level.
    if (mode == GameModes::Tutorial || mode == GameModes::Singleplayer || mode == GameModes::None) {
        t1->m_ControlType = 2;
        const Level* level = &m_Contents->m_Tutorial;
        if (mode != GameModes::Tutorial) {
            level = At(m_Contents->m_Levels, m_GameplayData->m_LevelNum);
            if (!level) {
                Log::Errorf("Error: there is no level {}; playing level 0", m_GameplayData->m_LevelNum);
                level = At(m_Contents->m_Levels, 0);
            }
        } else {
            BattleHooks::Tutorial().Show();
            if (m_Tutorial) m_Tutorial->SetActive(true);
            BattleHooks::Tutorial().StartTut();
        }
        // Health by slot for the tutorial's enemies. It replaces what the template or the
        // catalogue gave them, and m_UseCharacterData is cleared so that the health component does
        // not take character data instead.
        static constexpr float kTutorialHealth[3] = {20, 30, 30};
        for (int i = 0; i < 3; ++i) {
            Character* e = nullptr;
            if (level && i < int(level->m_EnemyCharacters.size())) e = level->m_EnemyCharacters[size_t(i)];
            // Even a slot with no enemy gets a fighter, so that the squad keeps three entries. The
            // 100 health matters only if the template brings no health component.
            Pawn* p = BuildFighter(e ? e->m_EmptyCharacter.name : std::string(), t1, i, "EnemyPawn_A", true, e ? e->m_Health : 100.0f);
            p->m_CharacterName = e ? (e->id.empty() ? e->m_TitleEnglish : e->id) : "empty";
            if (mode == GameModes::Tutorial && p->m_HealthControl) {
                auto* h = p->m_HealthControl;
                h->m_UseCharacterData = false;
                h->m_MaxHealth = h->m_Health = h->m_TempHealth = kTutorialHealth[i];
            }
            // The filler fighter is hidden and also marked dead; left alive, it would keep the
            // squad from ever counting as all dead, and the level could not be won.
            if (!e || e->IsEmptySlot()) {
                p->gameObject().SetActive(false);
                if (p->m_HealthControl) p->m_HealthControl->MarkDeadAtOnce();
            }
        }
    } else {
        t1->m_ControlType = mode == GameModes::Multiplayer ? 1 : 2;
        const OpponentData& o = *m_OpponentData;
        for (int i = 0; i < 3; ++i) {
            // The opponent's lists may be shorter than three; a missing entry reads as 0.
            auto pick = [&](const std::vector<int>& v) { return i < int(v.size()) ? v[size_t(i)] : 0; };
            int num = pick(o.m_CharactersNumber);
            Character* c = At(m_Contents->m_Characters, num);
            if (!c) {
                Log::Errorf("Error: the opponent's slot {} names character {}, which the roster lacks", i, num);
                num = 0;
                c = At(m_Contents->m_Characters, 0);
            }
            int skin = pick(o.m_CharactersSkins);
            // A skin number the character does not have falls back to its current skin, so a
            // fighter is still shown.
            CharacterSkins* s = c ? (At(c->m_Skins, skin) ? c->m_Skins[size_t(skin)] : c->CurrentSkin()) : nullptr;
            Pawn* p = BuildFighter(s ? s->m_Prefab.name : std::string(), t1, i, ClassFor(num), false);
            if (!c) continue;
            // This is the same catalogue entry the local squad may use, and it holds the local
            // player's progress. Weapon, level and skin are therefore taken from the opponent's
            // lists and not from the entry.
            p->m_CharacterData = c;
            p->m_CharacterNum = num;
            p->m_CharacterName = c->m_TitleEnglish;
            p->m_WeaponNum = pick(o.m_CharactersWeapons);
            p->m_CharacterLevel = pick(o.m_CharactersLevels);
            p->m_SkinNum = skin;
        }
    }
}

// ------------------------------------------------------------------ every frame

void GameControl::Update() {
    if (!m_GameplayData) return;
    // The timer flag is also set in offline modes, but only online battles count it down. It is
    // cleared before TimedOutAction, so one expired turn gives one forced move and not one per
    // frame.
    if (IsOnline() && m_StartTimer) {
        m_TurnTimer -= Time::deltaTime;
        if (m_TurnTimer <= 0) {
            m_TurnTimer = 0;
            m_StartTimer = false;
            Log::Info("Times up!");
            TimedOutAction();
        }
    }
    if (m_Turn == 0) ReadTouch();
}

void GameControl::ReadTouch() {
    if (m_GameplayData->m_PauseState) return;
    // Touches count only while the local player is choosing, so a tap during an attack or a
    // tutorial pause is dropped and not kept for later.
    if (m_GameState != GameStates::ChooseHero && m_GameState != GameStates::ChooseAction &&
        m_GameState != GameStates::ChooseEnemy)
        return;
    Vec2 screen;
    if (Input::touchCount() > 0) {
        // Only a new touch picks: a finger still down from an ability button picks nothing.
        const Touch& t = Input::GetTouch(0);
        if (t.phase != TouchPhase::Began) return;
        screen = t.position;
    } else if (Input::GetMouseButtonDown(0)) {
        screen = Input::mousePosition();
    } else {
        return;
    }
    // Falls back from the battle camera to the scene's main camera, and with neither takes the
    // pixels as stage units.
    Vec2 stage = FightCamera::m_Current ? FightCamera::m_Current->ScreenToStage(screen)
                 : Camera::Main()       ? Camera::Main()->ScreenToWorld(screen)
                                        : screen;
    PickAt(stage);
}

// Takes a stage point directly, so a choice can be made without going through touch input. While
// an enemy is wanted only side 1 can be picked; otherwise only the local squad can, which lets the
// player switch fighters before choosing an ability.
void GameControl::PickAt(Vec2 stagePoint) {
    if (m_GameplayData && m_GameplayData->m_PauseState) return;
    bool enemyWanted = m_GameState == GameStates::ChooseEnemy;
    if (!enemyWanted && m_GameState != GameStates::ChooseHero && m_GameState != GameStates::ChooseAction) return;
    Team* wanted = TeamAt(enemyWanted ? 1 : 0);
    for (Collider2D* c : Physics2D::OverlapCircleAll(scene(), stagePoint, kPickRadius)) {
        if (c->Tag() != "Pawn") continue;
        // The collider may sit on a child object, so the fighter is looked up through its parents.
        Pawn* p = c->gameObject().GetComponentInParent<Pawn>();
        if (!p || p->m_MyTeam != wanted || !p->IsAvailable()) continue;
        if (enemyWanted) ChooseEnemy(p);
        else SelectFighter(p, p->m_ID);
        // One touch makes one choice. Going on to an overlapping enemy would call ChooseEnemy
        // again and start a second attack.
        return;
    }
}

// ------------------------------------------------------------------ local choices

void GameControl::SelectPawn(int num) {
    // Once an ability is chosen the fighter can no longer be changed here, because
    // m_SelectedAttackNum belongs to that fighter; the ability itself may still be changed.
    if (m_GameState != GameStates::ChooseHero && m_GameState != GameStates::ChooseAction) return;
    Pawn* p = TeamAt(0) ? TeamAt(0)->PawnAt(num) : nullptr;
    if (!p || !p->IsAvailable()) return;
    SelectFighter(p, num);
}

// The selection is resolved through the scene each time it is needed, and the result can be null,
// so callers test it.
Pawn* GameControl::SelectedPawn() const { return scene().Resolve(m_SelectedPawn); }

void GameControl::SelectFighter(Pawn* pawn, int num) {
    // Picking the same fighter again skips the panel, sound, highlight and effect, but still sets
    // the state below.
    bool changed = pawn != SelectedPawn();
    m_SelectedPawn = pawn;
    m_SelectedPawnNum = num;
    if (changed) {
        auto& screens = BattleHooks::Screens();
        screens.ShowAbilityPanel();
        screens.UpdateAbilities();
        screens.UpdateSelectedPawn();
        BattleHooks::Services().PlaySound("FloorButton");
        for (Pawn* p : TeamAt(0)->m_Pawns) {
            if (!p) continue;
            if (p == pawn) p->ShowHighlight();
            else p->HideHighlight();
        }
        pawn->SetAnimReady();
        if (m_GameplayContents)
            BattleFx::Spawn(scene(), m_GameplayContents->m_SelectPawnParticle, pawn->position() + Vec3(0, 50, -4), 3);
    }
    // Until the first tutorial step is passed, the state goes to None. Touches and SelectAbility
    // are refused in it, so the player cannot run ahead of the explanation.
    if (Mode() == GameModes::Tutorial && !BattleHooks::Tutorial().Passed(0)) {
        m_GameState = GameStates::None;
        BattleHooks::Tutorial().StartTut_2();
    } else {
        m_GameState = GameStates::ChooseAction;
    }
}

void GameControl::SelectAbility(int num) {
    // Only while the local player is choosing: a late button press must not start a second attack.
    if (m_GameState != GameStates::ChooseAction && m_GameState != GameStates::ChooseEnemy) return;
    // Ownership and cooldown are not tested here, so the caller must offer only abilities that may
    // be used.
    if (!SelectedPawn() || num < 0 || num > 2) return;
    m_SelectedAttackNum = num;
    if (Team* t = TeamAt(m_Turn)) t->m_ActionType = num;
    SelectedPawn()->m_AttackNum = num;
    // The donkey's third ability heals its own squad, so the move starts without an enemy being
    // chosen. The relay still expects four numbers and gets 0 for both enemy and damage.
    if (num == 2 && dynamic_cast<CharacterH*>(SelectedPawn())) {
        BattleHooks::Screens().SetButtonsPanelVisible(false);
        m_SelectedEnemy = nullptr;
        m_SelectedEnemyNum = 0;
        SelectedPawn()->CurrentAttackDamage = 0;
        if (Mode() == GameModes::Multiplayer) BattleHooks::Relay().SendTurnAction(m_SelectedPawnNum, 2, 0, 0);
        StartAttack();
        return;
    }
    if (Mode() == GameModes::Tutorial && !BattleHooks::Tutorial().Passed(1)) {
        m_GameState = GameStates::None;
        BattleHooks::Tutorial().StartTut_3();
    } else {
        m_GameState = GameStates::ChooseEnemy;
    }
}

void GameControl::ChooseEnemy(Pawn* enemy) {
    if (!SelectedPawn() || !enemy) return;
    m_SelectedEnemy = enemy;
    m_SelectedEnemyNum = enemy->m_ID;
    BattleHooks::Screens().SetButtonsPanelVisible(false);
    // The damage is fixed before the move is sent, so both players work with the same number: the
    // receiving side stores it as it comes. The cast drops the fraction, so 12.9 becomes 12.
    SelectedPawn()->CurrentAttackDamage = int(SelectedPawn()->CalculateDamage());
    if (Mode() == GameModes::Multiplayer)
        BattleHooks::Relay().SendTurnAction(m_SelectedPawnNum, m_SelectedAttackNum, m_SelectedEnemyNum,
                                            SelectedPawn()->CurrentAttackDamage);
    StartAttack();
    enemy->ShowHighlight();
}

// Returns -1 when nobody in the squad is available, which also covers a null team. With slots 0
// and 2 standing, the list holds two entries and each slot has an even chance.
int GameControl::DrawShownSlot(Team* team) const {
    // The same odds as drawing slots until a standing fighter comes up, without the loop.
    int slots[3];
    int n = 0;
    for (int i = 0; i < 3; ++i)
        if (Pawn* p = team ? team->PawnAt(i) : nullptr; p && p->IsAvailable()) slots[n++] = i;
    return n == 0 ? -1 : slots[Random::Range(0, n)];
}

int GameControl::DrawReadyAbility(Pawn* pawn, bool withThird) const {
    // Draw weights as the repeated draws give them: 2:2:1 with the third ability, else 1:1.
    const int weights[3] = {withThird ? 2 : 1, withThird ? 2 : 1, withThird ? 1 : 0};
    int total = 0;
    for (int i = 0; i < 3; ++i)
        if (weights[i] > 0 && pawn->m_CoolDown[size_t(i)] == 0) total += weights[i];
    // The first ability has a weight in both cases, so starting from 0 is valid. Cooldowns of 3, 1
    // and 2 give ability 1; on a tie the lower number stays.
    if (total == 0) {
        // Nothing drawable is ready: the drawable ability closest to ready is used.
        int best = 0;
        for (int i = 1; i < 3; ++i)
            if (weights[i] > 0 && pawn->m_CoolDown[size_t(i)] < pawn->m_CoolDown[size_t(best)]) best = i;
        return best;
    }
    // Walks the ready abilities, taking each weight off the drawn number. With the third ability
    // allowed and the first cooling down, the total is 3: draws 0 and 1 give ability 1, and draw 2
    // gives ability 2.
    int r = Random::Range(0, total);
    for (int i = 0; i < 3; ++i) {
        if (weights[i] == 0 || pawn->m_CoolDown[size_t(i)] != 0) continue;
        if (r < weights[i]) return i;
        r -= weights[i];
    }
    // Not reached after a valid draw, since r starts below the sum of the weights walked above.
    return 0;
}

// Plays a random move for a local player who let the time run out. Whatever was already selected
// is replaced as a whole, so a half-made choice is not mixed with drawn parts. The third ability
// is not drawn.
void GameControl::TimedOutAction() {
    if (m_Turn != 0 || (m_GameState != GameStates::ChooseHero && m_GameState != GameStates::ChooseAction &&
                        m_GameState != GameStates::ChooseEnemy))
        return;
    int slot = DrawShownSlot(TeamAt(0));
    int enemy = DrawShownSlot(TeamAt(1));
    if (slot < 0 || enemy < 0) return;
    Pawn* p = TeamAt(0)->PawnAt(slot);
    int ability = DrawReadyAbility(p, false);
    m_SelectedPawn = p;
    m_SelectedPawnNum = slot;
    m_SelectedAttackNum = ability;
    m_SelectedEnemy = TeamAt(1)->PawnAt(enemy);
    m_SelectedEnemyNum = enemy;
    TeamAt(0)->m_ActionType = ability;
    p->m_AttackNum = ability;
    p->CurrentAttackDamage = int(p->CalculateDamage());
    if (Mode() == GameModes::Multiplayer)
        BattleHooks::Relay().SendTurnAction(slot, ability, enemy, p->CurrentAttackDamage);
    StartAttack();
}

// ------------------------------------------------------------------ the attack

void GameControl::StartAttack() { StartSequence(Co_Attack()); }

Sequence GameControl::Co_Attack() {
    // Actor, target and side are copied before the first wait. The selection fields and m_Turn can
    // be rewritten while the attack plays, for example by a move from the relay.
    Pawn* actor = SelectedPawn();
    Pawn* target = m_SelectedEnemy;
    int side = m_Turn;
    Team* team = TeamAt(side);
    // The battle may already have ended by the time a move gets here; nothing is counted, shown or
    // reported for it then.
    if (!actor || !team || m_GameState == GameStates::MatchEnd || m_EndStarted) co_return;
    if (side == 0) {
        BattleHooks::Services().AddAchievement(1);
        Save();
    }
    // In this state touches, fighter buttons and ability buttons are refused, which keeps a second
    // move from starting while this one plays.
    m_GameState = GameStates::Enganging;
    GameModes mode = Mode();
    if (mode == GameModes::Tutorial) BattleHooks::Screens().HideTutorialPanel(5);
    m_StartTimer = false;
    BattleHooks::Screens().SetTimerPanelVisible(false);
    actor->m_TargetEnemy = target;
    // Scripted enemies choose their attack without looking at cooldowns, so none is applied to
    // them. Other fighters, including the computer's in MultiplayerAI, get one.
    bool scriptedEnemy = side == 1 && team->m_ControlType == 2 &&
                         (mode == GameModes::Tutorial || mode == GameModes::Singleplayer);
    if (!scriptedEnemy) actor->ApplyAbilityCooldown();
    ++m_TurnCount;
    m_LastActor = actor;
    m_LastTarget = target;
    // A move without a target is reported with target 0, the same number as the first slot.
    BattleHooks::Observer().OnMove(side, actor->m_ID, actor->m_CharacterName, team->m_ActionType,
                                   target ? target->m_ID : 0, actor->CurrentAttackDamage);
    // The loop below tests m_AttackEnded straight away, so the attack must have cleared it by the
    // time this call returns. A value left over from the last attack would end the wait at once.
    actor->Attack(team->m_ActionType);
    BattleHooks::Screens().DeselectPawns();

    float waited = 0;
    while (!actor->m_AttackEnded) {
        co_await NextFrame();
        waited += Time::deltaTime;
        if (waited > kAttackTimeout) {
            Log::Errorf("Error: the attack of {} did not end; the battle goes on", actor->gameObject().name);
            break;
        }
    }
    co_await WaitSeconds(0.3f);
    // Statuses are ticked before deaths are checked, so a fighter brought down by its status falls
    // in the same turn. Both squads are checked before the turn ends, which lets HandleEndTurn
    // judge the final picture.
    TeamAt(0)->CheckStats();
    TeamAt(1)->CheckStats();
    co_await WaitSeconds(0.5f);
    TeamAt(0)->CheckDeath();
    TeamAt(1)->CheckDeath();
    co_await WaitSeconds(0.5f);
    HandleEndTurn();
}

void GameControl::HandleEndTurn() {
    // The relay may have ended the battle while the attack played.
    if (m_GameState == GameStates::MatchEnd || m_EndStarted) return;
    bool single = Mode() == GameModes::Singleplayer;
    int myTeam = m_GameplayData->m_MyTeam;
    // The local squad is tested first, so if both squads fell in the same move the local side
    // loses.
    if (TeamAt(0)->AllDead()) {
        // The losing side is the other one; m_OtherTeam is not written for every mode.
        m_GameplayData->m_GameEndResult = single ? 1 : 1 - myTeam;
        HandleGameEnd();
        BattleHooks::Services().PlaySound("You Lose (6)");
        return;
    }
    if (TeamAt(1)->AllDead()) {
        m_GameplayData->m_GameEndResult = single ? 0 : myTeam;
        HandleGameEnd();
        BattleHooks::Services().PlaySound("You Win (5)");
        return;
    }
    if (m_Turn == 1) {
        m_Turn = 0;
        m_TurnTimer = kTurnSeconds;
        m_StartTimer = true;
        m_GameState = GameStates::ChooseHero;
    } else {
        m_Turn = 1;
        // A remote opponent's move arrives through HandleOpponentTurn, so the battle only waits.
        // In the tutorial the computer's first answer is held back until step 2 has been passed.
        if (TeamAt(1)->m_ControlType == 1) {
            m_GameState = GameStates::WaitForOther;
        } else if (Mode() == GameModes::Tutorial && !BattleHooks::Tutorial().Passed(2)) {
            m_GameState = GameStates::None;
            BattleHooks::Tutorial().StartTut_4();
        } else {
            // The state is left as it was during the attack, so local input stays refused until
            // the computer has moved.
            StartSequence(Co_AIAction(1.5f));
        }
    }
    // The target is null after a heal chosen by the local player.
    if (m_LastTarget) m_LastTarget->HideHighlight();
    if (m_LastActor) m_LastActor->HideHighlight();
    BattleHooks::Screens().ShowTurn();
    BattleHooks::Services().PlaySound("Queue");
}

// Starts the computer's move from outside this class, for the case where HandleEndTurn handed
// control to the tutorial instead of starting it.
void GameControl::TutorialAIAction() { StartSequence(Co_AIAction(1.5f)); }

Sequence GameControl::Co_AIAction(float delay) {
    co_await WaitSeconds(delay);
    // The battle can end during the delay, so this is tested again before anything is drawn.
    if (m_GameState == GameStates::MatchEnd) co_return;
    Team* t0 = TeamAt(0);
    Team* t1 = TeamAt(1);
    int a = DrawShownSlot(t1);
    int tg = DrawShownSlot(t0);
    if (a < 0 || tg < 0) {
        // Nobody to act or nobody to hit: the turn passes, or the battle ends if a squad fell.
        Log::Infof("The computer has no {} this turn; the turn passes", a < 0 ? "fighter" : "target");
        // HandleEndTurn covers both cases: it ends the battle if a squad is all dead, and
        // otherwise gives the turn back to the local side.
        HandleEndTurn();
        co_return;
    }
    Pawn* actor = t1->PawnAt(a);
    Pawn* target = t0->PawnAt(tg);
    int action = 0;
    if (Mode() == GameModes::MultiplayerAI) {
        action = DrawReadyAbility(actor, true);
        actor->m_AttackNum = action;
        actor->ApplyAbilityCooldown();
        // The computer in online form hits with 70 percent of the calculated damage, and the
        // fraction is dropped: 25 becomes 17.
        actor->CurrentAttackDamage = int(actor->CalculateDamage() * 0.7f);
    } else {
        auto* enemy = dynamic_cast<EnemyPawn_A*>(actor);
        // Gives 0 or 1 for an enemy that has the second attack, and 0 for the others. EnemyPawn_A
        // rolls damage for each hit, so CurrentAttackDamage is worked out only for other fighter
        // classes.
        action = enemy && enemy->m_SecondAttack ? Random::Range(0, 2) : 0;
        actor->m_AttackNum = action;
        if (!enemy) actor->CurrentAttackDamage = int(actor->CalculateDamage());
    }
    t1->m_ActionType = action;
    // From here the move takes the same path as a local one. Co_Attack reads the side from m_Turn,
    // which must already be 1.
    m_SelectedPawn = actor;
    m_SelectedPawnNum = a;
    m_SelectedAttackNum = action;
    m_SelectedEnemy = target;
    m_SelectedEnemyNum = tg;
    target->ShowHighlight();
    actor->ShowHighlight();
    StartAttack();
}

void GameControl::HandleOpponentTurn(int charNum, int actionNum, int enmeyNum, int damage) {
    Team* t0 = TeamAt(0);
    Team* t1 = TeamAt(1);
    Pawn* actor = t1 ? t1->PawnAt(charNum) : nullptr;
    Pawn* target = t0 ? t0->PawnAt(enmeyNum) : nullptr;
    // An unknown fighter or ability drops the move before any state is changed. A missing target
    // is let through, because a heal has none.
    if (!actor || actionNum < 0 || actionNum > 2) {
        Log::Errorf("Error: opponent move {} {} {} names no fighter or ability; ignored", charNum, actionNum, enmeyNum);
        return;
    }
    if (m_GameState == GameStates::MatchEnd || m_EndStarted) {
        Log::Infof("Opponent move {} {} {} after the end of the battle; ignored", charNum, actionNum, enmeyNum);
        return;
    }
    // The move is the opponent's whatever state the battle is in.
    m_Turn = 1;
    actor->m_AttackNum = actionNum;
    t1->m_ActionType = actionNum;
    m_SelectedAttackNum = actionNum;
    // The damage is taken as sent and not worked out again, so that both players see the same
    // health.
    actor->CurrentAttackDamage = damage;
    m_SelectedPawn = actor;
    m_SelectedPawnNum = charNum;
    m_SelectedEnemy = target;
    m_SelectedEnemyNum = enmeyNum;
    StartAttack();
    if (target) target->ShowHighlight();
}

// ------------------------------------------------------------------ power items

void GameControl::UseItem(int itemNum) {
    // m_DataStorage is set only after Start has found two squads, so this test also covers the use
    // of the teams below. The remaining count and m_UsedItem are left to the caller to check.
    if (itemNum < 0 || itemNum > 3 || !m_DataStorage) return;
    BattleHooks::Services().AddAchievement(2);
    // Lowered before the save, so quitting right after the use cannot keep the item.
    if (itemNum < int(m_DataStorage->PowerCounts.size())) Grant(m_DataStorage->PowerCounts[size_t(itemNum)], -1);
    Save();
    BattleHooks::Services().PlaySound("Special & Powerup (18)");
    // Items 0 and 2 act on the local squad, 1 and 3 on the opposing one. Using an item neither
    // ends the turn nor changes m_GameState.
    switch (itemNum) {
        case 0: TeamAt(0)->HealTeam(); break;  // the squad heal, with its effect
        case 1: TeamAt(1)->AddStats(0, 6); break;
        case 2: TeamAt(0)->AddStats(1, 5); break;
        case 3: TeamAt(1)->AddStats(2, 3); break;
    }
    m_UsedItem[size_t(itemNum)] = true;
    m_SpecialItemUsed = true;
}

// ------------------------------------------------------------------ the end

void GameControl::HandleGameEnd() {
    // m_EndStarted is set at once, before the sequence runs, so the end is handled only once even
    // if it is reported from two places. The caller must have stored m_GameEndResult beforehand.
    if (m_GameState == GameStates::MatchEnd || m_EndStarted) return;
    m_EndStarted = true;
    StartSequence(Co_HandleGameEnd());
}

Sequence GameControl::Co_HandleGameEnd() {
    m_GameplayData->m_GameEnded = true;
    m_GameState = GameStates::MatchEnd;
    m_StartTimer = false;
    BattleHooks::Screens().SetBattleScreenVisible(false);
    // Copied before the wait, so the screen shown later matches the result already reported to the
    // observer.
    int result = m_GameplayData->m_GameEndResult;
    BattleHooks::Observer().OnEnd(result);
    co_await WaitSeconds(1.0f);
    auto& screens = BattleHooks::Screens();
    switch (Mode()) {
        case GameModes::Tutorial: screens.ShowUI(result != 0 ? "LevelLoseUI" : "LevelEndUI"); break;
        case GameModes::Singleplayer:
            if (result != 0) {
                screens.ShowUI("LevelLoseUI");
            } else {
                int played = m_GameplayData->m_LevelNum;
                // m_FirstTime has to be decided before m_LastLevelNum is raised. With the last
                // level at 4, winning level 4 marks a first win and raises it to 5; winning level
                // 2 again changes neither. After kLastLevel it is not raised further.
                if (played == m_DataStorage->m_LastLevelNum) m_FirstTime = true;
                int next = played + 1;
                if (next <= kLastLevel && next > m_DataStorage->m_LastLevelNum) m_DataStorage->m_LastLevelNum = next;
                screens.ShowUI("LevelEndUI");
            }
            break;
        case GameModes::Multiplayer:
            // Only the player numbered 0 reports the result, so the two sides of a match do not
            // both send it.
            if (m_GameplayData->m_MyTeam == 0) BattleHooks::Relay().SendEndGame(result);
            screens.ShowUI("OnlineGameEndUI");
            break;
        case GameModes::MultiplayerAI: screens.ShowUI("OnlineGameEndUI"); break;
        default: break;
    }
}

void GameControl::QuitBattle() {
    if (!m_GameplayData) return;
    m_GameplayData->m_PauseState = false;
    // Leaving counts as a loss: the win goes to the other side. The end sequence is not started,
    // so no result screen appears, and here the relay is told whichever number the player has.
    m_GameplayData->m_GameEndResult = 1 - m_GameplayData->m_MyTeam;
    m_GameplayData->m_GameEnded = true;
    m_StartTimer = false;
    if (Mode() == GameModes::Multiplayer) BattleHooks::Relay().SendEndGame(m_GameplayData->m_GameEndResult);
}

// ------------------------------------------------------------------ pause

void GameControl::PauseGame() {
    Pause = true;
    // With the time scale at 0 the game-time waits of a running attack stand still and continue
    // after ResumeGame, so a pause does not cut a move short.
    Time::timeScale = 0;
    BattleHooks::Screens().SetBattleScreenVisible(false);
    BattleHooks::Screens().ShowUI("PauseUI");
}

void GameControl::ResumeGame() {
    BattleHooks::Screens().SetBattleScreenVisible(true);
    Pause = false;
    Time::timeScale = 1;
}

namespace {
Sequence Co_Restart() {
    // Real time: the pause screen asks for the restart while the game is still frozen.
    co_await WaitSecondsRealtime(1.0f);
    BattleHooks::Services().ReloadScene();
}
}  // namespace

// The restart sequence uses nothing from the battle, so a free function is enough; it still runs
// on this component through StartSequence.
void GameControl::RestartLevel() { StartSequence(Co_Restart()); }

}  // namespace tv
