#pragma once
// The settings screen ("SettingsUI"), opened from the hub's side menu: the music and sound
// volumes (kept in the progress store and given to the mixer at once; SoundLevels.h keeps
// them in agreement with the hub's mute switch), the shown language (the screen opens
// itself again when the layout direction changes with it), the account (its e-mail or
// "guest", sign-out and sign-in as another player through "PlayerAccountUI"), the game's
// version (setting build_version) and the credits. KeyboardFocus on the same object gives
// it Tab / arrows / Return, and Escape closes the credits, then the screen.
#include <string>
#include <vector>

#include "data/SoundLevels.h"
#include "platform/GameObject.h"

namespace tv {

class SettingsUI : public Component {
public:
    static inline SettingsUI* m_Current = nullptr;
    static constexpr const char* kScreen = "SettingsUI";
    static constexpr const char* kAccountScreen = "PlayerAccountUI";

    int m_VolumeStep = 10;
    std::vector<SpriteRef> m_LanguageSprites;  // [0] the shown language's button, [1] the other

    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void BtnMusicDown();
    void BtnMusicUp();
    void BtnSoundDown();
    void BtnSoundUp();
    void BtnLanguage(int language);  // 0 Persian, 1 English
    void BtnSignOut();
    void BtnSignInOther();
    void BtnCredits();
    void BtnCloseCredits();
    void BtnClose();
    // Escape: the credits first, then the screen.
    void Back();

    // Moves one volume by steps of m_VolumeStep and applies it.
    void StepVolume(SoundLevels::Channel channel, int steps);
    // Writes every text and control from the records.
    void Draw();
    void OnLanguageChanged() override { Draw(); }

private:
    Sequence Co_SignOut();
    void ShowAccountScreen();
    std::vector<GameObject*> m_ScreenItems;  // the keyboard's items while the credits are open
    int m_CreditsFocus = 0;
    int m_DirectionHandler = 0;
    bool m_ReopenPending = false;
    bool m_SigningOut = false;
};

}  // namespace tv
