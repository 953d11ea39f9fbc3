// The entry point on Windows: the arguments come from the wide command line as UTF-8.
#include <string>
#include <vector>

#include "base/program_arguments.h"
#include "driver/run.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments = wirebrief::programArguments(argc, argv);
    std::vector<char*> pointers;
    pointers.reserve(arguments.size());
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    return wirebrief::runWirebrief(pointers);
}
