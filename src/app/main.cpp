#include "app/App.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    // Last line of defence: whatever escapes is a clear message and a failure, not an abort.
    try {
        return tv::app::Main(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tarvona: error: %s\n", e.what());
        return 1;
    }
}
