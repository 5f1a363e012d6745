#include "app/App.h"

int main(int argc, char** argv) { return tv::app::Main(argc, argv); }
