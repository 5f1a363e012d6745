/*
 * Declares the entry that takes a command line through to its exit code.
 */
#pragma once

namespace tv::app {
int Main(int argc, char** argv);
}
