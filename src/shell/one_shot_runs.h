// The runs of the command line that start up headless, do one thing and end: a snapshot
// of the window image, a thumbnail of the object, a conversion to another format. Each
// returns the exit code: 0 when its file was written, 1 when the object file could not be
// read or the output could not be written (then no output file is left).
#pragma once

#include "platform/platform.h"
#include "panel/app.h"

// --snapshot: the first frame of the object, drawn with options.draw_model when it is set,
// as the PNG of the whole window image (screen options.screen_width x screen_height).
int run_snapshot(App& app, const platform::LaunchOptions& options);

// The headless screen of a thumbnail of `size` pixels: its view is a square rendered at
// up to twice the size (so the picture can be smoothed down), a multiple of 4 on its side.
void thumbnail_screen(int size, int& screen_width, int& screen_height);
// --thumbnail: the object turned three-quarters, lit per pixel, framed to fill a picture
// of at most options.thumbnail_size pixels on its long side, on black.
int run_thumbnail(App& app, const platform::LaunchOptions& options);

// --convert: the object saved to options.output_path as Ctrl+S saves it.
int run_convert(App& app, const platform::LaunchOptions& options);
