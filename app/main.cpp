// The program: start-up goes through the shell (see shell/Startup.h).
#include "shell/Startup.h"

int main(int argc, char **argv) {
    return qv::runProgram(argc, argv);
}
