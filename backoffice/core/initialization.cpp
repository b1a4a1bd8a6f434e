/*
 * Empties the cached lists, then sets the program's date formats.
 */
#include "backoffice/core/initialization.h"

#include "backoffice/core/product_lists.h"
#include "common/core/date_format.h"

void Set_Initialization()
{
    Clear_Cached_Lists();
    SetDateFormat();
}
