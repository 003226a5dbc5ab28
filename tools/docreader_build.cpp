// docreader-build: puts a document into a copy of the reader.
#include <unistd.h>

#include <iostream>

#include "tools/build_command.h"

int main(int argc, char** argv) {
    return builder::RunBuilder(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                               std::cerr, isatty(STDOUT_FILENO) == 1);
}
