// The only entry for user input: turns a window message into control steps, direct
// manipulation and commands, then runs the pending command.
#pragma once

#include "platform/platform.h"
#include "panel/app.h"

void window_procedure(App& app, const platform::Message& message);
