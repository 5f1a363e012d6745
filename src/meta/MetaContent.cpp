/*
 * Maps the authored meta-game values between their JSON file and one shared instance. Get loads
 * that instance on first use and hands out a reference to it; Reload fills a separate object
 * through Reflect and then assigns it over the shared one. A change of language only clears the
 * loaded flag, so the file is read again at the next Get.
 */
#include "meta/MetaContent.h"

#include "core/Assets.h"
#include "core/Log.h"
#include "data/NumberText.h"
#include "platform/RecordIO.h"

namespace tv {

void MetaContent::Reflect(FieldVisitor& v) {
    v.Field("m_FreeCoinVideoCoins", m_FreeCoinVideoCoins);
    v.Field("m_FreeCoinVideosBeforeWait", m_FreeCoinVideosBeforeWait);
    v.Field("m_PowerVideosBeforeWait", m_PowerVideosBeforeWait);
    v.Field("m_UpgradePriceBase", m_UpgradePriceBase);
    v.Field("m_UpgradePriceStep", m_UpgradePriceStep);
    v.Field("m_MaxCharacterLevel", m_MaxCharacterLevel);
    v.Field("m_UnlockCharacterXP", m_UnlockCharacterXP);
    v.Field("m_UnlockAccessoryXP", m_UnlockAccessoryXP);
    v.Field("m_DailyRewardDays", m_DailyRewardDays);
    v.Field("m_CharacterListOrder", m_CharacterListOrder);
    v.Field("m_TabUIs", m_TabUIs);
    v.Field("m_DefaultTab", m_DefaultTab);
    // A list of records needs two callbacks: one sets the number of packs, the other passes one
    // pack's fields to the visitor by index.
    v.RecordList(
        "m_GemPacks", m_GemPacks.size(), [this](size_t n) { m_GemPacks.resize(n); },
        [this](size_t i, FieldVisitor& f) { m_GemPacks[i].Reflect(f); });
    v.Field("m_TxtMinutes", m_TxtMinutes);
    v.Field("m_TxtHoursAnd", m_TxtHoursAnd);
    v.Field("m_TxtWatchVideo", m_TxtWatchVideo);
    v.Field("m_TxtPowerVideo", m_TxtPowerVideo);
    v.Field("m_TxtSkinsTitle", m_TxtSkinsTitle);
    v.Field("m_TxtWeaponsTitle", m_TxtWeaponsTitle);
    v.Field("m_Credits", m_Credits);
}

namespace {
MetaContent& Instance() {
    static MetaContent content;
    return content;
}
bool g_Loaded = false;
}  // namespace

// Starts from the defaults, so an unreadable file yields those and one reported problem, not the
// values held before.
std::vector<std::string> MetaContent::Reload() {
    MetaContent fresh;
    std::vector<std::string> problems;
    std::string text;
    const char* origin = "assets/catalogue/meta.json";
    if (!Assets::ReadText(Assets::Path("catalogue/meta.json"), text)) {
        problems.push_back(std::string(origin) + ": cannot read the file");
    } else {
        problems = RecordIO::Read(text, origin, [&](FieldVisitor& v) { fresh.Reflect(v); });
    }
    for (auto& p : problems) Log::Errorf("Error: {}", p);
    Instance() = fresh;
    // Set after a failure too, so a missing file is not tried again on every Get.
    g_Loaded = true;
    return problems;
}

MetaContent& MetaContent::Get() {
    // Its texts are read in the language shown: a change of language reads the file again.
    static const int kReread [[maybe_unused]] = NumberText::OnLanguageChanged().Add([] { g_Loaded = false; });
    if (!g_Loaded) Reload();
    return Instance();
}

}  // namespace tv
