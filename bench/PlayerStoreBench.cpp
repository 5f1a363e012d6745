// Sign-in look-ups and e-mail checks at 100k and 1M accounts, on SQLite and on a throw-away
// MariaDB server: each should cost the same at both sizes (index look-ups, no scans).
// Tables are filled once per run; SQLite files are kept in /tmp between runs.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>

#include "../tests/backend/MariaDbServer.h"
#include "core/sql/Connection.h"
#include "core/store/PlayerStore.h"
#include "schema/Migrations.h"

namespace {
using namespace tv;

// One argon2id hash for every filler row: look-ups do not verify it.
constexpr const char* kHash = "$argon2id$v=19$m=8,t=1,p=1$c2FsdHNhbHRzYWx0$ZmlsbGVyZmlsbGVyZmlsbGVyZmlsbGVy";

// Writes the rows the benchmarks look up, numbered from 1 to count. Row n gets the name
// "player<n>", the address "player<n>@mail.example" and the device "device-<n>", so a change to
// these patterns must be made in the lambdas below as well. Batches are full, so count must be a
// multiple of 500: 1200 would insert 1500 rows, and Database() would then find the wrong total.
void Fill(sql::Connection& c, int count) {
    constexpr int kBatch = 500;
    // The statement is built once and reused for each batch; only the bound values change. The
    // placeholders are numbered within the batch (@n0 to @n499), and @p is shared by its rows.
    std::string sql = "INSERT INTO base (m_Name, m_Email, m_Password, m_AndroidID, m_PlayerLevel, m_WinCount) VALUES ";
    for (int i = 0; i < kBatch; ++i)
        sql += (i ? ", " : "") + std::string("(@n") + std::to_string(i) + ", @e" + std::to_string(i) + ", @p, @a" +
               std::to_string(i) + ", @l" + std::to_string(i) + ", @w" + std::to_string(i) + ")";
    for (int start = 0; start < count; start += kBatch) {
        // Each batch commits on its own, so a run stopped after three batches leaves 1500 rows,
        // which the count check in Database() notices.
        sql::Transaction tx(c);
        sql::Params params{{"p", kHash}};
        for (int i = 0; i < kBatch; ++i) {
            int n = start + i + 1;
            params.emplace_back("n" + std::to_string(i), "player" + std::to_string(n));
            params.emplace_back("e" + std::to_string(i), "player" + std::to_string(n) + "@mail.example");
            params.emplace_back("a" + std::to_string(i), "device-" + std::to_string(n));
            params.emplace_back("l" + std::to_string(i), n % 50);
            params.emplace_back("w" + std::to_string(i), n % 997);
        }
        c.Execute(sql, params);
        tx.Commit();
    }
}

// Returns the connection for an engine and size, which the static cache owns until the process
// ends, or null when there is no MariaDB server. The cache matters because the library may call a
// benchmark function several times while it settles on an iteration count. It has no lock, which
// suits benchmarks registered for one thread.
sql::Connection* Database(sql::Engine engine, int count) {
    static std::map<std::pair<sql::Engine, int>, std::unique_ptr<sql::Connection>> cache;
    auto& slot = cache[{engine, count}];
    if (slot) return slot.get();
    std::string url;
    if (engine == sql::Engine::Sqlite) {
        url = "sqlite:/tmp/tarvona-bench-" + std::to_string(count) + ".sqlite";
    } else {
        // The final 0 keeps a value already set in the environment.
        setenv("TARVONA_TEST_MARIADB_POOL", "512M", 0);  // the million-row table fits, as on a real server
        auto* server = test::MariaDbServer::Get();
        if (!server) return nullptr;
        url = server->NewDatabase();
    }
    slot = sql::Connection::Create(url);
    slot->Open();
    server::Migrate(*slot);
    int have = int(std::get<int64_t>(slot->Scalar("SELECT COUNT(*) FROM base")));
    // Only the number of rows decides whether a kept table is reused. After a change to the values
    // Fill() writes, the old SQLite files must be deleted by hand.
    if (have != count) {
        slot->Execute("DELETE FROM base");
        Fill(*slot, count);
    }
    return slot.get();
}

template <class F>
void Run(benchmark::State& state, F op) {
    auto engine = sql::Engine(state.range(0));
    int count = int(state.range(1));
    sql::Connection* c = Database(engine, count);
    if (!c) {
        state.SkipWithError(test::MariaDbServer::Reason().c_str());
        return;
    }
    backend::PlayerStore store(*c);
    int i = 0;
    for (auto _ : state) {
        // Scatters the look-ups over the table instead of walking it in order. With 100000
        // accounts, i = 0, 1, 2 give n = 1, 35762, 71523. The multiplier shares no factor with
        // either size, so the accounts are all visited before one repeats.
        int n = 1 + int((uint64_t(i++) * 2654435761u) % uint64_t(count));
        op(store, n);
    }
    state.SetLabel(engine == sql::Engine::Sqlite ? "sqlite" : "mariadb");
}

void BM_CheckRepeatedEmail(benchmark::State& state) {
    Run(state, [](backend::PlayerStore& s, int n) {
        benchmark::DoNotOptimize(s.CheckRepeatedEmail("player" + std::to_string(n) + "@mail.example"));
    });
}
// Fill() stores a lower-case "player", so these addresses differ from stored ones only in the case
// of one letter and count as absent only under a case-sensitive comparison.
void BM_CheckRepeatedEmailAbsent(benchmark::State& state) {
    Run(state, [](backend::PlayerStore& s, int n) {
        benchmark::DoNotOptimize(s.CheckRepeatedEmail("Player" + std::to_string(n) + "@mail.example"));
    });
}
void BM_GetEmailByAndroidID(benchmark::State& state) {
    Run(state, [](backend::PlayerStore& s, int n) { benchmark::DoNotOptimize(s.GetEmailByAndroidID("device-" + std::to_string(n))); });
}
void BM_GetDataFromDatabase(benchmark::State& state) {
    Run(state, [](backend::PlayerStore& s, int n) {
        benchmark::DoNotOptimize(s.GetDataFromDatabase("player" + std::to_string(n) + "@mail.example"));
    });
}
// The look-up half of a login (an unknown address: no argon2id verification).
void BM_CheckCredentialsUnknown(benchmark::State& state) {
    Run(state, [](backend::PlayerStore& s, int n) {
        benchmark::DoNotOptimize(s.CheckCredentials("nobody" + std::to_string(n) + "@mail.example", "pw"));
    });
}

// The argument order is a contract with Run(), which reads the engine from range(0) and the
// account count from range(1).
void Sizes(benchmark::internal::Benchmark* b) {
    for (int engine : {int(sql::Engine::Sqlite), int(sql::Engine::MariaDb)})
        for (int count : {100000, 1000000}) b->Args({engine, count});
    b->ArgNames({"engine", "accounts"})->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_CheckRepeatedEmail)->Apply(Sizes);
BENCHMARK(BM_CheckRepeatedEmailAbsent)->Apply(Sizes);
BENCHMARK(BM_GetEmailByAndroidID)->Apply(Sizes);
BENCHMARK(BM_GetDataFromDatabase)->Apply(Sizes);
BENCHMARK(BM_CheckCredentialsUnknown)->Apply(Sizes);

}  // namespace
