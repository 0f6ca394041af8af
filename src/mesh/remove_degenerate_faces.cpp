// Degenerate-face removal: faces that name one vertex twice go, the others keep order.
#include "mesh/repair.h"

uint32_t remove_degenerate_faces(Face* faces, uint32_t face_count) {
    uint32_t kept = 0;
    for (uint32_t f = 0; f < face_count; ++f) {
        const Face face = faces[f];
        if (face.a == face.b || face.b == face.c || face.a == face.c) continue;
        faces[kept++] = face;
    }
    return kept;
}
