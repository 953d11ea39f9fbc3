#include "driver/diff_run.h"

int main(int argc, char** argv) {
    return wirebrief::runWirebriefDiff(
        std::span<char* const>(argv, static_cast<std::size_t>(argc)).subspan(argc > 0 ? 1 : 0));
}
