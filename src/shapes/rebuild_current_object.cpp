/*
 * Refills the application's object from the source that the current-object control selects, a
 * built-in shape or the object file, and then prepares the result in the same way for each.
 */
#include "mesh/prepare_object.h"
#include "objfiles/objfiles.h"
#include "shapes/builtin_shapes.h"
#include "shell/app.h"
#include "shell/object_storage.h"

void rebuild_current_object(App& app) {
    MeshObject& object = app.object;
    switch (app.controls.value(CTRL_CUR_OBJECT)) {
        case 1:
            build_heart_shape(object);
            break;
        case 2:
            build_tetrahedron(object);
            break;
        default:
            // The built-in shapes write into the blocks already there, so only this branch
            // releases the arrays, and does so before building.
            release_object_arrays(object, false);
            build_object_from_file(app);
            break;
    }
    prepare_object(object, app.controls.value(CTRL_TEX_MAPP), false, app.feedback);
}
