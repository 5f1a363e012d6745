// Script commands for driving battles headless (tarvona --headless --script FILE):
//
//   start-battle MODE [LEVEL]        MODE tutorial | single | ai; loads "FightScene-1"
//   tap-fighter SIDE SLOT            taps that fighter on the stage (SIDE 0 yours, 1 the enemy)
//   wait-battle-state STATE [TIMEOUT]  e.g. ChooseHero, ChooseEnemy, MatchEnd
//   play-turn                        one local move: fighter button, a ready ability, an enemy
//   play-until-screen NAME [TIMEOUT] plays local moves until the screen opens
#include <charconv>
#include <string>
#include <vector>

#include "battle/GameControl.h"
#include "battle/FightCamera.h"
#include "battle/Pawn.h"
#include "battle/Team.h"
#include "data/GameRecords.h"
#include "platform/Scene.h"
#include "platform/ScriptCommands.h"
#include "platform/SceneManager.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/UIQuery.h"

namespace tv {
namespace {
using States = GameControl::GameStates;
using Args = ScriptArgs;

// Indexed by the numeric value of the state, so the order must match GameStates. Scripts have to
// type these exact spellings, "Enganging" included.
constexpr const char* kStateNames[] = {"None", "MatchStart", "MatchEnd", "ChooseHero",
                                       "ChooseAction", "ChooseEnemy", "Enganging", "WaitForOther"};

// Succeeds only if the whole text is a number: "12" gives 12, while "12x" and an empty string
// fail. The output may already be changed on failure, so callers must go by the return value.
bool ToInt(const std::string& s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
bool ToFloat(const std::string& s, float& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// The table covers values 0 to 7. A state beyond it is shown as its number, so 8 becomes "8".
std::string StateName(States s) {
    int i = int(s);
    return i >= 0 && i < int(std::size(kStateNames)) ? kStateNames[i] : std::to_string(i);
}

// Also false when there is no battle, which lets it serve directly as a wait condition while a
// scene is still loading.
bool LocalTurnReady() {
    GameControl* gc = GameControl::m_Current;
    return gc && gc->m_Turn == 0 && gc->m_GameState == States::ChooseHero && !gc->Pause;
}

// As in the other helpers and commands here, an empty string means success and any other text is
// the error message.
std::string TapUI(ScriptContext& r, const std::string& name) {
    Scene* scene = SceneManager::Active();
    auto point = scene ? UI::FindTapPoint(*scene, name) : std::nullopt;
    if (!point) return "no visible UI element named " + name;
    return r.PressAt(*point, 0);
}

// Presses the screen point over the fighter, so the tap takes the same route as a player's input.
// A fighter that is missing or not available is reported as an error before any press.
std::string TapFighter(ScriptContext& r, int side, int slot) {
    GameControl* gc = GameControl::m_Current;
    if (!gc) return "no battle in scene " + SceneManager::ActiveName();
    Team* team = gc->TeamAt(side);
    Pawn* pawn = team ? team->PawnAt(slot) : nullptr;
    if (!pawn || !pawn->IsAvailable()) return "fighter " + std::to_string(side) + " " + std::to_string(slot) + " is not on the stage";
    // The middle of its pick shape, where a finger would land.
    Vec3 p = pawn->position();
    if (auto* shape = pawn->gameObject().GetComponentInChildren<Collider2D>()) {
        // The offset is local to the object that holds the collider, which may be a child of the
        // fighter, so it has to go through that object's transform. Without a collider the
        // fighter's own position is used.
        Vec3 c = shape->gameObject().TransformPoint({shape->m_Offset.x, shape->m_Offset.y, 0});
        p = {c.x, c.y, p.z};
    }
    Vec2 screen;
    // The fight camera does the conversion when there is one, and the main camera is only the
    // substitute.
    if (FightCamera::m_Current) screen = FightCamera::m_Current->StageToScreen({p.x, p.y});
    else if (Camera* cam = Camera::Main()) screen = cam->WorldToScreen({p.x, p.y});
    else return "no camera in scene " + SceneManager::ActiveName();
    return r.PressAt(screen, 0);
}

// Gives the lowest slot whose fighter is available, or -1 when there is none or the team is null.
int FirstAvailable(Team* team) {
    for (int i = 0; team && i < 3; ++i)
        if (Pawn* p = team->PawnAt(i); p && p->IsAvailable()) return i;
    return -1;
}

// Searches from the last ability down, so the highest-numbered one that is owned and has no
// cooldown left wins. With three owned abilities and cooldowns 0, 0, 2 the result is 1. 0 is also
// the fallback when nothing is ready.
int ReadyAbility(const Pawn* pawn) {
    if (!pawn || !pawn->m_CharacterData) return 0;
    const auto& abilities = pawn->m_CharacterData->m_Abilities;
    for (int i = int(abilities.size()) - 1; i >= 0; --i)
        if (abilities[size_t(i)].IsOwned() && i < int(pawn->m_CoolDown.size()) && pawn->m_CoolDown[size_t(i)] == 0) return i;
    return 0;
}

// One local move through the screen and the stage, as a player makes it.
std::string PlayTurn(ScriptContext& r, float timeout) {
    // The timeout applies to each of the three waits separately, so one turn can take up to three
    // times as long.
    if (!r.WaitUntil(LocalTurnReady, timeout)) return "the local turn did not come within " + std::to_string(int(timeout)) + " s";
    GameControl* gc = GameControl::m_Current;
    int fighter = FirstAvailable(gc->TeamAt(0));
    if (fighter < 0) return "no fighter of yours is on the stage";
    if (auto e = TapUI(r, "btn-fighter-" + std::to_string(fighter)); !e.empty()) return e;
    // The tap only presses the button. The state change shows that the pick was taken, and
    // m_SelectedPawn is read only after it.
    if (!r.WaitUntil([] { auto* g = GameControl::m_Current; return g && g->m_GameState == States::ChooseAction; }, timeout))
        return "the fighter pick was not taken";
    int ability = ReadyAbility(GameControl::m_Current->m_SelectedPawn);
    if (auto e = TapUI(r, "btn-ability-" + std::to_string(ability)); !e.empty()) return e;
    // If the chosen ability is refused, for example because ReadyAbility fell back to 0, the state
    // does not change and this wait reports it.
    if (!r.WaitUntil([] { auto* g = GameControl::m_Current; return !g || g->m_GameState != States::ChooseAction; }, timeout))
        return "the ability pick was not taken";
    gc = GameControl::m_Current;
    if (gc->m_GameState != States::ChooseEnemy) return "";  // abilities without a target start at once
    int enemy = FirstAvailable(gc->TeamAt(1));
    if (enemy < 0) return "no enemy is on the stage";
    return TapFighter(r, 1, enemy);
}

// The initialiser of this constant registers the commands at program start. Its value is never
// read, hence the attribute.
const bool g_Registered [[maybe_unused]] = [] {
    ScriptCommands::Register("start-battle", [](ScriptContext& r, const Args& w) -> std::string {
        const char* usage = "usage: start-battle tutorial|single|ai [LEVEL]";
        // w[0] is the command's own name, so arguments start at index 1 and a size below 2 means
        // that MODE is missing.
        if (w.size() < 2) return usage;
        auto* records = GameRecords::Current();
        if (!records) return "there are no game records in this run";
        GameplayData& setup = records->m_GameplayData;
        // The last stored level is the default, which an optional LEVEL replaces.
        int level = records->m_DataStorage.m_LastLevelNum;
        if (w.size() > 2 && !ToInt(w[2], level)) return usage;
        if (w[1] == "tutorial") setup.m_GameMode = GameModes::Tutorial;
        else if (w[1] == "single") setup.m_GameMode = GameModes::Singleplayer;
        else if (w[1] == "ai") setup.m_GameMode = GameModes::MultiplayerAI;
        else return usage;
        const auto& levels = records->m_Contents.m_Levels;
        setup.m_LevelNum = level;
        setup.m_MyTeam = 0;
        // The tutorial has its own theme. Other modes take the theme of the chosen level, or 0
        // when the level number lies outside the list.
        setup.m_FieldNum = setup.m_GameMode == GameModes::Tutorial ? records->m_Contents.m_Tutorial.m_LevelTheme
                           : level >= 0 && level < int(levels.size()) ? levels[size_t(level)].m_LevelTheme
                                                                      : 0;
        SceneManager::LoadScene("FightScene-1");
        // Tapping needs a running battle, so the command ends only when the scene is active and
        // its GameControl exists, or fails after 5 s.
        if (!r.WaitUntil([] { return SceneManager::ActiveName() == "FightScene-1" && GameControl::m_Current; }, 5))
            return "FightScene-1 did not load";
        return "";
    });
    ScriptCommands::Register("tap-fighter", [](ScriptContext& r, const Args& w) -> std::string {
        int side = 0, slot = 0;
        if (w.size() < 3 || !ToInt(w[1], side) || !ToInt(w[2], slot)) return "usage: tap-fighter SIDE SLOT";
        return TapFighter(r, side, slot);
    });
    ScriptCommands::Register("wait-battle-state", [](ScriptContext& r, const Args& w) -> std::string {
        float timeout = 10;
        if (w.size() < 2 || (w.size() > 2 && !ToFloat(w[2], timeout))) return "usage: wait-battle-state STATE [TIMEOUT]";
        std::string want = w[1];
        // The name is not checked against the table. A misspelt STATE never matches, so the
        // command runs to its timeout and then reports the actual state.
        if (r.WaitUntil([&] { return GameControl::m_Current && StateName(GameControl::m_Current->m_GameState) == want; }, timeout))
            return "";
        return "the battle is in state " + (GameControl::m_Current ? StateName(GameControl::m_Current->m_GameState) : "(none)") +
               ", not " + want;
    });
    // The 30 s must also cover the wait for the local turn to come round.
    ScriptCommands::Register("play-turn", [](ScriptContext& r, const Args&) -> std::string { return PlayTurn(r, 30); });
    ScriptCommands::Register("play-until-screen", [](ScriptContext& r, const Args& w) -> std::string {
        float timeout = 120;
        if (w.size() < 2 || (w.size() > 2 && !ToFloat(w[2], timeout))) return "usage: play-until-screen NAME [TIMEOUT]";
        // Turns the timeout into a number of loop passes. A pass is either one whole turn or one
        // idle frame.
        int frames = int(timeout / ScriptContext::kFrame);
        for (int i = 0; i < frames; ++i) {
            // Tested before each move, so a screen opened by the last turn ends the command
            // without another tap.
            if (r.ScreenOpen(w[1])) return "";
            if (LocalTurnReady()) {
                // The local turn is already here, so the 5 s are left for the picks. An error in a
                // turn ends the whole command.
                if (auto e = PlayTurn(r, 5); !e.empty()) return e;
            } else {
                r.Frame();
            }
        }
        return "screen " + w[1] + " did not open within " + w.at(w.size() > 2 ? 2 : 1) + " s";
    });
    return true;
}();

}  // namespace
}  // namespace tv
