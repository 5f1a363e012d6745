-- Clans of at most five players; a player (base.m_ID) belongs to at most one clan.
-- m_Members counts the rows of clanmember, so that a join can claim a place atomically.
CREATE TABLE IF NOT EXISTS clan (
  m_ClanID INTEGER PRIMARY KEY AUTOINCREMENT,
  m_Name TEXT NOT NULL,
  m_Members INTEGER NOT NULL DEFAULT 0,
  m_Created TEXT NOT NULL
);
CREATE UNIQUE INDEX IF NOT EXISTS ux_clan_name ON clan (m_Name);

CREATE TABLE IF NOT EXISTS clanmember (
  m_ID INTEGER NOT NULL PRIMARY KEY,
  m_ClanID INTEGER NOT NULL,
  m_Joined TEXT NOT NULL,
  m_Order INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS ix_clanmember_clan ON clanmember (m_ClanID, m_Order);
