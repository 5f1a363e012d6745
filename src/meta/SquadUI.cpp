/*
 * Lets the player choose, buy, upgrade and dress the three squad members, with figures on stands
 * as a live preview. The squad screen edits m_TempCharacterNums, which may hold a character not
 * yet owned; only owned characters are copied into the saved squad. MetaRules::SelectForSlot
 * decides how a choice changes the slots, and ApplySlots hands the result to the stands, which
 * rebuild the affected figures. Purchases go through a price box to MetaRules::Purchase with a
 * step to apply and a step to undo. Leaving the screen returns unowned choices to the saved ones,
 * saves, and resets the stands.
 */
#include "meta/SquadUI.h"

#include <algorithm>

#include "battle/Pawn.h"
#include "core/Log.h"
#include "data/GameRecords.h"
#include "data/NumberText.h"
#include "meta/Levels.h"
#include "meta/MainMenu.h"
#include "meta/MetaContent.h"
#include "meta/MetaUI.h"
#include "platform/ComponentRegistry.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/anim/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Handlers.h"
#include "platform/ui/LayoutDirection.h"
#include "platform/ui/RectTransform.h"
#include "ui/UIMessage.h"
#include "ui/UISystem.h"
#include "ui/UIWidgets.h"

namespace tv {

TV_COMPONENT(SquadCustomize);
TV_COMPONENT(AccessorySelectPanel);
TV_COMPONENT(SquadUI);
TV_HANDLERS(SquadUI, {"BtnPlayerNext", &SquadUI::BtnPlayerNext}, {"BtnPlayerPrevious", &SquadUI::BtnPlayerPrevious},
            {"BtnActivate", &SquadUI::BtnActivate}, {"BtnUpgradeLevel", &SquadUI::BtnUpgradeLevel},
            {"BtnAccessories", &SquadUI::BtnAccessories}, {"CloseAccessories", &SquadUI::CloseAccessories},
            {"BtnBack", &SquadUI::BtnBack}, {"BtnExit", &SquadUI::BtnExit}, {"ShowStore", &SquadUI::ShowStore});

using namespace MetaUI;

namespace {
constexpr int kPriceBoxType = 5;
constexpr int kCoinsShortText = 2, kCoinsShortPicture = 11;
constexpr int kGemsShortText = 1, kGemsShortPicture = 13;
// A position in m_Achievements; UnlockThirdAbility checks it against the list's size before use.
constexpr int kAchievementThirdAbility = 4;

Contents* Catalogue() { return Records() ? &Records()->m_Contents : nullptr; }

// Gives null for a number outside the list or when there are no records, so a stale or unset
// number can be passed in and tested once.
Character* CharacterAt(int n) {
    Contents* c = Catalogue();
    if (!c || n < 0 || size_t(n) >= c->m_Characters.size()) return nullptr;
    return &c->m_Characters[size_t(n)];
}

// The list is a deque (records keep their addresses), so a number comes from a search, never
// from pointer arithmetic.
int CharacterNumber(const Character* target) {
    Contents* c = Catalogue();
    if (!c) return -1;
    for (size_t i = 0; i < c->m_Characters.size(); ++i)
        if (&c->m_Characters[i] == target) return int(i);
    return -1;
}

// Callers pass tab 0 when coins are short and tab 1 when gems are. The shop opens only on "yes".
void OfferShop(int text, int picture, int tab) {
    if (auto* box = UISystem::ShowMessage("UIMessage_A", 0, UISystem::Message(text), UISystem::Graphic(picture)))
        box->f_Clicked_Yes = [tab] {
            ShowCoinShop(tab);
            return true;
        };
}

// The price box: what is bought, its picture and its price, with "yes" and "no".
UIMessage_A* Confirm(const ScriptableObjBase& item, int price, bool gems) {
    // May give back null when no box could be shown, so callers test it before they attach the
    // "yes" action.
    auto* box = UISystem::ShowMessage("UIMessage_A", kPriceBoxType, "", SpriteRef{});
    if (box) box->ShowPrice(item.m_TitleFarsi, item.m_Icon, price, gems);
    return box;
}
}  // namespace

// ---- SquadCustomize ----

void SquadCustomize::Reflect(FieldVisitor& v) {
    v.Field("m_CharacterPoints", m_CharacterPoints);
    // Authored as x, y, z triples.
    std::vector<float> flat;
    // The current positions go in first, so a visitor that only reads the field sees them and one
    // that leaves it alone changes nothing.
    for (Vec3 p : m_Positions) flat.insert(flat.end(), {p.x, p.y, p.z});
    v.Field("m_Positions", flat);
    m_Positions.clear();
    // Only whole triples are taken: seven numbers give two positions and the seventh is dropped.
    for (size_t i = 0; i + 2 < flat.size(); i += 3) m_Positions.push_back({flat[i], flat[i + 1], flat[i + 2]});
    v.Field("m_Shadows", m_Shadows);
    v.Field("m_FigureScale", m_FigureScale);
}

void SquadCustomize::Awake() { m_Main = this; }

void SquadCustomize::Start() {
    if (UISystem::m_Main) UISystem::m_Main->m_SquadSettings.push_back(this);
    m_DefaultPositions.clear();
    // An empty point still gets an entry, so that positions and points keep the same index.
    for (GameObject* p : m_CharacterPoints) m_DefaultPositions.push_back(p ? p->localPosition : Vec3{});
    // Must be read before PlaceForDirection below overwrites the x; later direction changes start
    // again from this authored value.
    m_AuthoredX = gameObject().localPosition.x;
    // Minus one means not subscribed, so running Start again can't add a second handler.
    if (m_DirectionHandler < 0) m_DirectionHandler = ui::OnLayoutDirectionChanged().Add([this] { PlaceForDirection(); });
    // The order matters: ReadSaved fills the numbers CreateTeam builds from, and the placing comes
    // last so that the shadows follow the figures to their final spots.
    ReadSaved();
    CreateTeam();
    PlaceForDirection();
}

Vec3 SquadCustomize::ForDirection(Vec3 authored) const { return {ui::ReadingX(authored.x), authored.y, authored.z}; }

// Works from the authored positions each time and not from the current ones, so repeated direction
// changes don't add up.
void SquadCustomize::PlaceForDirection() {
    gameObject().localPosition.x = ui::ReadingX(m_AuthoredX);
    // In carousel mode Update moves the points itself and converts its targets there, so they are
    // left alone here.
    if (!m_Carousel)
        for (size_t i = 0; i < m_CharacterPoints.size() && i < m_DefaultPositions.size(); ++i)
            if (GameObject* p = m_CharacterPoints[i]) p->localPosition = ForDirection(m_DefaultPositions[i]);
    PlaceShadows();
}

void SquadCustomize::PlaceShadows() {
    for (int i = 0; i < 3 && size_t(i) < m_Shadows.size(); ++i)
        if (m_Shadows[size_t(i)] && m_Characters[size_t(i)]) {
            Vec3 q = m_Characters[size_t(i)]->Position();
            m_Shadows[size_t(i)]->SetPosition({q.x, q.y, q.z + 2});
        }
}

// Undoes what Awake and Start registered: the direction handler, m_Main and the entry in
// m_SquadSettings would otherwise keep pointing at a destroyed object.
void SquadCustomize::OnDestroy() {
    if (m_DirectionHandler >= 0) ui::OnLayoutDirectionChanged().Remove(m_DirectionHandler);
    m_DirectionHandler = -1;
    if (m_Main == this) m_Main = nullptr;
    if (UISystem::m_Main) std::erase(UISystem::m_Main->m_SquadSettings, this);
}

// Skin and weapon come from each character's own record, not from the squad. If a number matches
// no character, the slot keeps its former skin and weapon numbers.
void SquadCustomize::ReadSaved() {
    auto* r = Records();
    if (!r) return;
    for (size_t s = 0; s < 3 && s < r->m_DataStorage.m_CharactersNumber.size(); ++s) {
        int n = r->m_DataStorage.m_CharactersNumber[s];
        m_CharacterNums[s] = n;
        if (Character* c = CharacterAt(n)) {
            m_CharSkinNums[s] = c->m_SkinNum;
            m_CharWeaponNums[s] = c->m_WeaponNum;
        }
    }
}

void SquadCustomize::CreateTeam() {
    for (int s = 0; s < 3; ++s) CreatePlayer(s);
}

// Rebuilds one slot from its three numbers, and ignores a slot outside 0 to 2 or without a stand.
void SquadCustomize::CreatePlayer(int slot) {
    if (slot < 0 || slot >= 3 || size_t(slot) >= m_CharacterPoints.size() || !m_CharacterPoints[size_t(slot)]) return;
    if (GameObject* old = m_Characters[size_t(slot)]) scene().Destroy(old);
    // Cleared right after the old figure is destroyed, because several returns follow and
    // PlaceShadows must not find a dead pointer.
    m_Characters[size_t(slot)] = nullptr;
    Character* c = CharacterAt(m_CharacterNums[size_t(slot)]);
    if (!c) return;
    int skinNum = m_CharSkinNums[size_t(slot)], weaponNum = m_CharWeaponNums[size_t(slot)];
    // A skin number outside the list falls back to the character's current skin, and the weapon
    // below is treated the same way.
    CharacterSkins* skin = skinNum >= 0 && size_t(skinNum) < c->m_Skins.size() ? c->m_Skins[size_t(skinNum)] : c->CurrentSkin();
    if (!skin) return;
    GameObject* stand = m_CharacterPoints[size_t(slot)];
    GameObject* figure = scene().Instantiate(skin->m_BaseBodyPrefab, stand);
    if (!figure) return;
    figure->name = "squad-figure-" + std::to_string(slot);
    // The figure hangs on its stand, so zero puts it exactly there and it follows the stand when
    // the carousel moves.
    figure->localPosition = {0, 0, 0};
    figure->localScale = {m_FigureScale, m_FigureScale};
    if (size_t(slot) < m_Shadows.size() && m_Shadows[size_t(slot)]) {
        Vec3 p = figure->Position();
        m_Shadows[size_t(slot)]->SetPosition({p.x, p.y, p.z + 2});
    }
    // Each slot starts the animation at another point (0, 0.3 and 0.6), so that the three figures
    // don't move in step.
    if (auto* anim = figure->GetComponentInChildren<Animator>(true)) anim->Play("ready-1", float(slot) * 0.3f);
    CharacterEquipment* weapon =
        weaponNum >= 0 && size_t(weaponNum) < c->m_Weapons.size() ? c->m_Weapons[size_t(weaponNum)] : c->CurrentWeapon();
    // A body component takes the weapon sprite itself. Without one, the sprite is put on the parts
    // found under the name "weapon".
    if (weapon && !weapon->m_BodySprite.empty()) {
        if (auto* body = figure->GetComponentInChildren<CharacterBody>(true)) {
            body->SetMainWeapon(weapon->m_BodySprite);
        } else {
            std::vector<GameObject*> parts;
            figure->FindAll("weapon", parts);
            for (GameObject* part : parts)
                if (auto* sprite = part->GetComponent<SpriteRenderer>()) sprite->m_Sprite = weapon->m_BodySprite;
        }
    }
    m_Characters[size_t(slot)] = figure;
}

// Ends the carousel and shows the saved team again. Unsaved previews vanish because ReadSaved
// overwrites the slot numbers before the figures are rebuilt.
void SquadCustomize::ResetToSavedCharacters() {
    static constexpr float kScales[3] = {1.0f, 0.8f, 0.8f};
    for (size_t i = 0; i < m_CharacterPoints.size() && i < m_DefaultPositions.size(); ++i)
        if (GameObject* p = m_CharacterPoints[i]) {
            p->localPosition = ForDirection(m_DefaultPositions[i]);
            p->localScale = {kScales[i % 3], kScales[i % 3]};
        }
    m_CharacterSelectNum = 0;
    // Must be off, or the next Update would pull the points away from their default places again.
    m_Carousel = false;
    ReadSaved();
    CreateTeam();
}

void SquadCustomize::Update() {
    if (!m_Carousel) return;
    // Each frame covers this share of the remaining way, so the movement slows as it nears the
    // target. The clamp to 1 keeps a long frame from overshooting.
    float f = std::clamp(kFollowRate * Time::deltaTime, 0.0f, 1.0f);
    for (int i = 0; i < 3 && size_t(i) < m_CharacterPoints.size(); ++i) {
        GameObject* p = m_CharacterPoints[size_t(i)];
        if (!p) continue;
        // Distance from the selected slot, wrapped into 0 to 2 even when the difference is
        // negative. With slot 2 selected, slot 2 gets 0 and stands in front at full size, slot 0
        // gets 1 and slot 1 gets 2.
        int d = ((i - m_CharacterSelectNum) % 3 + 3) % 3;
        // Without an authored position for this place, the point stays where it is and only its
        // scale changes.
        Vec3 target = size_t(d) < m_Positions.size() ? ForDirection(m_Positions[size_t(d)]) : p->localPosition;
        float scale = d == 0 ? 1.0f : 0.6f;
        p->localPosition = p->localPosition + (target - p->localPosition) * f;
        float s = p->localScale.x + (scale - p->localScale.x) * f;
        p->localScale = {s, s};
    }
    PlaceShadows();
}

// ---- AccessorySelectPanel ----

void AccessorySelectPanel::Reflect(FieldVisitor& v) {
    v.Field("m_ItemsPanel", m_ItemsPanel);
    v.Field("m_ItemButtonPrefab", m_ItemButtonPrefab);
}

void AccessorySelectPanel::UpdateButtonList() {
    // The buttons are rebuilt from scratch, so ownership, prices and the tick always match the
    // records. Clearing the list before the returns below leaves no pointers to destroyed buttons.
    for (GameObject* b : m_Buttons) scene().Destroy(b);
    m_Buttons.clear();
    m_ButtonCount = 0;
    Character* c = CharacterAt(m_SelectedCharacter);
    if (!c || !m_ItemsPanel) return;
    // SquadUI::BtnAccessories sets the title that chooses the list; anything but "Skin" means
    // weapons.
    bool skins = m_StrTitle == "Skin";
    SetText(&gameObject(), "txt-title", skins ? MetaContent::Get().m_TxtSkinsTitle : MetaContent::Get().m_TxtWeaponsTitle);
    size_t count = skins ? c->m_Skins.size() : c->m_Weapons.size();
    for (size_t i = 0; i < count; ++i) {
        // Skins and weapons are different types, so one side is cast to the shared base to let the
        // conditional yield a single pointer type.
        ScriptableObjBase* item = skins ? static_cast<ScriptableObjBase*>(c->m_Skins[i]) : c->m_Weapons[i];
        if (!item) continue;
        GameObject* g = scene().Instantiate(m_ItemButtonPrefab, m_ItemsPanel);
        if (!g) break;
        g->name = (skins ? "skin-" : "weapon-") + std::to_string(i);
        auto* button = g->GetComponent<ItemListButton>();
        bool owned = item->IsOwned();
        if (button) {
            // The item's place in the character's list, which SelectItem takes as its index;
            // skipped empty entries don't shift it.
            button->m_ItemNum = int(i);
            if (button->m_FarsiTitles) button->m_FarsiTitles->SetText(item->m_TitleFarsi);
            button->f_Clicked = [this](int a, int b) { return SelectItem(a, b); };
        }
        SetText(g, "text-title", item->m_TitleFarsi);
        SetSprite(g, "img-icon", item->m_Icon, !owned);
        int chosen = skins ? c->m_SkinNum : c->m_WeaponNum;
        Show(g, "img-check", owned && int(i) == chosen);
        Show(g, "img-lock", !owned);
        Show(g, "img-priceback-coin", !owned && item->m_PriceInCoin >= 1);
        // The coin price takes precedence: the gem badge appears only when the coin price is below
        // 1.
        Show(g, "img-priceback-gem", !owned && item->m_PriceInCoin < 1 && item->m_PriceInGem >= 1);
        SetText(g, "text-price-coin", NumberText::Number(item->m_PriceInCoin));
        SetText(g, "text-price-gem", NumberText::Number(item->m_PriceInGem));
        m_Buttons.push_back(g);
        ++m_ButtonCount;
    }
}

// An owned item is put on at once and the panel closes. For one not owned, the player gets either
// the shop offer or the price box. False is returned only when the character, the records or the
// index can't be used.
bool AccessorySelectPanel::SelectItem(int index, int) {
    Character* c = CharacterAt(m_SelectedCharacter);
    auto* r = Records();
    if (!c || !r) return false;
    bool skins = m_StrTitle == "Skin";
    size_t count = skins ? c->m_Skins.size() : c->m_Weapons.size();
    if (index < 0 || size_t(index) >= count) return false;
    ScriptableObjBase* item = skins ? static_cast<ScriptableObjBase*>(c->m_Skins[size_t(index)]) : c->m_Weapons[size_t(index)];
    Sound("button32");
    if (item->IsOwned()) {
        (skins ? c->m_SkinNum : c->m_WeaponNum) = index;
        SquadUI* squad = m_ParentSquadUI;
        if (SquadCustomize* stands = SquadCustomize::m_Main; stands && squad) {
            // The panel belongs to the slot being edited, so the choice is shown on that slot's
            // stand, which has to be rebuilt to show it.
            int s = squad->m_TeamPlayerSelectNum;
            (skins ? stands->m_CharSkinNums : stands->m_CharWeaponNums)[size_t(s)] = index;
            stands->CreatePlayer(s);
        }
        for (size_t i = 0; i < m_Buttons.size(); ++i) Show(m_Buttons[i], "img-check", int(i) == index);
        MetaRules::Save(r->m_DataStorage);
        if (squad) {
            squad->UpdatePlayerInfo();
            squad->CloseAccessories();
        }
        return true;
    }
    // Checked early so that a player short of coins goes straight to the shop offer. Purchase
    // still has its own NotEnough answer, since the balance may change while the box is open.
    if (r->m_DataStorage.Coin < item->m_PriceInCoin) {
        OfferShop(kCoinsShortText, kCoinsShortPicture, 0);
        return true;
    }
    auto* box = Confirm(*item, item->m_PriceInCoin, false);
    if (!box) return true;
    // The index is captured rather than the item; PurchaseItem looks the item up and checks it
    // again when "yes" is pressed.
    box->f_Clicked_Yes = [this, index] {
        PurchaseItem(index);
        return true;
    };
    return true;
}

void AccessorySelectPanel::PurchaseItem(int index) {
    Character* c = CharacterAt(m_SelectedCharacter);
    auto* r = Records();
    if (!c || !r) return;
    bool skins = m_StrTitle == "Skin";
    size_t count = skins ? c->m_Skins.size() : c->m_Weapons.size();
    if (index < 0 || size_t(index) >= count) return;
    ScriptableObjBase* item = skins ? static_cast<ScriptableObjBase*>(c->m_Skins[size_t(index)]) : c->m_Weapons[size_t(index)];
    // Stops a second charge if the item became owned while the box was open.
    if (item->IsOwned()) return;
    // The two callbacks are a pair: the first applies the unlock and the second takes exactly that
    // back. Whatever is added to one needs its counterpart in the other.
    auto result = MetaRules::Purchase(
        r->m_DataStorage, MetaRules::Currency::Coin, item->m_PriceInCoin, [item] { item->m_Unlocked = true; },
        [item] { item->m_Unlocked = false; });
    if (result == MetaRules::PurchaseResult::NotEnough) {
        OfferShop(kCoinsShortText, kCoinsShortPicture, 0);
        return;
    }
    // XP, the new list and the win sound are for a completed purchase only. The item is unlocked
    // but not yet put on; that takes another tap.
    if (result != MetaRules::PurchaseResult::Done) return;
    XPBarAdd::EarnXP(MetaContent::Get().m_UnlockAccessoryXP);
    UpdateButtonList();
    Sound("You Win (1)");
}

// ---- SquadUI ----

void SquadUI::Reflect(FieldVisitor& v) {
    v.Field("m_ItemsPanel", m_ItemsPanel);
    v.Field("m_PlayerItemButton", m_PlayerItemButton);
    v.Field("m_PlayerName", m_PlayerName);
    v.Field("m_CharacterAtrTexts", m_CharacterAtrTexts);
    v.Field("m_LevelUpPrice", m_LevelUpPrice);
    v.Field("m_UpgradeButton", m_UpgradeButton);
    v.Field("m_PlayerSelectPanel", m_PlayerSelectPanel);
    v.Field("m_WeaponImage", m_WeaponImage);
    v.Field("m_SkinImage", m_SkinImage);
    v.Field("m_AccessoryPanel", m_AccessoryPanelObject);
    v.Field("m_SlotText", m_SlotText);
}

void SquadUI::Awake() { m_Current = this; }

void SquadUI::Start() {
    if (m_AccessoryPanelObject) {
        // Fetched once, before the panel is hidden, and told below which squad screen to report
        // back to.
        m_AccessoryPanel = m_AccessoryPanelObject->GetComponent<AccessorySelectPanel>();
        m_AccessoryPanelObject->SetActive(false);
    }
    if (m_AccessoryPanel) m_AccessoryPanel->m_ParentSquadUI = this;
    if (auto* r = Records()) m_TempCharacterNums = r->m_DataStorage.m_CharactersNumber;
    // Three entries are guaranteed from here on, because the rest of the class indexes slots 0 to
    // 2 without checking. A saved squad with one number is filled up with character 0.
    m_TempCharacterNums.resize(3, 0);
    m_TeamPlayerSelectNum = 0;
    if (SquadCustomize* stands = SquadCustomize::m_Main) {
        stands->m_CharacterSelectNum = 0;
        // Hands the stands over to SquadCustomize::Update, which brings the selected slot to the
        // front.
        stands->m_Carousel = true;
    }
    if (GameObject* hub = UISystem::FindOpenUIByName("MainMenuUI")) UISystem::RemoveUI(hub);
    UpdatePlayerInfo();
    UpdateButtonList();
}

void SquadUI::OnDestroy() {
    if (m_Current == this) m_Current = nullptr;
}

// Relies on the three entries made in Start and on ChangeSlot keeping the slot between 0 and 2. It
// can still give null if the number matches no character.
Character* SquadUI::EditedCharacter() const { return CharacterAt(m_TempCharacterNums[size_t(m_TeamPlayerSelectNum)]); }

void SquadUI::UpdateButtonList() {
    for (GameObject* b : m_Buttons) scene().Destroy(b);
    m_Buttons.clear();
    m_ButtonCount = 0;
    Contents* contents = Catalogue();
    if (!contents || !m_ItemsPanel) return;
    // The display order comes from the content settings; a number without a character is skipped
    // rather than leaving a gap.
    for (int n : MetaContent::Get().m_CharacterListOrder) {
        Character* c = CharacterAt(n);
        if (!c) continue;
        GameObject* g = scene().Instantiate(m_PlayerItemButton, m_ItemsPanel);
        if (!g) break;
        g->name = "character-" + std::to_string(n);
        if (auto* button = g->GetComponent<ItemListButton>()) {
            // Here the item number is the character's number and not its place in the shown order;
            // SelectPlayer later matches the squad marks by it.
            button->m_ItemNum = n;
            if (button->m_FarsiTitles) button->m_FarsiTitles->SetText(c->m_TitleFarsi);
            button->f_Clicked = [this](int a, int b) { return SelectPlayer(a, b); };
        }
        SetText(g, "text-title", c->m_TitleFarsi);
        SetSprite(g, "img-icon", c->m_Icon, !c->IsOwned());
        for (const char* hidden : {"img-check", "img-priceback-coin", "img-priceback-gem"}) Show(g, hidden, false);
        // Where the player will look for it: a lock on characters still to buy, a tick on the squad.
        Show(g, "img-lock", !c->IsOwned());
        bool inSquad = std::find(m_TempCharacterNums.begin(), m_TempCharacterNums.end(), n) != m_TempCharacterNums.end();
        // A character on trial sits in m_TempCharacterNums too, so ownership is also required
        // before it is marked as a squad member.
        Show(g, "img-insquad", inSquad && c->IsOwned());
        m_Buttons.push_back(g);
        ++m_ButtonCount;
    }
}

void SquadUI::UpdatePlayerInfo() {
    Character* c = EditedCharacter();
    if (!c) return;
    bool owned = c->IsOwned();
    if (m_PlayerName) m_PlayerName->SetText(c->m_TitleFarsi);
    MetaRules::Stats stats = MetaRules::CharacterStats(*c);
    // The texts in m_CharacterAtrTexts must be laid out in this order: level, health, damage,
    // defence.
    int values[4] = {stats.level, stats.health, stats.damage, stats.defence};
    for (size_t i = 0; i < m_CharacterAtrTexts.size() && i < 4; ++i)
        if (m_CharacterAtrTexts[i]) m_CharacterAtrTexts[i]->SetText(NumberText::Number(values[i]));
    GameObject* panel = m_PlayerSelectPanel ? m_PlayerSelectPanel : &gameObject();
    const char* powers[3] = {"img-power-1", "img-power-2", "img-power-3"};
    for (size_t i = 0; i < 3 && i < c->m_Abilities.size(); ++i) SetSprite(panel, powers[i], c->m_Abilities[i].m_Icon, !owned);
    bool thirdOwned = c->m_Abilities.size() > Character::kThirdAbility && c->m_Abilities[Character::kThirdAbility].IsOwned();
    // The ability's own lock appears only on owned characters; for the others the whole lock panel
    // below is shown.
    Show(panel, "img-lock-power", !thirdOwned && owned);
    if (!thirdOwned && owned && c->m_Abilities.size() > Character::kThirdAbility) {
        SetText(panel, "txt-power3-price", NumberText::Number(c->m_Abilities[Character::kThirdAbility].m_PriceInGem));
        // Comes after the loop above, which drew this picture in colour because the character is
        // owned, and greys it while the ability is still to buy.
        SetSprite(panel, "img-power-3", c->m_Abilities[Character::kThirdAbility].m_Icon, true);
    }
    if (m_WeaponImage)
        if (CharacterEquipment* w = c->CurrentWeapon()) {
            m_WeaponImage->SetSprite(w->m_Icon);
            m_WeaponImage->m_Grey = !owned;
        }
    if (m_SkinImage)
        if (CharacterSkins* s = c->CurrentSkin()) {
            m_SkinImage->SetSprite(s->m_Icon);
            m_SkinImage->m_Grey = !owned;
        }
    Show(panel, "lock-panel", !owned);
    Show(panel, "img-char-price", !owned);
    SetText(panel, "txt-char-price", NumberText::Number(c->m_PriceInCoin));
    Show(panel, "accessory-buttons", owned);
    int top = MetaContent::Get().m_MaxCharacterLevel;
    // Upgrading needs an owned character below the top level, and stays hidden while a character
    // is only on trial. The maximum-level mark below takes over at the top.
    bool canUpgrade = !m_PurchaseMode && owned && c->m_ItemLevel < top;
    if (m_UpgradeButton) m_UpgradeButton->SetActive(canUpgrade);
    if (m_LevelUpPrice) m_LevelUpPrice->SetText(NumberText::Number(MetaRules::UpgradePrice(c->m_ItemLevel)));
    Show(panel, "img-maxlevel", owned && c->m_ItemLevel >= top);
    // Slots count from 0 inside and from 1 on the screen, so slot 1 reads "2 / 3".
    if (m_SlotText) m_SlotText->SetText(NumberText::Number(m_TeamPlayerSelectNum + 1) + " / " + NumberText::Number(3));
    for (int s = 0; s < 3; ++s) Show(panel, "img-slot-on-" + std::to_string(s), s == m_TeamPlayerSelectNum);
}

// Collects the squad as it is being edited. The stands hold the skins and weapons on show; without
// them, these come from each character's record.
MetaRules::SquadSlots SquadUI::Slots() const {
    MetaRules::SquadSlots slots;
    slots.characters = m_TempCharacterNums;
    if (SquadCustomize* stands = SquadCustomize::m_Main) {
        slots.skins = stands->m_CharSkinNums;
        slots.weapons = stands->m_CharWeaponNums;
    } else {
        for (size_t s = 0; s < 3; ++s)
            if (Character* c = CharacterAt(slots.characters[s])) {
                slots.skins[s] = c->m_SkinNum;
                slots.weapons[s] = c->m_WeaponNum;
            }
    }
    return slots;
}

// Writes a changed squad back to the screen and the stands. All numbers are set before any figure
// is built, since CreatePlayer reads them; only the slots in rebuilt get new figures.
void SquadUI::ApplySlots(const MetaRules::SquadSlots& slots, const std::vector<int>& rebuilt) {
    m_TempCharacterNums = slots.characters;
    if (SquadCustomize* stands = SquadCustomize::m_Main) {
        stands->m_CharacterNums = slots.characters;
        stands->m_CharSkinNums = slots.skins;
        stands->m_CharWeaponNums = slots.weapons;
        for (int s : rebuilt) stands->CreatePlayer(s);
    }
}

// Puts character n into the edited slot, owned or not. One not owned is only a preview: it stands
// in the slot and turns on purchase mode, but the saved squad is untouched.
bool SquadUI::SelectPlayer(int n, int) {
    auto* r = Records();
    Character* c = CharacterAt(n);
    if (!r || !c) return false;
    int s = m_TeamPlayerSelectNum;
    MetaRules::SquadSlots slots = Slots();
    // Works on the local copy of the slots and returns the ones whose figures need rebuilding;
    // more than the edited slot may be affected.
    std::vector<int> rebuilt = MetaRules::SelectForSlot(slots, s, n, r->m_Contents, r->m_DataStorage.m_CharactersNumber);
    ApplySlots(slots, rebuilt);
    if (c->IsOwned()) {
        m_PurchaseMode = false;
        // Only owned characters reach the saved squad.
        bool allOwned = true;
        for (int k : m_TempCharacterNums) allOwned = allOwned && CharacterAt(k) && CharacterAt(k)->IsOwned();
        // All three slots must be owned before the squad is stored, so one trial character holds
        // back the whole set. An unchanged squad isn't saved again.
        if (allOwned && r->m_DataStorage.m_CharactersNumber != m_TempCharacterNums) {
            r->m_DataStorage.m_CharactersNumber = m_TempCharacterNums;
            MetaRules::Save(r->m_DataStorage);
        }
    } else {
        m_PurchaseMode = true;
    }
    UpdatePlayerInfo();
    // Only the squad marks can change here, so the existing buttons are updated instead of being
    // rebuilt.
    for (GameObject* g : m_Buttons) {
        int k = -1;
        if (auto* b = g->GetComponent<ItemListButton>()) k = b->m_ItemNum;
        bool inSquad = std::find(m_TempCharacterNums.begin(), m_TempCharacterNums.end(), k) != m_TempCharacterNums.end();
        Show(g, "img-insquad", inSquad && CharacterAt(k) && CharacterAt(k)->IsOwned());
    }
    Sound("button32");
    return true;
}

// Settles the current slot before moving on: an owned character is written to the store, and one
// not owned gives way to the slot's saved character.
void SquadUI::ChangeSlot(int step) {
    auto* r = Records();
    if (!r) return;
    int s = m_TeamPlayerSelectNum;
    Character* c = EditedCharacter();
    if (c && c->IsOwned()) {
        r->m_DataStorage.m_CharactersNumber.resize(3, 0);
        r->m_DataStorage.m_CharactersNumber[size_t(s)] = m_TempCharacterNums[size_t(s)];
    } else {
        // Has to run before the slot number changes, because SelectPlayer works on the current
        // slot.
        SelectPlayer(r->m_DataStorage.m_CharactersNumber[size_t(s)]);
    }
    m_PurchaseMode = false;
    // Wraps in both directions: from slot 0, a step of -1 gives 2, and from slot 2, a step of 1
    // gives 0. A plain remainder would be -1 in the first case.
    m_TeamPlayerSelectNum = ((s + step) % 3 + 3) % 3;
    if (SquadCustomize* stands = SquadCustomize::m_Main) stands->m_CharacterSelectNum = m_TeamPlayerSelectNum;
    UpdatePlayerInfo();
}

void SquadUI::BtnPlayerNext() { ChangeSlot(1); }
void SquadUI::BtnPlayerPrevious() { ChangeSlot(-1); }

void SquadUI::BtnActivate(const std::string& what) {
    Character* c = EditedCharacter();
    if (!c) return;
    // The layout passes the name of what to buy; any other word does nothing.
    if (what == "Character") UnlockCharacter(*c);
    else if (what == "Power") UnlockThirdAbility(*c);
}

void SquadUI::UnlockCharacter(Character& c) {
    auto* r = Records();
    if (!r || c.IsOwned()) return;
    if (r->m_DataStorage.Coin < c.m_PriceInCoin) {
        OfferShop(kCoinsShortText, kCoinsShortPicture, 0);
        return;
    }
    if (auto* box = Confirm(c, c.m_PriceInCoin, false)) {
        // The box is answered later, so the lambda keeps a pointer instead of the reference
        // parameter. The catalogue keeps its records' addresses, so the pointer stays good.
        Character* target = &c;
        box->f_Clicked_Yes = [this, target] {
            auto* rr = Records();
            // Everything is looked up again when "yes" is pressed, and a character bought in the
            // meantime isn't charged twice.
            if (!rr || target->IsOwned()) return true;
            auto result = MetaRules::Purchase(
                rr->m_DataStorage, MetaRules::Currency::Coin, target->m_PriceInCoin, [target] { target->m_Unlocked = true; },
                [target] { target->m_Unlocked = false; });
            if (result == MetaRules::PurchaseResult::NotEnough) {
                OfferShop(kCoinsShortText, kCoinsShortPicture, 0);
                return true;
            }
            if (result != MetaRules::PurchaseResult::Done) return true;
            XPBarAdd::EarnXP(MetaContent::Get().m_UnlockCharacterXP);
            // The character now stands where it was bought.
            SelectPlayer(CharacterNumber(target));
            // The list is rebuilt because the bought character's button still has its lock and
            // grey icon.
            UpdateButtonList();
            UpdatePlayerInfo();
            Sound("You Win (1)");
            return true;
        };
    }
    // Runs as soon as the box has been requested, not after the answer; the "yes" action refreshes
    // the screen on its own.
    m_PurchaseMode = false;
    UpdatePlayerInfo();
}

void SquadUI::UnlockThirdAbility(Character& c) {
    auto* r = Records();
    // The ability can be bought only for an owned character that has a third one. The size test
    // also guards the index on the next line.
    if (!r || !c.IsOwned() || c.m_Abilities.size() <= Character::kThirdAbility) return;
    CharAbility& ability = c.m_Abilities[Character::kThirdAbility];
    if (ability.IsOwned()) return;
    if (r->m_DataStorage.Gem < ability.m_PriceInGem) {
        OfferShop(kGemsShortText, kGemsShortPicture, 1);
        return;
    }
    if (auto* box = Confirm(ability, ability.m_PriceInGem, true)) {
        CharAbility* target = &ability;
        box->f_Clicked_Yes = [this, target] {
            auto* rr = Records();
            if (!rr || target->IsOwned()) return true;
            auto& achievements = rr->m_Contents.m_Achievements;
            AchievementData* a = size_t(kAchievementThirdAbility) < achievements.size() ? &achievements[kAchievementThirdAbility] : nullptr;
            // A full copy taken before the purchase: undoing puts the whole record back, whatever
            // AddCount changed in it, which subtracting one from a count might not do.
            AchievementData before = a ? *a : AchievementData{};
            auto result = MetaRules::Purchase(
                rr->m_DataStorage, MetaRules::Currency::Gem, target->m_PriceInGem,
                [target, a] {
                    // The unlock and the achievement count change together, so the undo step has
                    // to take back both.
                    target->m_Unlocked = true;
                    if (a) a->AddCount();
                },
                [target, a, before] {
                    target->m_Unlocked = false;
                    if (a) *a = before;
                });
            if (result == MetaRules::PurchaseResult::NotEnough) {
                OfferShop(kGemsShortText, kGemsShortPicture, 1);
                return true;
            }
            if (result != MetaRules::PurchaseResult::Done) return true;
            XPBarAdd::EarnXP(MetaContent::Get().m_UnlockCharacterXP);
            UpdateButtonList();
            UpdatePlayerInfo();
            Sound("You Win (1)");
            return true;
        };
    }
    m_PurchaseMode = false;
    UpdatePlayerInfo();
}

void SquadUI::BtnUpgradeLevel() {
    auto* r = Records();
    Character* c = EditedCharacter();
    if (!r || !c || !c->IsOwned() || c->m_ItemLevel >= MetaContent::Get().m_MaxCharacterLevel) return;
    // The upgrade is paid in one call, and when the balance is too low the player is sent to the
    // gem tab of the shop.
    auto result = MetaRules::UpgradeCharacter(r->m_DataStorage, r->m_Contents, *c);
    if (result == MetaRules::PurchaseResult::NotEnough) {
        OfferShop(kGemsShortText, kGemsShortPicture, 1);
        return;
    }
    if (result == MetaRules::PurchaseResult::Done) {
        UISystem::ShowUpgradeReward(c->m_Icon, c->m_TitleFarsi);
        Sound("You Win (1)");
    }
    // Reached after a refusal as well as a success, so the level, stats and price shown match the
    // record either way.
    UpdatePlayerInfo();
}

void SquadUI::BtnAccessories(const std::string& what) {
    Character* c = EditedCharacter();
    if (!c || !c->IsOwned() || !m_AccessoryPanel || !m_AccessoryPanelObject) return;
    // Any word other than "Weapon" opens the skins.
    m_AccessoryPanel->m_StrTitle = what == "Weapon" ? "Weapon" : "Skin";
    m_AccessoryPanel->m_SelectedCharacter = m_TempCharacterNums[size_t(m_TeamPlayerSelectNum)];
    m_AccessoryPanelObject->SetActive(true);
    // Title and character must be set first, since the list is built from both.
    m_AccessoryPanel->UpdateButtonList();
    Sound("pop1");
}

void SquadUI::CloseAccessories() {
    if (m_AccessoryPanelObject) m_AccessoryPanelObject->SetActive(false);
}

// Leaves the screen open and only gives up a trial: if the edited character isn't owned, the slot
// returns to its saved one.
void SquadUI::BtnBack() {
    m_PurchaseMode = false;
    auto* r = Records();
    if (r && !(EditedCharacter() && EditedCharacter()->IsOwned()))
        SelectPlayer(r->m_DataStorage.m_CharactersNumber[size_t(m_TeamPlayerSelectNum)]);
    UpdatePlayerInfo();
}

void SquadUI::BtnExit() {
    auto* r = Records();
    // A slot left on a character not owned goes back to its saved one.
    if (r && !(EditedCharacter() && EditedCharacter()->IsOwned()))
        SelectPlayer(r->m_DataStorage.m_CharactersNumber[size_t(m_TeamPlayerSelectNum)]);
    // Follows the step back above, so slots settled by ChangeSlot without a save of their own are
    // stored now.
    if (r) MetaRules::Save(r->m_DataStorage);
    // Reads the squad from the store again, so it has to come after the slot has been put back.
    if (SquadCustomize* stands = SquadCustomize::m_Main) stands->ResetToSavedCharacters();
    BackToHub(&gameObject());
    Sound("pop1");
}

void SquadUI::ShowStore(int tab) { ShowCoinShop(tab); }

}  // namespace tv
