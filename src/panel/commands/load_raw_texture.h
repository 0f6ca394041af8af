// The "X" key command: a RAW 512 x 512 texture chosen in an open-file dialog.
#pragma once

struct App;

// Asks for a RAW file (its own dialog proposal, app.ui.texture_dialog_path) and copies it
// into app.view.maps->texture_map, then asks for a repaint. Cancel changes nothing; a file
// that can't be read or is too small shows "Not an RAW 512X512 file or read error." and
// leaves the texture as it was. No other map is rebuilt.
void load_raw_texture(App& app);
