#pragma once

namespace tv::gameload {

// `tarvona_gameload nodes ...`: argv[0] is "nodes".
int RunNodes(int argc, char** argv);

}  // namespace tv::gameload
