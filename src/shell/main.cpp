// Thin entry point: the program itself lives in the core library (shell/run_program).
#include "shell/run_program.h"

int main(int argc, char** argv) { return run_program(argc, argv); }
