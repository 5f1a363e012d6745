#pragma once
// The run-wide records of the match being prepared or played and of the current opponent.
// Never written to disk; they live in GameRecords and survive scene changes.
#include <string>
#include <vector>

#include "platform/Fields.h"

namespace tv {

enum class GameModes { None = 0, Tutorial = 1, Singleplayer = 2, Multiplayer = 3, MultiplayerAI = 4 };
enum class MatchModes { None = 0, Friendly = 1, OfflineCup = 2, IranCup = 3, EnglishCup = 4, AsiaCup = 5 };

// The set-up and outcome of the match. Entry points write the fields they need before
// loading a scene; nothing ever resets it as a whole.
struct GameplayData {
    GameModes m_GameMode = GameModes::Singleplayer;
    MatchModes m_MatchMode = MatchModes::None;
    int m_MyTeam = 0;
    int m_OtherTeam = 0;
    int m_LevelNum = 0;
    bool m_GameEnded = false;
    // Keeps the previous match's value until the next outcome is written: read it only after
    // the match has ended.
    int m_GameEndResult = -1;
    int m_FieldNum = 0;  // battle stage backdrop
    bool m_CheckCompleteDataTransfer = false;
    // The player chose to play without the server at start-up: single-player only this run.
    bool m_PlayingOffline = false;
    bool m_CheckReward = false;
    bool m_PowerIngameUIButton = false;
    bool m_PowerInStoreUI = false;
    bool m_PauseState = false;
    // The online end screen has paid this server match's result; a new match clears it.
    bool m_MatchPaid = false;

    void Reflect(FieldVisitor& v) {
        v.Field("m_GameMode", m_GameMode);
        v.Field("m_MatchMode", m_MatchMode);
        v.Field("m_MyTeam", m_MyTeam);
        v.Field("m_OtherTeam", m_OtherTeam);
        v.Field("m_LevelNum", m_LevelNum);
        v.Field("m_GameEnded", m_GameEnded);
        v.Field("m_GameEndResult", m_GameEndResult);
        v.Field("m_FieldNum", m_FieldNum);
        v.Field("m_CheckCompleteDataTransfer", m_CheckCompleteDataTransfer);
        v.Field("m_CheckReward", m_CheckReward);
        v.Field("m_PowerIngameUIButton", m_PowerIngameUIButton);
        v.Field("m_PowerInStoreUI", m_PowerInStoreUI);
        v.Field("m_PauseState", m_PauseState);
    }
};

// The current opponent: an online player, the computer stand-in, or a clan. Each
// matchmaking attempt overwrites it; nothing clears it in between.
struct OpponentData {
    int m_IconNum = 0;  // 0: stock picture 0 of Contents.m_PlayerAvatars; else built from m_AvatarParts
    std::string m_PlayerName;
    std::string m_PlayerEmail;
    int m_PlayerLevel = 0;
    std::vector<int> m_CharactersNumber = std::vector<int>(3, 0);  // squad by character number
    std::vector<int> m_CharactersLevels = std::vector<int>(3, 0);  // per slot
    std::vector<int> m_CharactersSkins = std::vector<int>(3, 0);
    std::vector<int> m_CharactersWeapons = std::vector<int>(3, 0);
    std::string m_ClanName;
    std::vector<std::string> m_MembersIds;  // the opposing clan's member ids
    std::vector<bool> m_MembersOnline;
    std::vector<int> m_AvatarParts;
    SpriteRef m_PlayerAvatarSprite;

    void Reflect(FieldVisitor& v) {
        v.Field("m_IconNum", m_IconNum);
        v.Field("m_PlayerName", m_PlayerName);
        v.Field("m_PlayerEmail", m_PlayerEmail);
        v.Field("m_PlayerLevel", m_PlayerLevel);
        v.Field("m_CharactersNumber", m_CharactersNumber);
        v.Field("m_CharactersLevels", m_CharactersLevels);
        v.Field("m_CharactersSkins", m_CharactersSkins);
        v.Field("m_CharactersWeapons", m_CharactersWeapons);
        v.Field("m_ClanName", m_ClanName);
        v.Field("m_MembersIds", m_MembersIds);
        std::vector<int> online(m_MembersOnline.begin(), m_MembersOnline.end());
        v.Field("m_MembersOnline", online);
        m_MembersOnline.assign(online.begin(), online.end());
        v.Field("m_AvatarParts", m_AvatarParts);
        v.Field("m_PlayerAvatarSprite", m_PlayerAvatarSprite);
    }
};

}  // namespace tv
