#include "render/fillers.h"

void sort_points_by_y(const ScreenPoint points[3], int order[3]) {
    order[0] = 0;
    order[1] = 1;
    order[2] = 2;
    // Bubble sort as the fillers define it: after a swap of the lower pair start over, so
    // points of equal y keep their order.
    for (;;) {
        if (points[order[0]].y > points[order[1]].y) {
            int t = order[0];
            order[0] = order[1];
            order[1] = t;
        }
        if (points[order[1]].y > points[order[2]].y) {
            int t = order[1];
            order[1] = order[2];
            order[2] = t;
            continue;
        }
        return;
    }
}
