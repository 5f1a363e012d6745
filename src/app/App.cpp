#include "app/App.h"

#include <cstdio>

namespace tv::app {
int Main(int argc, char** argv) {
    std::puts("tarvona");
    return 0;
}
}  // namespace tv::app
