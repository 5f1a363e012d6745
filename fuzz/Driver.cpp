// A stand-in for libFuzzer's main() when the harness is built without -fsanitize=fuzzer
// (g++ with AddressSanitizer): runs every file named on the command line, then mutates them
// at random for -runs=N inputs (-seed=S makes a run repeatable). A crash (a signal or a
// sanitizer report) leaves the input that caused it in ./crash-input for a reproducer.
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Present when a sanitizer runtime is linked in.
extern "C" void __sanitizer_set_death_callback(void (*)(void)) __attribute__((weak));

namespace {

std::string ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

const std::string* g_Current = nullptr;

// Async-signal-safe: only open, write and close.
void SaveCurrent() {
    if (!g_Current) return;
    int fd = open("crash-input", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    ssize_t ignored = write(fd, g_Current->data(), g_Current->size());
    (void)ignored;
    close(fd);
}

void OnFatalSignal(int signal) {
    SaveCurrent();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void Run(const std::string& input) {
    g_Current = &input;
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    g_Current = nullptr;
}

// Bytes that matter to the parsers under test: separators, escapes, quotes, UTF-8 leads.
const char* const kTokens[] = {"&", "=", "%", "%0", "%zz", "+", "*", "x", "-", "|", ",", "\"", "\\", "\\u0000", "\\ud800",
                               "\r\n", "\r\n\r\n", "--", ";", ":", "{", "}", "[", "]", "null", "true", "1e999",
                               "-2147483649", "2147483648", "18446744073709551616", "\xc3", "\xff", "\xf0\x9f\x98",
                               "\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85", "\0"};

std::string Mutate(std::string s, const std::vector<std::string>& pool, std::mt19937_64& rng) {
    int steps = 1 + int(rng() % 6);
    for (int i = 0; i < steps; ++i) {
        size_t at = s.empty() ? 0 : rng() % (s.size() + 1);
        switch (rng() % 7) {
            case 0:
                if (!s.empty() && at < s.size()) s[at] = char(rng());
                break;
            case 1:
                if (!s.empty() && at < s.size()) s.erase(at, 1 + rng() % std::min<size_t>(16, s.size() - at));
                break;
            case 2: {
                const char* t = kTokens[rng() % (sizeof kTokens / sizeof *kTokens)];
                s.insert(at, t, std::max<size_t>(1, std::strlen(t)));
                break;
            }
            case 3:
                s.insert(at, std::string(1 + rng() % 8, char(rng())));
                break;
            case 4:
                if (!pool.empty()) {
                    const std::string& other = pool[rng() % pool.size()];
                    if (!other.empty()) {
                        size_t from = rng() % other.size();
                        s.insert(at, other.substr(from, 1 + rng() % 64));
                    }
                }
                break;
            case 5:
                if (!s.empty() && at < s.size()) s.insert(at, s.substr(at, 1 + rng() % 32));  // repeat a stretch
                break;
            default:
                s.resize(at);  // truncated
                break;
        }
        if (s.size() > 8192) s.resize(8192);
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    long runs = 0;
    unsigned long long seed = 1;
    std::vector<std::string> pool;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "-runs=", 6) == 0) runs = std::atol(argv[i] + 6);
        else if (std::strncmp(argv[i], "-seed=", 6) == 0) seed = std::strtoull(argv[i] + 6, nullptr, 10);
        else if (argv[i][0] != '-') pool.push_back(ReadFile(argv[i]));
    }
    for (int signal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) std::signal(signal, OnFatalSignal);
    if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(SaveCurrent);
    for (const std::string& input : pool) Run(input);
    size_t seeds = pool.size();
    if (pool.empty()) pool.emplace_back();
    std::mt19937_64 rng(seed);
    for (long n = 0; n < runs; ++n) {
        std::string input = Mutate(pool[rng() % pool.size()], pool, rng);
        Run(input);
        if (rng() % 64 == 0 && pool.size() < 4096) pool.push_back(std::move(input));
    }
    std::printf("%zu seed inputs and %ld mutated inputs ran without a fault\n", seeds, runs);
    return 0;
}
