#pragma once
// Refills of the cached lists of common/core/public_globals.h. Each runs its query and, only when it
// succeeds, replaces the list with the rows' texts in the order of the result (no sorting, duplicates
// and empty texts kept); a failed query leaves the list as it was.
void Get_type();   // sizes (规格): Type_List
void Get_Brand();  // models: Brand_List
void Get_hjwz();   // shelf places: hjwz_List

// The lists empty, as at start and when the main window closes (Ware_Name, Unit_List, Type_List,
// Brand_List, hjwz_List).
void Clear_Cached_Lists();
