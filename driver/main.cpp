#include "driver/run.h"

int main(int argc, char** argv) { return wirebrief::runWirebrief(argc, argv); }
