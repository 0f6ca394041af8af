/*
 * Asks each source of the object for its part and gathers them in a snapshot that owns them; the
 * controls part alone needs `stepped`.
 */
#include "panel/undo/undo_parts.h"

ObjectSnapshot capture_snapshot(const App& app, uint16_t stepped) {
    ObjectSnapshot s;
    s.parts.push_back(capture_geometry_part(app));
    s.parts.push_back(capture_file_part(app));
    s.parts.push_back(capture_bezier_part(app));
    s.parts.push_back(capture_pipe_part(app));
    s.parts.push_back(capture_source_controls_part(app, stepped));
    s.parts.push_back(capture_placement_part(app));
    return s;
}
