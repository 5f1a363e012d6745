-- Accounts (base) and their collections (playerdata). E-mail addresses compare
-- byte for byte (binary collation), as the game compares them.
CREATE TABLE IF NOT EXISTS base (
  m_ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  m_Name VARCHAR(255) NOT NULL DEFAULT '',
  m_Email VARCHAR(255) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NULL,
  m_Password VARCHAR(255) NULL,
  m_ModifiedDate DATETIME NULL,
  m_AndroidID VARCHAR(255) NOT NULL DEFAULT '',
  m_PhotoNum INT NOT NULL DEFAULT 0,
  m_PlayerLevel INT NOT NULL DEFAULT 0,
  m_PlayerXP INT NOT NULL DEFAULT 0,
  m_Coin INT NOT NULL DEFAULT 0,
  m_Gem INT NOT NULL DEFAULT 0,
  m_AvatarParts TEXT NULL,
  m_WinCount INT NOT NULL DEFAULT 0,
  m_LastLevelUnlock INT NOT NULL DEFAULT 0,
  m_Players TEXT NULL,
  UNIQUE KEY ux_base_email (m_Email),
  KEY ix_base_androidid (m_AndroidID),
  KEY ix_base_ranking (m_WinCount, m_PlayerLevel),
  KEY ix_base_level (m_PlayerLevel)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS playerdata (
  m_ID INT NOT NULL PRIMARY KEY,
  m_Characters TEXT NULL,
  m_Skins TEXT NULL,
  m_CharacterPowers TEXT NULL,
  m_SpecialPowers TEXT NULL,
  m_CharacterUpgrades TEXT NULL,
  m_SkinNum TEXT NULL,
  m_PlayerAchievements TEXT NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;
