/*
 * Posts forms to the web server's scripts and turns the plain text answers into fields and flags.
 * Each component follows the same path: Awake publishes it as m_Main and settles its URL, a public
 * method starts a coroutine, and the coroutine awaits the answer, parses it through WebAnswers and
 * raises flags last. The two ranking clients also use m_GettingData to keep to one request at a
 * time. The message and picture clients go on to download an image and turn it into a sprite
 * before showing it.
 */
#include "backend/WebClients.h"

#include <charconv>

#include "core/JsonRecord.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "data/GameRecords.h"
#include "data/PlayerData.h"
#include "platform/ComponentRegistry.h"
#include "platform/net/Http.h"
#include "platform/prefs/CredentialStore.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Handlers.h"
#include "ui/ImageManager.h"
#include "ui/Sound.h"
#include "ui/UISystem.h"

namespace tv {

namespace WebAnswers {

std::string BaseUrl() {
    std::string base = Settings::Get("web_base_url", "http://127.0.0.1:8084/");
    if (!base.empty() && base.back() != '/') base += '/';
    return base;
}

namespace {
// The pieces are views into body, so body must outlive them. There is one more piece than there
// are separators: "a|b|" gives "a", "b" and an empty last piece, and an empty body gives one empty
// piece.
std::vector<std::string_view> Split(std::string_view body, char sep) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    for (;;) {
        size_t at = body.find(sep, start);
        pieces.push_back(body.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return pieces;
        start = at + 1;
    }
}
}  // namespace

bool ReadRanks(std::string_view body, std::vector<DB_RankData>& out, size_t limit) {
    out.clear();
    // Split would return one empty piece for an empty body, which the JSON reader rejects, so the
    // empty list is answered first.
    if (body.empty()) return true;
    auto pieces = Split(body, '|');
    try {
        // With limit 10 and twelve pieces, the last two are never parsed, so a malformed piece
        // there does not fail the list.
        for (size_t i = 0; i < pieces.size() && i < limit; ++i) {
            JsonObjectReader r(pieces[i]);
            DB_RankData d;
            // A missing member takes its default instead of failing the record. An id of 0 can't
            // match the player, as IsOwnLine wants a positive user id.
            d.name = r.String("name").value_or("");
            d.id = r.Int("id").value_or(0);
            d.wins = r.Int("wins").value_or(0);
            d.level = r.Int("level").value_or(0);
            out.push_back(std::move(d));
        }
    } catch (const JsonError&) {
        // Records read before the bad piece remain in out, so callers must look at the result
        // before using the list.
        return false;
    }
    return true;
}

// Same reading as ReadRanks, with no level in the record.
bool ReadCupRanks(std::string_view body, std::vector<DB_DailyCupData>& out, size_t limit) {
    out.clear();
    if (body.empty()) return true;
    auto pieces = Split(body, '|');
    try {
        for (size_t i = 0; i < pieces.size() && i < limit; ++i) {
            JsonObjectReader r(pieces[i]);
            DB_DailyCupData d;
            d.name = r.String("name").value_or("");
            d.id = r.Int("id").value_or(0);
            d.wins = r.Int("wins").value_or(0);
            out.push_back(std::move(d));
        }
    } catch (const JsonError&) {
        return false;
    }
    return true;
}

bool IsOwnLine(const PlayerData* player, int lineId) {
    // A player without an account has no positive id. Without that test, a line lacking an id (0)
    // would be taken for a player whose id is 0.
    return player && player->m_UserID > 0 && lineId == player->m_UserID;
}

bool ReadInt(std::string_view text, int& out) {
    if (text.empty()) return false;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The end pointer must reach the end of the text: "12" is accepted, "12 " and "+12" are not. A
    // number too large for int fails through ec. After a refusal out may still hold the leading
    // digits, as 12 for "12x", so use it only on true.
    return ec == std::errc() && p == text.data() + text.size();
}

}  // namespace WebAnswers

namespace {
PlayerData* SharedPlayer() {
    auto* r = GameRecords::Current();
    return r ? &r->m_PlayerData : nullptr;
}
std::string OwnEmail(PlayerData* p) { return p ? p->m_PlayerEmail : std::string(); }
using WebAnswers::IsOwnLine;
}  // namespace

// ---------------------------------------------------------------- DBRanks

void DBRanks::Reflect(FieldVisitor& v) { v.Field("m_RootURL", m_RootURL); }

// A player or URL set beforehand is kept; only an empty one gets the default.
void DBRanks::Awake() {
    m_Main = this;
    if (!m_PlayerData) m_PlayerData = SharedPlayer();
    if (m_RootURL.empty()) m_RootURL = WebAnswers::BaseUrl() + "Quorrel/";
}

void DBRanks::Start() {
    m_GettingData = m_CompleteData = m_PlayerIsInTop = m_UnreadableData = false;
    GetRanks();
    GetPlayerRank();
}

void DBRanks::OnDestroy() {
    // A newer instance may have taken m_Main already, and clearing it then would hide that one.
    if (m_Main == this) m_Main = nullptr;
}

// The flags are cleared even when a request is already running; no second one starts, and the
// running one raises them when it ends.
void DBRanks::GetRanks() {
    m_PlayerIsInTop = false;
    m_CompleteData = m_UnreadableData = false;
    if (!m_GettingData) StartSequence(Co_GetRanks());
}

void DBRanks::GetPlayerRank() {
    m_CompleteData = m_UnreadableData = false;
    if (!m_GettingData) StartSequence(Co_GetPlayerRank());
}

// The table is replaced only after an answer arrives, so a connection error keeps the previous
// lines. m_GettingData has to be cleared on every way out, or no later request could start.
Sequence DBRanks::Co_GetRanks() {
    m_GettingData = true;
    Log::Info("starting");
    auto request = Http::PostFormAsync(m_RootURL + "GetRanks.php", Http::Fields{});
    auto answer = co_await request;
    if (answer.outcome == Http::Outcome::ConnectionError) {
        Log::Info(answer.error);
        m_GettingData = false;
        co_return;
    }
    Log::Infof("php error : {}", answer.body);
    // Always kTopCount lines, so a shorter answer leaves blank lines after the filled ones.
    // m_FilledCount tells them apart and stays 0 if the parsing below fails.
    m_TopPlayersList.assign(kTopCount, LeaderBoardData{});
    m_FilledCount = 0;
    // Counted for the log only: two separators mean three pieces, and an empty body means none.
    size_t pieces = answer.body.empty() ? 0 : size_t(std::count(answer.body.begin(), answer.body.end(), '|')) + 1;
    Log::Infof("count : {}", pieces);
    std::vector<DB_RankData> ranks;
    if (!WebAnswers::ReadRanks(answer.body, ranks, kTopCount)) {
        Log::Info("Error: the ranks answer is not a list of players");
        m_UnreadableData = true;
        m_GettingData = false;
        co_return;
    }
    // ReadRanks was given kTopCount as its limit, so i stays inside the table.
    for (size_t i = 0; i < ranks.size(); ++i) {
        auto& line = m_TopPlayersList[i];
        line.m_PlayerName = ranks[i].name;
        line.m_PlayerID = ranks[i].id;
        line.m_PlayerLevel = ranks[i].level;
        line.m_WinCount = ranks[i].wins;
        line.m_PlayerNum = int(i);
        if (IsOwnLine(m_PlayerData, ranks[i].id)) m_PlayerIsInTop = true;
    }
    m_FilledCount = int(ranks.size());
    // Raised after the lines and the count are in place, so a screen that polls it finds a
    // finished table.
    m_CompleteData = true;
    m_GettingData = false;
}

Sequence DBRanks::Co_GetPlayerRank() {
    m_GettingData = true;
    Log::Info("GetPlayerRank");
    Http::Fields form{{std::string("email"), OwnEmail(m_PlayerData)}};
    auto request = Http::PostFormAsync(m_RootURL + "GetPlayerRank.php", std::move(form));
    auto answer = co_await request;
    if (answer.outcome == Http::Outcome::ConnectionError) {
        Log::Info(answer.error);
        m_GettingData = false;
        co_return;
    }
    Log::Infof("player rank : {}", answer.body);
    int ahead = 0;
    if (WebAnswers::ReadInt(answer.body, ahead)) {
        // The answer is the number of players ahead: 0 makes rank 1, and 3 makes rank 4.
        m_PlayerRank = ahead + 1;
        m_CompleteData = true;
    } else {
        m_UnreadableData = true;
    }
    m_GettingData = false;
}

// ---------------------------------------------------------------- DBDailyCup

void DBDailyCup::Reflect(FieldVisitor& v) {
    v.Field("m_RootURL", m_RootURL);
    v.Field("m_RewardCount", m_RewardCount);
}

void DBDailyCup::Awake() {
    m_Main = this;
    if (!m_PlayerData) m_PlayerData = SharedPlayer();
    if (m_RootURL.empty()) m_RootURL = WebAnswers::BaseUrl();
}

void DBDailyCup::OnDestroy() {
    if (m_Main == this) m_Main = nullptr;
}

void DBDailyCup::AddWin() {
    // AddWin and GetRanks share m_GettingData. A call made while either request runs sends nothing
    // and is not queued.
    if (!m_GettingData) StartSequence(Co_AddWin());
}

void DBDailyCup::GetRanks() {
    if (!m_GettingData) StartSequence(Co_GetRanks());
}

// Flags are stored as integers, and only 1 counts as true. With nothing stored the count becomes
// 0, replacing the value the field had.
void DBDailyCup::LoadData() {
    m_HaveReward = Prefs::GetInt("m_HaveReward", 0) == 1;
    m_GotReward = Prefs::GetInt("m_GotReward", 0) == 1;
    m_RewardCount = Prefs::GetInt("m_RewardCount", 0);
}

Sequence DBDailyCup::Co_AddWin() {
    m_GettingData = true;
    Log::Info("starting");
    // The server counts a win only for the session's own account.
    Http::Fields form{{std::string("email"), OwnEmail(m_PlayerData)}};
    // The token field is left out altogether when the credential store is not open.
    if (CredentialStore::IsOpen()) form.emplace_back("token", CredentialStore::Get("m_SessionToken").value_or(""));
    auto request = Http::PostFormAsync(m_RootURL + "AddWin.php", std::move(form));
    auto answer = co_await request;
    // The outcome is only logged; no flag tells a screen whether the win was counted.
    Log::Info(answer.outcome == Http::Outcome::ConnectionError ? answer.error : answer.body);
    m_GettingData = false;
}

// m_CompleteData here means the request is over, and a connection error sets it too.
// m_ResievedData is the one raised only when a list was read.
Sequence DBDailyCup::Co_GetRanks() {
    m_CompleteData = false;
    m_GettingData = true;
    Log::Info("starting");
    auto request = Http::PostFormAsync(m_RootURL + "GetCupRanks.php", Http::Fields{});
    auto answer = co_await request;
    if (answer.outcome == Http::Outcome::ConnectionError) {
        Log::Info(answer.error);
    } else {
        Log::Info(answer.body);
        std::vector<DB_DailyCupData> ranks;
        // Parsed into a local list first, so an unreadable answer leaves the shown table, its
        // count and m_PlayerIsInTop as they were. m_CompleteData stays false in that case.
        if (!WebAnswers::ReadCupRanks(answer.body, ranks, DBRanks::kTopCount)) {
            Log::Info("Error: the cup answer is not a list of players");
            m_GettingData = false;
            co_return;
        }
        m_TopPlayersList.assign(DBRanks::kTopCount, LeaderBoardData{});
        m_PlayerIsInTop = false;
        for (size_t i = 0; i < ranks.size(); ++i) {
            auto& line = m_TopPlayersList[i];
            line.m_PlayerName = ranks[i].name;
            line.m_PlayerID = ranks[i].id;
            line.m_PlayerNum = int(i);
            if (IsOwnLine(m_PlayerData, ranks[i].id)) m_PlayerIsInTop = true;
        }
        m_FilledCount = int(ranks.size());
        m_ResievedData = true;
    }
    m_CompleteData = true;
    m_GettingData = false;
}

// ---------------------------------------------------------------- daily match, server message

void CheckDailyMatch::Reflect(FieldVisitor& v) { v.Field("m_RootURL", m_RootURL); }
void CheckDailyMatch::Awake() {
    m_Main = this;
    if (m_RootURL.empty()) m_RootURL = WebAnswers::BaseUrl();
}
void CheckDailyMatch::Start() {
    // Cleared before asking, so the teams are not taken for an answer until one has been read.
    m_GotMatchData = false;
    m_Teams = {0, 0};
    DoCheckMatchData();
}
void CheckDailyMatch::OnDestroy() {
    if (m_Main == this) m_Main = nullptr;
}
void CheckDailyMatch::DoCheckMatchData() { StartSequence(Co_Check()); }

Sequence CheckDailyMatch::Co_Check() {
    Log::Info("starting");
    auto request = Http::PostFormAsync(m_RootURL + "Pitchora_GetDailyMatch.php", Http::Fields{});
    auto answer = co_await request;
    if (answer.outcome == Http::Outcome::ConnectionError) {
        Log::Info(answer.error);
        co_return;
    }
    Log::Infof("version : {}", answer.body);
    std::string_view body = answer.body;
    auto comma = body.find(',');
    int a = 0, b = 0;
    if (comma == std::string_view::npos) co_return;
    std::string_view second = body.substr(comma + 1);
    // Further fields are cut off: "4,9,1" gives a = 4 and b = 9. A body without a comma was
    // refused above.
    second = second.substr(0, second.find(','));
    // Both numbers are read into locals first, so m_Teams never ends up with only one of them
    // replaced.
    if (!WebAnswers::ReadInt(body.substr(0, comma), a) || !WebAnswers::ReadInt(second, b)) co_return;
    m_GotMatchData = true;
    m_Teams = {a, b};
}

void CheckServerMessage::Reflect(FieldVisitor& v) { v.Field("m_RootURL", m_RootURL); }
void CheckServerMessage::Awake() {
    m_Main = this;
    if (m_RootURL.empty()) m_RootURL = WebAnswers::BaseUrl();
}
void CheckServerMessage::Start() {
    m_GotMatchData = false;
    m_Teams = {0, 0};
    DoCheckMatchData();
}
void CheckServerMessage::OnDestroy() {
    if (m_Main == this) m_Main = nullptr;
}
void CheckServerMessage::DoCheckMatchData() { StartSequence(Co_Check()); }

// Two requests in a row: the script's answer names a picture, which is then fetched. Each step
// that yields nothing usable ends the sequence, and what was stored before it stays.
Sequence CheckServerMessage::Co_Check() {
    Log::Info("starting");
    auto request = Http::PostFormAsync(m_RootURL + "Pitchora_GetMessage.php", Http::Fields{});
    auto answer = co_await request;
    if (answer.outcome == Http::Outcome::ConnectionError) {
        Log::Info(answer.error);
        co_return;
    }
    Log::Infof("version : {}", answer.body);
    // Set for any answer, before its fields are looked at, so it does not promise an id or a
    // picture.
    m_GotMatchData = true;
    std::string_view body = answer.body;
    auto comma = body.find(',');
    if (comma == std::string_view::npos) co_return;
    m_MessageId = std::string(body.substr(0, comma));
    // For "12,pic,x" the commas are at 2 and 6, so the length is 6 - 2 - 1 = 3 and the result is
    // "pic". Without a second comma the length wraps to a huge number, and substr stops at the end
    // of the body.
    std::string address(body.substr(comma + 1, body.find(',', comma + 1) - comma - 1));
    if (address.empty()) co_return;
    auto pictureRequest = Http::GetAsync(address);
    auto picture = co_await pictureRequest;
    // Unlike the script's answer, the picture needs a full success, so an error page is not handed
    // to the image decoder.
    if (picture.outcome != Http::Outcome::Success) {
        Log::Info(picture.error);
        co_return;
    }
    m_MessagePicture = ImageManager::GetSpriteFromBytes(picture.body);
    if (m_MessagePicture.empty()) {
        Log::Info("Error: the server message picture is not an image");
        co_return;
    }
    // Each message once a run: the menu scene starts again after every play.
    static std::string shownId;
    // The id is recorded only once the panel is known to exist. In a scene without it the message
    // stays unshown and can still appear later in the run.
    if (m_MessageId == shownId || !UISystem::m_Main || !UISystem::FindUIByName(kPanel)) co_return;
    // The picture is stored before the panel is shown because ServerMessagePanel reads it in its
    // Start.
    shownId = m_MessageId;
    UISystem::ShowUI(kPanel);
}

// ---------------------------------------------------------------- version check

void CheckVersion::Reflect(FieldVisitor& v) { v.Field("m_RootURL", m_RootURL); }
void CheckVersion::Awake() {
    m_Main = this;
    if (m_RootURL.empty()) m_RootURL = WebAnswers::BaseUrl();
}
void CheckVersion::Start() {
    m_GotVersion = false;
    m_CurrectVersion = false;
    DoCheckVersion();
}
void CheckVersion::OnDestroy() {
    if (m_Main == this) m_Main = nullptr;
}
void CheckVersion::DoCheckVersion() {
    // Cleared for each new try, so a screen polling m_Failed doesn't react to the previous one.
    m_Failed = false;
    StartSequence(Co_Check());
}

Sequence CheckVersion::Co_Check() {
    Log::Info("starting");
    auto request = Http::PostFormAsync(m_RootURL + "Quorrel/CheckVersion_Quorrel.php", Http::Fields{});
    auto answer = co_await request;
    if (answer.outcome != Http::Outcome::Success) {
        // An error page is not a version: it must not tell the player to update.
        Log::Info(answer.error.empty() ? "version check: HTTP " + std::to_string(answer.status) : answer.error);
        m_Failed = true;
        co_return;
    }
    Log::Infof("version : {}", answer.body);
    // From here a screen can tell three states apart: no answer yet, an answer that matches, and
    // an answer that differs. m_CurrectVersion alone is false in the first and the last.
    m_GotVersion = true;
    // The comparison is exact, so even a trailing line break in the answer counts as a different
    // version.
    if (answer.body == Settings::Get("build_version")) m_CurrectVersion = true;
}

// ---------------------------------------------------------------- daily message screens

void DailyMessageUI::Reflect(FieldVisitor& v) { v.Field("m_MainImage", m_MainImage); }
void DailyMessageUI::Start() { StartSequence(Co_LoadPicture()); }

// Uses the base URL directly, as this component has no m_RootURL of its own.
Sequence DailyMessageUI::Co_LoadPicture() {
    auto request = Http::GetAsync(WebAnswers::BaseUrl() + "PitchoraMsgImgs/img.png");
    auto picture = co_await request;
    if (picture.outcome != Http::Outcome::Success) {
        Log::Info(picture.error);
        co_return;
    }
    SpriteRef sprite = ImageManager::GetSpriteFromBytes(picture.body);
    if (sprite.empty()) {
        Log::Info("Error: the daily message picture is not an image");
        co_return;
    }
    // The image is set only after a good decode; until then, and after a failure, it keeps the
    // sprite it had.
    if (m_MainImage) m_MainImage->SetSprite(sprite);
}

void DailyMessageUI::BtnExit() {
    // This screen is removed through the screen manager, while ServerMessagePanel only deactivates
    // its object.
    UISystem::RemoveUI(&gameObject());
    SoundGallery::PlaySound("button32");
}

void ServerMessagePanel::Reflect(FieldVisitor& v) { v.Field("m_MessageImage", m_MessageImage); }

void ServerMessagePanel::Start() {
    // The picture is taken once, at Start; one that arrives later is not picked up by this panel.
    if (m_MessageImage && CheckServerMessage::m_Main && !CheckServerMessage::m_Main->m_MessagePicture.empty())
        m_MessageImage->SetSprite(CheckServerMessage::m_Main->m_MessagePicture);
}

void ServerMessagePanel::BtnExit() {
    gameObject().SetActive(false);
    SoundGallery::PlaySound("button32");
}

TV_COMPONENT(DBRanks);
TV_COMPONENT(DBDailyCup);
TV_COMPONENT(CheckDailyMatch);
TV_COMPONENT(CheckServerMessage);
TV_COMPONENT(CheckVersion);
TV_COMPONENT(DailyMessageUI);
TV_COMPONENT(ServerMessagePanel);
// The button handlers are registered under their method names as text, so renaming a method means
// checking the string as well.
TV_HANDLERS(DailyMessageUI, {"BtnExit", &DailyMessageUI::BtnExit});
TV_HANDLERS(ServerMessagePanel, {"BtnExit", &ServerMessagePanel::BtnExit});

}  // namespace tv
