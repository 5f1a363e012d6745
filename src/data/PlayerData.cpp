/*
 * Moves the player's identity between memory and its two stores. LoadData and SaveData must use
 * the same keys, and a missing key loads as a default. Reflect offers the fields to visitors under
 * the same names, plus the avatar sprite, which is not saved.
 */
#include "data/PlayerData.h"

#include <string>

#include "platform/prefs/CredentialStore.h"
#include "platform/prefs/Prefs.h"

namespace tv {

namespace {
// One integer key per part: PartKey(3) gives "m_PlayerAvatarParts3". With another prefix, parts
// saved earlier would load as 0.
std::string PartKey(size_t i) { return "m_PlayerAvatarParts" + std::to_string(i); }
}  // namespace

void PlayerData::LoadData() {
    m_PlayerName = Prefs::GetString("m_PlayerName", "Player");
    m_PlayerEmail = Prefs::GetString("m_PlayerEmail", "");
    // Without the protected store (a tool run) the password stays as it is.
    if (CredentialStore::IsOpen()) m_PlayerPassword = CredentialStore::Get(kPasswordKey).value_or("");
    m_PlayerLevel = Prefs::GetInt("m_PlayerLevel", 0);
    m_PlayerImageNum = Prefs::GetInt("m_PlayerImageNum", 0);
    m_UserID = Prefs::GetInt("m_UserID", 0);
    m_AndroidID = Prefs::GetString("m_AndroidID", "");
    // The list is public and may have any length; the loop below needs exactly kAvatarParts
    // entries.
    m_PlayerAvatarParts.resize(kAvatarParts);
    for (size_t i = 0; i < kAvatarParts; ++i) m_PlayerAvatarParts[i] = Prefs::GetInt(PartKey(i), 0);
}

void PlayerData::SaveData() {
    Prefs::SetString("m_PlayerName", m_PlayerName);
    Prefs::SetString("m_PlayerEmail", m_PlayerEmail);
    // An empty password is no secret worth keeping: the entry goes.
    if (m_PlayerPassword.empty()) CredentialStore::Delete(kPasswordKey);
    else CredentialStore::Set(kPasswordKey, m_PlayerPassword);
    Prefs::SetInt("m_PlayerLevel", m_PlayerLevel);
    Prefs::SetInt("m_PlayerImageNum", m_PlayerImageNum);
    Prefs::SetInt("m_UserID", m_UserID);
    Prefs::SetString("m_AndroidID", m_AndroidID);
    // A shorter list leaves the remaining keys as they were: with 4 parts, keys 4 to 9 keep their
    // earlier values.
    for (size_t i = 0; i < kAvatarParts && i < m_PlayerAvatarParts.size(); ++i)
        Prefs::SetInt(PartKey(i), m_PlayerAvatarParts[i]);
    Prefs::Save();
}

void PlayerData::Reflect(FieldVisitor& v) {
    v.Field("m_PlayerName", m_PlayerName);
    v.Field("m_PlayerEmail", m_PlayerEmail);
    v.Field("m_UserID", m_UserID);
    v.Field("m_AndroidID", m_AndroidID);
    v.Field("m_PlayerLevel", m_PlayerLevel);
    v.Field("m_PlayerImageNum", m_PlayerImageNum);
    v.Field("m_PlayerAvatarParts", m_PlayerAvatarParts);
    v.Field("m_PlayerAvatarSprite", m_PlayerAvatarSprite);
}

}  // namespace tv
