#pragma once
// The local player's identity, kept in the preference store; the password alone lives in
// the protected credential store.
#include <string>
#include <vector>

#include "platform/Fields.h"

namespace tv {

struct PlayerData {
    static constexpr size_t kAvatarParts = 10;
    static constexpr const char* kPasswordKey = "m_PlayerPassword";

    std::string m_PlayerName = "Player";
    std::string m_PlayerEmail;
    std::string m_PlayerPassword;  // credential store only; never reflected, logged or shown
    int m_UserID = 0;              // database user number, 0 before sign-up
    std::string m_AndroidID;       // device identifier of guest accounts
    int m_PlayerLevel = 0;
    int m_PlayerImageNum = 0;  // stock picture index, or -1 for the picture built from the parts
    std::vector<int> m_PlayerAvatarParts = std::vector<int>(kAvatarParts, 0);
    SpriteRef m_PlayerAvatarSprite;  // built at run time

    // Reads or writes every identity key; SaveData flushes the store.
    void LoadData();
    void SaveData();

    // Every field but the password.
    void Reflect(FieldVisitor& v);
};

}  // namespace tv
