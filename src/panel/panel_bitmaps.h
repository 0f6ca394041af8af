// The small 32-bit bitmaps of the panel, status line, statistics and placement editor.
#pragma once

#include <cstdint>

constexpr int PANEL_WIDTH = 400, PANEL_HEIGHT = 450;
constexpr int SCROLL_BAR_WIDTH = 20, SCROLL_BAR_HEIGHT = 250;
constexpr int STATUS_WIDTH = 500, STATUS_HEIGHT = 30;
constexpr int STATS_WIDTH = 400, STATS_HEIGHT = 140;
constexpr int PLACEMENT_WIDTH = 400, PLACEMENT_HEIGHT = 400;
// The mesh report, shown in place of the statistics: 16 rows of text 17 pixels apart, so
// that below the statistics' place (252) it ends where the placement editor begins on the
// default screen (1024 - 500).
constexpr int MESH_REPORT_WIDTH = STATS_WIDTH, MESH_REPORT_HEIGHT = 272;

struct PanelBitmaps {
    alignas(16) uint32_t panel[PANEL_WIDTH * PANEL_HEIGHT];
    alignas(16) uint32_t scroll_bar[SCROLL_BAR_WIDTH * SCROLL_BAR_HEIGHT];
    alignas(16) uint32_t status[STATUS_WIDTH * STATUS_HEIGHT];
    alignas(16) uint32_t stats[STATS_WIDTH * STATS_HEIGHT];
    alignas(16) uint32_t placement[PLACEMENT_WIDTH * PLACEMENT_HEIGHT];
    alignas(16) uint32_t mesh_report[MESH_REPORT_WIDTH * MESH_REPORT_HEIGHT];
};
