#pragma once
// The cell buttons are the grid's own: see common/grid/cell_button.h.
#include "common/grid/cell_button.h"
