// The application object: owns every piece of state of the program and the backend, in
// three rooms: the document (what undo restores), the view, and the interface state.
// The shell, the window procedure and the commands and editors of the panel take the
// whole object; every routine below the panel takes the parts it works on.
#pragma once

#include "platform/platform.h"
#include "panel/document.h"
#include "panel/interface_state.h"
#include "panel/view.h"

struct App {
    platform::Backend* backend = nullptr;
    const char* title = "";

    Document doc;
    View view;
    InterfaceState ui;
};
