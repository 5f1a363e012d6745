-- Accounts (base) and their collections (playerdata). SQLite compares text byte for
-- byte by default, as the game compares e-mail addresses.
CREATE TABLE IF NOT EXISTS base (
  m_ID INTEGER PRIMARY KEY AUTOINCREMENT,
  m_Name TEXT NOT NULL DEFAULT '',
  m_Email TEXT COLLATE BINARY NULL,
  m_Password TEXT NULL,
  m_ModifiedDate TEXT NULL,
  m_AndroidID TEXT NOT NULL DEFAULT '',
  m_PhotoNum INTEGER NOT NULL DEFAULT 0,
  m_PlayerLevel INTEGER NOT NULL DEFAULT 0,
  m_PlayerXP INTEGER NOT NULL DEFAULT 0,
  m_Coin INTEGER NOT NULL DEFAULT 0,
  m_Gem INTEGER NOT NULL DEFAULT 0,
  m_AvatarParts TEXT NULL,
  m_WinCount INTEGER NOT NULL DEFAULT 0,
  m_LastLevelUnlock INTEGER NOT NULL DEFAULT 0,
  m_Players TEXT NULL
);
CREATE UNIQUE INDEX IF NOT EXISTS ux_base_email ON base (m_Email);
CREATE INDEX IF NOT EXISTS ix_base_androidid ON base (m_AndroidID);
CREATE INDEX IF NOT EXISTS ix_base_ranking ON base (m_WinCount, m_PlayerLevel);
CREATE INDEX IF NOT EXISTS ix_base_level ON base (m_PlayerLevel);

CREATE TABLE IF NOT EXISTS playerdata (
  m_ID INTEGER PRIMARY KEY,
  m_Characters TEXT NULL,
  m_Skins TEXT NULL,
  m_CharacterPowers TEXT NULL,
  m_SpecialPowers TEXT NULL,
  m_CharacterUpgrades TEXT NULL,
  m_SkinNum TEXT NULL,
  m_PlayerAchievements TEXT NULL
);
