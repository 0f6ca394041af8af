// The renderer's settings read from the control table.
#pragma once

#include "panel/control_table.h"
#include "render/render_settings.h"

RenderSettings render_settings_from_controls(const ControlTable& controls);
