/*
 * Runs the sign-in screen and the leaderboard screen, with the slow work in coroutines that wait
 * for answers over several frames. Sign-in checks the typed credentials through DbControl, then
 * loads the account and its progress and saves them locally. The leaderboard asks DBRanks for the
 * top list, builds one line per player and adds a line for the player when outside that list. Both
 * screens take pointers to the shared game records in Awake and add the service component they
 * need to their own object when none exists.
 */
#include "backend/AccountScreens.h"

#include "backend/DbControl.h"
#include "backend/ExchangingJsons.h"
#include "core/Log.h"
#include "data/DataStorage.h"
#include "data/GameRecords.h"
#include "data/HubHooks.h"
#include "data/NumberText.h"
#include "data/PlayerData.h"
#include "platform/ComponentRegistry.h"
#include "platform/Scene.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Handlers.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "ui/Sound.h"
#include "ui/UIData.h"
#include "ui/UIMessage.h"
#include "ui/UISystem.h"
#include "ui/UIWidgets.h"

namespace tv {

namespace {
// An empty string counts as blank too, since the search then finds nothing.
bool IsBlank(std::string_view s) {
    return s.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos;
}
// Plain range checks give the same answer in every locale and stay defined for negative char
// values, which isalpha does not accept.
bool AsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool AsciiAlnum(char c) { return AsciiLetter(c) || (c >= '0' && c <= '9'); }
bool LocalPart(char c) { return AsciiAlnum(c) || c == '.' || c == '_' || c == '%' || c == '+' || c == '-'; }
bool DomainPart(char c) { return AsciiAlnum(c) || c == '.' || c == '-'; }
}  // namespace

// ---------------------------------------------------------------- PlayerAccountUI

void PlayerAccountUI::Reflect(FieldVisitor& v) {
    v.Field("m_LoginInputs", m_LoginInputs);
    v.Field("m_SignupInput", m_SignupInput);
    v.Field("m_LoginPanel", m_LoginPanel);
    v.Field("m_SignupPanel", m_SignupPanel);
    v.Field("m_WaitingPanel", m_WaitingPanel);
    v.Field("m_TabImages", m_TabImages);
    v.Field("str_MessageUI", str_MessageUI);
}

void PlayerAccountUI::Awake() {
    m_Current = this;
    // Without loaded records these pointers stay null, which is why BtnBack tests m_PlayerData
    // before using it.
    if (auto* records = GameRecords::Current()) {
        m_PlayerData = &records->m_PlayerData;
        m_DataStorage = &records->m_DataStorage;
        m_Contents = &records->m_Contents;
    }
    auto& ui = UIData::Get();
    m_UIGraphicContents = &ui.m_UIGraphicContents;
    m_UITextContentsContents = &ui.m_UITextContentsContents;
    // A scene without a player database lends this screen one of its own.
    if (!DbControl::m_Current) {
        if (!ExchangingJsons::m_Current) gameObject().AddComponent<ExchangingJsons>();
        auto* db = gameObject().AddComponent<DbControl>();
        db->str_MessageUI = {UISystem::Message(0)};
    }
}

void PlayerAccountUI::Start() {
    ShowPanel(true);
    if (m_WaitingPanel) m_WaitingPanel->SetActive(false);
    if (auto* db = Db()) {
        m_SubscribedTo = db;
        // The handler captures this, so its id is kept for OnDestroy to remove it; otherwise the
        // event could call into a destroyed screen.
        m_InsertedHandler = db->OnInsertedData.Add([this] { HandleDataInserted(); });
    }
}

void PlayerAccountUI::OnDestroy() {
    // The remembered DbControl is touched only while it is still the current one, because the
    // stored pointer alone cannot tell whether the object still exists.
    if (m_SubscribedTo && m_SubscribedTo == DbControl::m_Current) m_SubscribedTo->OnInsertedData.Remove(m_InsertedHandler);
    // A newer screen may have taken over m_Current in its Awake, and that one must not be cleared
    // here.
    if (m_Current == this) m_Current = nullptr;
}

DbControl* PlayerAccountUI::Db() { return DbControl::m_Current; }

const std::string& PlayerAccountUI::Text(size_t i) const {
    // The fallback is static because the method returns a reference, which must outlive the call.
    static const std::string none;
    return i < str_MessageUI.size() ? str_MessageUI[i] : none;
}

void PlayerAccountUI::ShowText(size_t i) {
    UISystem::ShowMessage("UIMessage_A", 1, Text(i), UISystem::Graphic(kMessageIcon));
}

void PlayerAccountUI::ShowPanel(bool login) {
    if (m_LoginPanel) m_LoginPanel->SetActive(login);
    if (m_SignupPanel) m_SignupPanel->SetActive(!login);
    // Tab 0 belongs to login and the others to sign-up. With login false, tab 0 gives true ==
    // false and turns grey, while tab 1 gives false == false and turns white.
    for (size_t i = 0; i < m_TabImages.size(); ++i)
        if (m_TabImages[i]) m_TabImages[i]->m_Color = (i == 0) == login ? Color::White() : UITabControl::kUnselected;
}

void PlayerAccountUI::BtnOpenLogin() { ShowPanel(true); }
void PlayerAccountUI::BtnOpenSignup() { ShowPanel(false); }

bool PlayerAccountUI::ValidateEmail(std::string_view email) {
    // The split is at the first @. A second one lands in the domain, where neither DomainPart nor
    // AsciiLetter accepts it, so the text is refused.
    size_t at = email.find('@');
    if (at == 0 || at == std::string_view::npos) return false;
    for (char c : email.substr(0, at))
        if (!LocalPart(c)) return false;
    std::string_view domain = email.substr(at + 1);
    // The domain's characters include dots, so the last dot followed by two or more
    // letters closes the address, with at least one character before it.
    size_t dot = domain.rfind('.');
    // For the domain a.b.org the last dot leaves a.b to check as domain characters and org as the
    // ending. A domain of .org has its last dot at 0 and is refused, and a.b fails below because
    // its ending has one letter.
    if (dot == std::string_view::npos || dot == 0) return false;
    for (char c : domain.substr(0, dot))
        if (!DomainPart(c)) return false;
    std::string_view tld = domain.substr(dot + 1);
    if (tld.size() < 2) return false;
    for (char c : tld)
        if (!AsciiLetter(c)) return false;
    return true;
}

void PlayerAccountUI::ConfirmSignupBtn() {
    if (!DataStorage::CheckInternet()) {
        UISystem::ShowNoConnection(1);
        return;
    }
    for (size_t i = 0; i < m_SignupInput.size(); ++i) {
        // A missing input field reads as empty text and so fails the blank check like an unfilled
        // one. The first bad entry shows message 0 and ends the check, so the player sees one
        // notice at a time.
        const std::string entry = m_SignupInput[i] ? m_SignupInput[i]->text() : "";
        if (IsBlank(entry) || (i == 1 && !ValidateEmail(entry))) {
            ShowText(0);
            return;
        }
    }
}

void PlayerAccountUI::BtnLogin() {
    if (DataStorage::CheckInternet()) {
        if (auto* jsons = ExchangingJsons::m_Current) jsons->UpdateJsons();
        // The handler only starts the sequence and returns; the database answers arrive in later
        // frames.
        StartSequence(Async_HandleLogin());
    } else {
        UISystem::ShowNoConnection(1);
    }
    SoundGallery::PlaySound("button32");
}

void PlayerAccountUI::BtnForgetPassword() {
    // Closing this box closes the account screen as well, through MessageOkClicked. ShowMessage's
    // result is tested because there may be no box to attach the handler to.
    if (auto* box = UISystem::ShowMessage("UIMessage_A", 1, Text(3), UISystem::Graphic(kMessageIcon)))
        box->f_Clicked_Exit = [this] { return MessageOkClicked(); };
    SoundGallery::PlaySound("button32");
}

// Called through the OnInsertedData subscription made in Start, not by a button; it ends the same
// way as the password advice, with the screen closing on exit.
void PlayerAccountUI::HandleDataInserted() {
    if (auto* box = UISystem::ShowMessage("UIMessage_A", 1, Text(4), UISystem::Graphic(kMessageIcon)))
        box->f_Clicked_Exit = [this] { return MessageOkClicked(); };
}

bool PlayerAccountUI::MessageOkClicked() {
    UISystem::RemoveUI("PlayerAccountUI");
    SoundGallery::PlaySound("button32");
    return true;
}

void PlayerAccountUI::BtnBack() {
    // The info screen comes back only for a player with an e-mail in the local account, and only
    // if the screen system knows that screen.
    if (m_PlayerData && !m_PlayerData->m_PlayerEmail.empty() && UISystem::FindUIByName("PlayerInfoUI"))
        UISystem::ShowUI("PlayerInfoUI");
    // Removal comes after the last use of a member, so nothing below depends on this object still
    // being there.
    UISystem::RemoveUI(&gameObject());
    SoundGallery::PlaySound("button32");
}

// Signs in by awaiting up to three database calls in turn: the credentials check, the account,
// then the progress. A check that gets no answer leaves the screen open for another try; once the
// check is answered, the paths below lead to BtnBack, which must stay last because it removes this
// screen.
Sequence PlayerAccountUI::Async_HandleLogin() {
    DbControl* db = Db();
    if (!db || m_LoginInputs.size() < 2 || !m_LoginInputs[0] || !m_LoginInputs[1]) co_return;
    // Both texts are copied before the first wait, so editing the fields meanwhile cannot mix two
    // attempts.
    std::string email = m_LoginInputs[0]->text();
    std::string password = m_LoginInputs[1]->text();  // exactly as typed
    if (m_WaitingPanel) m_WaitingPanel->SetActive(true);

    // The answer object is a local of the coroutine, so it lives on in the coroutine frame while
    // the sequence is suspended.
    DbResult<bool> valid;
    auto checking = db->CheckCredentials(email, password, valid);
    co_await checking;
    // completed tells whether the database answered at all and value what it answered. Keeping
    // them apart stops a lost connection from being reported as a wrong password.
    if (!valid.completed) {
        // The database could not be asked: say so and let the player try again.
        if (m_WaitingPanel) m_WaitingPanel->SetActive(false);
        db->ShowDatabaseNotice();
        co_return;
    }
    if (!valid.value) {
        ShowText(2);
    } else {
        DbResult<bool> base;
        auto loadingBase = db->GetDataFromDatabaseAsync(email, base);
        co_await loadingBase;
        // An account load that did not complete or that failed skips everything in this block, so
        // neither SaveData call here overwrites the local files.
        if (base.completed && !base.failed) {
            Log::Info("retrieve complete from base");
            Log::Infof("m_PlayerData.m_UserID{}", m_PlayerData->m_UserID);
            // Only a hash of the password is kept in the database: keep what was typed.
            m_PlayerData->m_PlayerPassword = password;
            m_PlayerData->SaveData();
            DbResult<bool> progress;
            // Progress is looked up by m_UserID, so the account has to be loaded before this call.
            auto loadingProgress = db->GetDataFromPlayerDataAsync(m_PlayerData->m_UserID, progress);
            co_await loadingProgress;
            if (progress.completed) {
                Log::Info("retrieve complete from player data");
                // The account's collection is kept now, so the next start-up uploads it.
                m_DataStorage->SaveData();
                if (m_WaitingPanel) m_WaitingPanel->SetActive(false);
            }
            // The hub's bar still shows the name and level of the account signed out of.
            HubHooks::ProfileChanged();
        }
    }
    if (m_WaitingPanel) m_WaitingPanel->SetActive(false);
    BtnBack();
}

// ---------------------------------------------------------------- leaderboard

void PlayerRankData::Reflect(FieldVisitor& v) {
    v.Field("m_NumberText", m_NumberText);
    v.Field("m_NameText", m_NameText);
    v.Field("m_PlayerLevelText", m_PlayerLevelText);
    v.Field("m_EmailText", m_EmailText);
    v.Field("m_WinCountText", m_WinCountText);
    v.Field("m_PlayerAvatar", m_PlayerAvatar);
    v.Field("m_BackImages", m_BackImages);
    v.Field("m_Medals", m_Medals);
}

// Turns the numbers set by the line's creator into texts. Co_Loading fills m_Num, m_PlayerLevel
// and m_WinCount after NewLine returns, so they must be in place before this runs; a later change
// to them does not reach the texts.
void PlayerRankData::Start() {
    bool medal = false;
    for (size_t i = 0; i < m_Medals.size(); ++i) {
        // Places count from 1 and medals from 0, so place 2 switches on m_Medals[1] and place 4
        // matches none of three medals.
        bool on = m_Num == int(i) + 1;
        if (m_Medals[i]) m_Medals[i]->SetActive(on);
        // Only a medal object that exists hides the number, so a place whose medal entry is null
        // still shows its figure.
        medal = medal || (on && m_Medals[i]);
    }
    if (m_NumberText) {
        m_NumberText->SetText(NumberText::Number(m_Num));
        m_NumberText->gameObject().SetActive(!medal);
    }
    if (m_PlayerLevelText) m_PlayerLevelText->SetText(NumberText::Number(m_PlayerLevel));
    if (m_WinCountText) m_WinCountText->SetText(NumberText::Number(m_WinCount));
    // A line without an address (every line but the player's own) has its name on the middle.
    if (m_EmailText && m_EmailText->m_Text.empty() && m_NameText) {
        m_EmailText->gameObject().SetActive(false);
        if (auto* rect = m_NameText->gameObject().GetComponent<RectTransform>()) rect->m_AnchoredPosition.y = 0;
    }
}

// An index that matches no entry hides every background.
void PlayerRankData::ShowBack(int which) {
    for (size_t i = 0; i < m_BackImages.size(); ++i)
        if (m_BackImages[i]) m_BackImages[i]->SetActive(int(i) == which);
}

void PlayerRankingUI::Reflect(FieldVisitor& v) {
    v.Field("Player_Items_Parent", Player_Items_Parent);
    v.Field("m_ItemRankPrefab1", m_ItemRankPrefab1);
    v.Field("m_WaitingPanel", m_WaitingPanel);
    v.Field("str_MessageUI", str_MessageUI);
}

void PlayerRankingUI::Awake() {
    m_Current = this;
    if (auto* records = GameRecords::Current()) {
        m_PlayerData = &records->m_PlayerData;
        m_DataStorage = &records->m_DataStorage;
        m_Contents = &records->m_Contents;
        m_GameplayData = &records->m_GameplayData;
    }
    auto& ui = UIData::Get();
    m_UIGraphicContents = &ui.m_UIGraphicContents;
    m_UITextContentsContents = &ui.m_UITextContentsContents;
    if (!DBRanks::m_Main) gameObject().AddComponent<DBRanks>();
}

void PlayerRankingUI::OnDestroy() {
    if (m_Current == this) m_Current = nullptr;
}

DBRanks* PlayerRankingUI::Ranks() { return DBRanks::m_Main; }

void PlayerRankingUI::Start() {
    if (m_WaitingPanel) m_WaitingPanel->SetActive(false);
    m_PlayersIds.clear();
    // Without a connection no sequence starts, so the list stays empty behind the notice.
    if (!DataStorage::CheckInternet()) {
        UISystem::ShowNoConnection(1);
        return;
    }
    StartSequence(Co_Loading());
}

// Makes one line under Player_Items_Parent and returns null when the template cannot be
// instantiated, so callers must test the result.
PlayerRankData* PlayerRankingUI::NewLine(int background) {
    GameObject* g = scene().Instantiate(m_ItemRankPrefab1, Player_Items_Parent);
    if (!g) {
        Log::Errorf("Error: PlayerRankingUI has no line template {}", m_ItemRankPrefab1);
        return nullptr;
    }
    auto* line = g->GetComponent<PlayerRankData>();
    // A component added here has no widgets or backgrounds linked, which is why ShowBack and the
    // code filling the line check each pointer.
    if (!line) line = g->AddComponent<PlayerRankData>();
    line->ShowBack(background);
    return line;
}

// Fills the list in two requests to DBRanks: the top list first, then the player's own place if
// the top list does not hold the player. Each wait ends on complete or unreadable data, since
// waiting for completion alone would hang on an answer that cannot be read.
Sequence PlayerRankingUI::Co_Loading() {
    DBRanks* ranks = Ranks();
    if (!ranks) co_return;
    ranks->GetRanks();
    if (m_WaitingPanel) m_WaitingPanel->SetActive(true);
    WaitUntil untilRanks([ranks] { return ranks->m_CompleteData || ranks->m_UnreadableData; });
    co_await untilRanks;
    if (ranks->m_UnreadableData) {
        // Nothing to list: say so instead of waiting for an answer that will not come.
        if (m_WaitingPanel) m_WaitingPanel->SetActive(false);
        const std::string text = str_MessageUI.empty() ? std::string() : str_MessageUI[0];
        UISystem::ShowMessage("UIMessage_A", 1, text, UISystem::Graphic(PlayerAccountUI::kMessageIcon));
        co_return;
    }

    // The screen keeps its own copy, which Co_Pictures goes on reading in later frames whatever
    // DBRanks does with its list.
    m_LeaderBoardData = ranks->m_TopPlayersList;
    int filled = std::min<int>(ranks->m_FilledCount, int(DBRanks::kTopCount));
    for (int i = 0; i < filled; ++i) {
        const auto& data = m_LeaderBoardData[size_t(i)];
        auto* line = NewLine(0);
        if (!line) co_return;
        line->m_Num = i + 1;
        line->m_PlayerLevel = data.m_PlayerLevel;
        line->m_WinCount = data.m_WinCount;
        if (line->m_NameText) line->m_NameText->SetText(data.m_PlayerName);
        // The public list carries no addresses: only the player's own line below shows one.
        m_RankButtons.push_back(line);
        m_PlayersIds.push_back(data.m_PlayerID);
    }
    // Pictures run as a sequence of their own, so the request for the player's place does not wait
    // for avatars to be generated.
    StartSequence(Co_Pictures());
    // The player already has a line in the list, so no second request is made and OwnLine stays
    // null.
    if (ranks->m_PlayerIsInTop) {
        if (m_WaitingPanel) m_WaitingPanel->SetActive(false);
        co_return;
    }
    ranks->GetPlayerRank();
    // This polls the same two flags as the first wait, so it depends on GetPlayerRank having reset
    // them before it returns; a flag left set would end the wait at once with the old state.
    WaitUntil untilRank([ranks] { return ranks->m_CompleteData || ranks->m_UnreadableData; });
    co_await untilRank;
    // An unreadable rank (no such account on the server) leaves the list without an own line.
    if (auto* line = ranks->m_UnreadableData ? nullptr : NewLine(1)) {
        // Only the place comes from DBRanks; wins, level, name and picture are the local ones.
        line->m_Num = ranks->m_PlayerRank;
        line->m_WinCount = m_DataStorage ? m_DataStorage->m_WinCount : 0;
        line->m_PlayerLevel = m_PlayerData ? m_PlayerData->m_PlayerLevel : 0;
        if (m_PlayerData) {
            if (line->m_NameText) line->m_NameText->SetText(m_PlayerData->m_PlayerName);
            if (line->m_EmailText) line->m_EmailText->SetText(m_PlayerData->m_PlayerEmail);
            if (line->m_PlayerAvatar && !m_PlayerData->m_PlayerAvatarSprite.empty())
                line->m_PlayerAvatar->SetSprite(m_PlayerData->m_PlayerAvatarSprite);
        }
        if (auto* rect = line->GetComponent<RectTransform>()) rect->m_AnchoredPosition = {0, 0};
        // The own line is kept out of m_RankButtons, so that list's size stays the number of top
        // players, which expect-rank-lines compares.
        m_OwnLine = line;
    }
    if (m_WaitingPanel) m_WaitingPanel->SetActive(false);
}

Sequence PlayerRankingUI::Co_Pictures() {
    // m_RankButtons and m_LeaderBoardData were filled in the same order, so index i means the same
    // player in both. The double bound covers a list that ended up with fewer lines than entries.
    for (size_t i = 0; i < m_RankButtons.size() && i < m_LeaderBoardData.size(); ++i) {
        auto* line = m_RankButtons[i];
        const auto& data = m_LeaderBoardData[i];
        if (!line || !line->m_PlayerAvatar) continue;
        // The ranks answer carries no pictures: the player's own line shows the player's own.
        if (m_PlayerData && !m_PlayerData->m_PlayerAvatarSprite.empty() && WebAnswers::IsOwnLine(m_PlayerData, data.m_PlayerID)) {
            line->m_PlayerAvatar->SetSprite(m_PlayerData->m_PlayerAvatarSprite);
        } else if (data.m_PlayerAvatarNum == -1) {
            // Avatar number -1 asks for a picture built from m_AvatarData. Where none can be
            // generated, the line keeps the picture it has.
            if (!HubHooks::CanGenerateAvatar()) continue;
            HubHooks::GenerateAvatar(data.m_AvatarData);
            // GeneratedAvatar takes no argument and so cannot name a player: each result is
            // fetched one frame after its request and before the next line asks for another.
            co_await NextFrame();
            line->m_PlayerAvatar->SetSprite(HubHooks::GeneratedAvatar());
        } else if (m_Contents && data.m_PlayerAvatarNum >= 0 &&
                   size_t(data.m_PlayerAvatarNum) < m_Contents->m_PlayerAvatars.size()) {
            // A number outside the avatar list never reaches this index; such a line keeps its
            // picture unchanged.
            line->m_PlayerAvatar->SetSprite(m_Contents->m_PlayerAvatars[size_t(data.m_PlayerAvatarNum)]);
        }
    }
}

void PlayerRankingUI::BtnBack() {
    // A DBRanks added in Awake sits on this same object, so it lasts no longer than the screen.
    UISystem::RemoveUI(&gameObject());
    SoundGallery::PlaySound("button32");
}

TV_COMPONENT(PlayerAccountUI);
TV_COMPONENT(PlayerRankData);
TV_COMPONENT(PlayerRankingUI);
TV_HANDLERS(PlayerAccountUI, {"BtnOpenLogin", &PlayerAccountUI::BtnOpenLogin},
            {"BtnOpenSignup", &PlayerAccountUI::BtnOpenSignup}, {"ConfirmSignupBtn", &PlayerAccountUI::ConfirmSignupBtn},
            {"BtnLogin", &PlayerAccountUI::BtnLogin}, {"BtnForgetPassword", &PlayerAccountUI::BtnForgetPassword},
            {"BtnBack", &PlayerAccountUI::BtnBack});
TV_HANDLERS(PlayerRankingUI, {"BtnBack", &PlayerRankingUI::BtnBack});

}  // namespace tv
