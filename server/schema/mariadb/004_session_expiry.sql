-- Expired sessions are cleared as new ones are made.
CREATE INDEX IF NOT EXISTS ix_session_expires ON session (m_Expires);
