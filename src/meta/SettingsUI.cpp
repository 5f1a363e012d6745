/*
 * Edits sound, language and account settings by changing the shared state first and then calling
 * Draw, which works out every caption, value and enabled button afresh. A change of layout
 * direction only raises a flag; the next Update replaces the screen with a new copy and passes the
 * keyboard focus on through g_ReopenFocus, which outlives the old object. Sign-out runs as a
 * sequence that uploads progress before it ends the session, and m_SigningOut blocks the account
 * buttons meanwhile.
 */
#include "meta/SettingsUI.h"

#include <algorithm>

#include "backend/DbControl.h"
#include "backend/ExchangingJsons.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "data/GameRecords.h"
#include "data/NumberText.h"
#include "meta/Levels.h"
#include "meta/MainMenu.h"
#include "meta/MetaContent.h"
#include "meta/MetaRules.h"
#include "meta/MetaUI.h"
#include "platform/ComponentRegistry.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Handlers.h"
#include "platform/ui/LayoutDirection.h"
#include "ui/KeyboardFocus.h"
#include "ui/Sound.h"
#include "ui/UISystem.h"

namespace tv {

TV_COMPONENT(SettingsUI);
TV_HANDLERS(SettingsUI, {"BtnMusicDown", &SettingsUI::BtnMusicDown}, {"BtnMusicUp", &SettingsUI::BtnMusicUp},
            {"BtnSoundDown", &SettingsUI::BtnSoundDown}, {"BtnSoundUp", &SettingsUI::BtnSoundUp},
            {"BtnLanguage", &SettingsUI::BtnLanguage}, {"BtnSignOut", &SettingsUI::BtnSignOut},
            {"BtnSignInOther", &SettingsUI::BtnSignInOther}, {"BtnCredits", &SettingsUI::BtnCredits},
            {"BtnCloseCredits", &SettingsUI::BtnCloseCredits}, {"BtnClose", &SettingsUI::BtnClose});

using namespace MetaUI;
using SoundLevels::Channel;

namespace {
constexpr int kTitleText = 77;
constexpr int kMusicText = 78;
constexpr int kSoundText = 79;
constexpr int kLanguageText = 80;
constexpr int kAccountText = 81;
constexpr int kGuestText = 82;
constexpr int kSignOutText = 83;
constexpr int kSignInOtherText = 84;
constexpr int kVersionText = 85;
constexpr int kCreditsText = 86;

// The screen's fixed captions (the language buttons name each language in its own words,
// as the template has them).
struct Caption {
    const char* element;
    int text;
};
// Pairs each element with its message number, and Draw looks the text up again each time. The
// credits text serves both the button and the panel title.
constexpr Caption kCaptions[] = {
    {"text-settings-title", kTitleText},      {"row-music-caption", kMusicText},
    {"row-sound-caption", kSoundText},        {"row-language-caption", kLanguageText},
    {"row-account-caption", kAccountText},    {"btn-sign-out-text", kSignOutText},
    {"btn-sign-in-other-text", kSignInOtherText}, {"text-version-caption", kVersionText},
    {"btn-credits-text", kCreditsText},       {"text-credits-title", kCreditsText},
};

// The focus the screen had before it opened itself again for a new direction.
int g_ReopenFocus = -1;

// The size must be strictly greater, so an address that is nothing but the domain part, with no
// name before it, does not count as a guest.
bool GuestAddress(const std::string& email) {
    std::string domain = "@" + Settings::Get("guest_email_domain", "guest.tarvona.local");
    return email.size() > domain.size() && email.ends_with(domain);
}

const char* ChannelName(Channel c) { return c == Channel::Music ? "music" : "sound"; }
}  // namespace

void SettingsUI::Reflect(FieldVisitor& v) {
    v.Field("m_VolumeStep", m_VolumeStep);
    v.Field("m_LanguageSprites", m_LanguageSprites);
}

void SettingsUI::Awake() { m_Current = this; }

void SettingsUI::Start() {
    Show(&gameObject(), "credits-panel", false);
    // The handler only raises a flag, so the screen isn't removed from inside its own callback;
    // Update does the work.
    m_DirectionHandler = ui::OnLayoutDirectionChanged().Add([this] { m_ReopenPending = true; });
    if (auto* keys = GetComponent<KeyboardFocus>()) {
        keys->onBack = [this] { Back(); };
        keys->onStep = [this](GameObject* row, int step) {
            // A row other than the music one, or no row at all, steps the sound volume.
            StepVolume(row && row->name == "row-music" ? Channel::Music : Channel::Sound, step);
        };
        if (g_ReopenFocus >= 0) keys->Focus(g_ReopenFocus);
    }
    // Cleared after use, with or without a KeyboardFocus, so that the next ordinary opening
    // doesn't inherit an old focus.
    g_ReopenFocus = -1;
    Draw();
}

void SettingsUI::OnDestroy() {
    // The handler holds this pointer and must be gone before the object is.
    ui::OnLayoutDirectionChanged().Remove(m_DirectionHandler);
    // A newer copy of the screen may already have put itself in m_Current, so only the screen's
    // own entry is cleared.
    if (m_Current == this) m_Current = nullptr;
}

void SettingsUI::Update() {
    if (!m_ReopenPending) return;
    // A fresh copy of the template is laid out for the new direction.
    m_ReopenPending = false;
    // The focus has to be read before RemoveUI, since the component belongs to the screen being
    // replaced.
    auto* keys = GetComponent<KeyboardFocus>();
    // A player on the keyboard finds it where it was; one who tapped sees no frame.
    g_ReopenFocus = keys && keys->FrameShown() ? keys->Current() : -1;
    UISystem::RemoveUI(&gameObject());
    UISystem::ShowUI(kScreen);
}

void SettingsUI::Draw() {
    GameObject* root = &gameObject();
    for (const Caption& c : kCaptions) SetText(root, c.element, UISystem::Message(c.text));
    SetText(root, "text-version", NumberText::Digits(Settings::Get("build_version")));
    std::string credits;
    // The line break goes in front of each line but the first, so the text has no empty line at
    // its end.
    for (const std::string& line : MetaContent::Get().m_Credits) credits += (credits.empty() ? "" : "\n") + line;
    SetText(root, "text-credits", credits);

    // Captions, version and credits above need no records and are drawn even when there are none.
    auto* r = Records();
    if (!r) return;
    const DataStorage& storage = r->m_DataStorage;
    for (Channel c : {Channel::Music, Channel::Sound}) {
        int heard = SoundLevels::Heard(storage, c);
        std::string name = ChannelName(c);
        SetText(root, "text-" + name + "-value", NumberText::Number(heard));
        // Both sides are cast to float because an integer division would give 0 for any level
        // below the maximum; a level at half of kMaxVolume fills 0.5.
        if (Image* fill = UISystem::FindImage(root, "img-" + name + "-fill"))
            fill->m_FillAmount = float(heard) / float(DataStorage::kMaxVolume);
        // Each button is disabled at its own end of the range, so the player can't press a step
        // that would change nothing.
        SetInteractable(Child(root, "btn-" + name + "-down"), heard > 0);
        SetInteractable(Child(root, "btn-" + name + "-up"), heard < DataStorage::kMaxVolume);
    }

    bool english = NumberText::ShownLanguage() == Language::English;
    // Both sprites are needed for the swap. With English shown, the Persian button gets sprite 1
    // and the English one sprite 0; with Persian shown it is the reverse.
    if (m_LanguageSprites.size() >= 2) {
        SetSprite(root, "btn-lang-fa", m_LanguageSprites[english ? 1 : 0]);
        SetSprite(root, "btn-lang-en", m_LanguageSprites[english ? 0 : 1]);
    }

    const std::string& email = r->m_PlayerData.m_PlayerEmail;
    bool signedIn = !email.empty();
    // A guest has an address too, so the guest text replaces it here while signedIn stays true and
    // sign-out remains available.
    SetText(root, "text-account", signedIn && !GuestAddress(email) ? email : UISystem::Message(kGuestText));
    SetInteractable(Child(root, "btn-sign-out"), signedIn && !m_SigningOut);
    SetInteractable(Child(root, "btn-sign-in-other"), !m_SigningOut);
}

// The volume buttons and the keyboard both come through here. With the default step of 10, one
// step down from 30 asks for 20.
void SettingsUI::StepVolume(Channel channel, int steps) {
    auto* r = Records();
    if (!r) return;
    DataStorage& storage = r->m_DataStorage;
    int before = SoundLevels::Heard(storage, channel);
    SoundLevels::SetHeard(storage, channel, before + steps * m_VolumeStep);
    // The level is read back rather than assumed: if the step changed nothing, there is no sound,
    // no redraw and no save.
    if (SoundLevels::Heard(storage, channel) == before) return;
    // The music player also starts or stops the track; without one the mixer is told directly.
    if (MusicPlayer::Current) MusicPlayer::Current->HandleMute();
    else ApplySoundLevels(storage);
    // The hub shows the music state as well, so it is redrawn when it exists.
    if (MainMenuUI* hub = MainMenuUI::m_Current) hub->DrawMusic();
    MetaRules::Save(storage);
    Sound("Click (15)");
    Draw();
}

void SettingsUI::BtnMusicDown() { StepVolume(Channel::Music, -1); }
void SettingsUI::BtnMusicUp() { StepVolume(Channel::Music, 1); }
void SettingsUI::BtnSoundDown() { StepVolume(Channel::Sound, -1); }
void SettingsUI::BtnSoundUp() { StepVolume(Channel::Sound, 1); }

void SettingsUI::BtnLanguage(int language) {
    Sound("Click (15)");
    // Any number other than 1 selects Persian.
    Language chosen = language == 1 ? Language::English : Language::Persian;
    if (chosen == NumberText::ShownLanguage()) return;
    NumberText::SetShownLanguage(chosen);
    // Redraws this copy at once. If the new language also changes the layout direction, the
    // handler from Start has the screen rebuilt in Update.
    Draw();
}

void SettingsUI::BtnSignOut() {
    Sound("Click (15)");
    auto* r = Records();
    // An empty e-mail means nobody is signed in, and m_SigningOut turns away a second tap while
    // the uploads run.
    if (!r || r->m_PlayerData.m_PlayerEmail.empty() || m_SigningOut) return;
    if (!DataStorage::CheckInternet()) {
        UISystem::ShowNoConnection(1);
        return;
    }
    StartSequence(Co_SignOut());
}

Sequence SettingsUI::Co_SignOut() {
    DbControl* db = DbControl::m_Current;
    auto* r = Records();
    if (!db || !r) co_return;
    // Set before the first co_await, so that the Draw below disables both account buttons for the
    // whole wait. Each later way out has to clear it again.
    m_SigningOut = true;
    Draw();
    // The account keeps what was played since the last upload.
    if (auto* jsons = ExchangingJsons::m_Current) jsons->UpdateJsons();
    // The calls fill these by reference; as locals of the sequence they stay alive across the
    // waits.
    DbResult<bool> base, progress, ended;
    auto savingBase = db->SaveDataToDatabaseBASEAsync(r->m_PlayerData.m_PlayerEmail, base);
    co_await savingBase;
    // Started only once the base upload has finished, and also when that one failed; the two
    // results are judged together below.
    auto savingProgress = db->SaveDataToDatabasePLAYERDATAAsync(r->m_PlayerData.m_UserID, progress);
    co_await savingProgress;
    if (base.failed || progress.failed) {
        // Signing out now would leave that progress on this device only.
        m_SigningOut = false;
        Draw();
        db->ShowDatabaseNotice();
        co_return;
    }
    auto ending = db->SignOutAsync(ended);
    co_await ending;
    m_SigningOut = false;
    // The XP bar may still show the account that has just left, so it is refreshed before the
    // account screen opens.
    if (XPBar::m_Current) XPBar::m_Current->UpdateInfo();
    ShowAccountScreen();
}

void SettingsUI::BtnSignInOther() {
    Sound("Click (15)");
    ShowAccountScreen();
}

void SettingsUI::ShowAccountScreen() {
    // The settings screen goes first, so the account screen replaces it instead of lying on top.
    UISystem::RemoveUI(&gameObject());
    UISystem::ShowUI(kAccountScreen);
}

void SettingsUI::BtnCredits() {
    Sound("Click (15)");
    Show(&gameObject(), "credits-panel", true);
    Show(&gameObject(), "btn-close", false);  // the credits bring their own
    // While the credits cover the screen the keyboard knows only their close button.
    if (auto* keys = GetComponent<KeyboardFocus>(); keys && m_ScreenItems.empty()) {
        // Saved only while m_ScreenItems is empty: a second call with the credits open would
        // otherwise overwrite the full list with the single close button.
        m_ScreenItems = keys->m_Items;
        m_CreditsFocus = keys->Current();
        keys->m_Items = {Child(&gameObject(), "btn-credits-close")};
        keys->Focus(0);
    }
}

void SettingsUI::BtnCloseCredits() {
    Sound("pop1");
    Show(&gameObject(), "credits-panel", false);
    Show(&gameObject(), "btn-close", true);
    if (auto* keys = GetComponent<KeyboardFocus>(); keys && !m_ScreenItems.empty()) {
        keys->m_Items = std::move(m_ScreenItems);
        // A moved-from vector has no guaranteed content. Clearing it makes sure that the emptiness
        // test works the next time the credits open.
        m_ScreenItems.clear();
        // The stored focus is a position in the full list, so the items must be put back first.
        keys->Focus(m_CreditsFocus);
    }
}

void SettingsUI::BtnClose() {
    Sound("pop1");
    UISystem::RemoveUI(&gameObject());
}

// The panel's own active state decides what is closed, so no separate flag has to be kept in step
// with it.
void SettingsUI::Back() {
    GameObject* credits = Child(&gameObject(), "credits-panel");
    if (credits && credits->activeSelf()) BtnCloseCredits();
    else BtnClose();
}

}  // namespace tv
