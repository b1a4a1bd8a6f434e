#include "common/lists/list_globals.h"

QStringList Unit_List;
bool Setup_ygxx = false;
