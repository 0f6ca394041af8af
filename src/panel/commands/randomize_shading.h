// The "rand. shd." command: a new spot position and shadow direction for draw model 0,
// drawn from the random generator after reseeding it from the time-stamp counter.
#pragma once

struct App;

void randomize_shading(App& app);
