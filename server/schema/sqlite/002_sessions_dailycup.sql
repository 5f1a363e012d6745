-- Sessions of the server's player API, kept by the digest of their token.
CREATE TABLE IF NOT EXISTS session (
  m_TokenDigest TEXT NOT NULL PRIMARY KEY,
  m_ID INTEGER NOT NULL,
  m_Created TEXT NOT NULL,
  m_Expires TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS ix_session_id ON session (m_ID);

-- Wins of the day's cup, one row per player and day.
CREATE TABLE IF NOT EXISTS dailycup (
  m_Day TEXT NOT NULL,
  m_ID INTEGER NOT NULL,
  m_Wins INTEGER NOT NULL DEFAULT 0,
  m_Updated TEXT NOT NULL,
  PRIMARY KEY (m_Day, m_ID)
);
CREATE INDEX IF NOT EXISTS ix_dailycup_wins ON dailycup (m_Day, m_Wins);
