#include "app/App.h"

#include <cstdio>
#include <exception>

#include "backend/db/PlayerDbForm.h"
#include "schema/Migrations.h"

int main(int argc, char** argv) {
    // The embedded player database (db_connection = sqlite) gets the server's schema when it
    // is first opened, so that sign-in works on a fresh machine.
    tv::SetEmbeddedSchemaSetup([](tv::sql::Connection& c) { tv::server::Migrate(c); });
    // Last line of defence: whatever escapes is a clear message and a failure, not an abort.
    try {
        return tv::app::Main(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tarvona: error: %s\n", e.what());
        return 1;
    }
}
