#pragma once
namespace qv {
// Creates the application, sets the program's title and fonts, and starts the entry window.
int runProgram(int argc, char **argv);
}
