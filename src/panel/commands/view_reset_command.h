// Home: the view back to its start, zoom and angles (the turn of a "cust" drag too).
#pragma once

struct App;

void view_reset_command(App& app);
