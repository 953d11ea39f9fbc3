#include "driver/diff_run.h"

int main(int argc, char** argv) { return wirebrief::runWirebriefDiff(argc, argv); }
