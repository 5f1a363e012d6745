// Keeps the game library non-empty while its subsystem folders are still being filled.
