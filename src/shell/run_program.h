// Program entry: parses the command line, creates the backend, runs start-up, the frame
// loop and shutdown. Returns the process exit code.
#pragma once

int run_program(int argc, char** argv);
