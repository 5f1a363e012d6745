-- The game's database login may only read, add and change rows of its own tables: no
-- DELETE, no DROP, no schema changes (those are for the administrator's `db init`).
-- Run as an administrator, after `tarvona-server db init`, with the names changed:
--   mariadb -u root -p --execute="SET @db='tarvona', @login='tarvona', @host='%'; SOURCE grant-game-login.sql"
-- or simply edit the three names below and run the file.
SET @db = COALESCE(@db, 'tarvona');
SET @login = COALESCE(@login, 'tarvona');
SET @host = COALESCE(@host, '%');

SET @sql = CONCAT('REVOKE ALL PRIVILEGES, GRANT OPTION FROM ', QUOTE(@login), '@', QUOTE(@host));
PREPARE s FROM @sql; EXECUTE s; DEALLOCATE PREPARE s;

SET @sql = CONCAT('GRANT SELECT, INSERT, UPDATE ON ', '`', REPLACE(@db, '`', '``'), '`.base TO ', QUOTE(@login), '@', QUOTE(@host));
PREPARE s FROM @sql; EXECUTE s; DEALLOCATE PREPARE s;
SET @sql = CONCAT('GRANT SELECT, INSERT, UPDATE ON ', '`', REPLACE(@db, '`', '``'), '`.playerdata TO ', QUOTE(@login), '@', QUOTE(@host));
PREPARE s FROM @sql; EXECUTE s; DEALLOCATE PREPARE s;
-- The server's own tables: sessions are also ended (DELETE), old cup days cleared.
SET @sql = CONCAT('GRANT SELECT, INSERT, UPDATE, DELETE ON ', '`', REPLACE(@db, '`', '``'), '`.session TO ', QUOTE(@login), '@', QUOTE(@host));
PREPARE s FROM @sql; EXECUTE s; DEALLOCATE PREPARE s;
SET @sql = CONCAT('GRANT SELECT, INSERT, UPDATE, DELETE ON ', '`', REPLACE(@db, '`', '``'), '`.dailycup TO ', QUOTE(@login), '@', QUOTE(@host));
PREPARE s FROM @sql; EXECUTE s; DEALLOCATE PREPARE s;
-- Clans: members leave (DELETE) and the last one out dissolves the clan.
SET @sql = CONCAT('GRANT SELECT, INSERT, UPDATE, DELETE ON ', '`', REPLACE(@db, '`', '``'), '`.clan TO ', QUOTE(@login), '@', QUOTE(@host));
PREPARE s FROM @sql; EXECUTE s; DEALLOCATE PREPARE s;
SET @sql = CONCAT('GRANT SELECT, INSERT, UPDATE, DELETE ON ', '`', REPLACE(@db, '`', '``'), '`.clanmember TO ', QUOTE(@login), '@', QUOTE(@host));
PREPARE s FROM @sql; EXECUTE s; DEALLOCATE PREPARE s;
SET @sql = CONCAT('GRANT SELECT ON ', '`', REPLACE(@db, '`', '``'), '`.schema_version TO ', QUOTE(@login), '@', QUOTE(@host));
PREPARE s FROM @sql; EXECUTE s; DEALLOCATE PREPARE s;
FLUSH PRIVILEGES;
