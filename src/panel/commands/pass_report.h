// What a repair or analysis pass did, said on the status line once it has ended, with its
// numbers ("Rm ins fac: removed 200000 inside faces"); a pass that changed nothing says so.
#pragma once

#include <cstdint>
#include <string>

struct App;

// Shows `text` on the status line and keeps it there (instead of the draw-model name)
// until the next key press or mouse click; headless it is a `status:` line.
void report_pass(App& app, const std::string& text);

// "1 vertex", "12 vertices": the count with the word for one or for many.
std::string count_of(uint64_t n, const char* one, const char* many);
