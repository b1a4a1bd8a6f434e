/*
 * Holds the staff list parameter, off until other code sets it.
 */
#include "common/lists/list_globals.h"

bool Setup_ygxx = false;
