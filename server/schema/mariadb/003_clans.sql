-- Clans of at most five players; a player (base.m_ID) belongs to at most one clan.
-- m_Members counts the rows of clanmember, so that a join can claim a place atomically.
CREATE TABLE IF NOT EXISTS clan (
  m_ClanID INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  m_Name VARCHAR(32) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NOT NULL,
  m_Members INT NOT NULL DEFAULT 0,
  m_Created DATETIME NOT NULL,
  UNIQUE KEY ux_clan_name (m_Name)
) ENGINE=InnoDB;

CREATE TABLE IF NOT EXISTS clanmember (
  m_ID INT NOT NULL PRIMARY KEY,
  m_ClanID INT NOT NULL,
  m_Joined DATETIME NOT NULL,
  m_Order BIGINT NOT NULL,
  KEY ix_clanmember_clan (m_ClanID, m_Order)
) ENGINE=InnoDB;
