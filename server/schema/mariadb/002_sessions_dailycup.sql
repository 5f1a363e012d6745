-- Sessions of the server's player API, kept by the digest of their token.
CREATE TABLE IF NOT EXISTS session (
  m_TokenDigest CHAR(64) CHARACTER SET ascii COLLATE ascii_bin NOT NULL PRIMARY KEY,
  m_ID INT NOT NULL,
  m_Created DATETIME NOT NULL,
  m_Expires DATETIME NOT NULL,
  KEY ix_session_id (m_ID)
) ENGINE=InnoDB;

-- Wins of the day's cup, one row per player and day.
CREATE TABLE IF NOT EXISTS dailycup (
  m_Day DATE NOT NULL,
  m_ID INT NOT NULL,
  m_Wins INT NOT NULL DEFAULT 0,
  m_Updated DATETIME NOT NULL,
  PRIMARY KEY (m_Day, m_ID),
  KEY ix_dailycup_wins (m_Day, m_Wins)
) ENGINE=InnoDB;
