#pragma once
// DsSort: the title-click sort of the list grids (SetDBGrid binds it to grids of tag 0 and 2). The marker
// the click left on the title decides: "down" sorts the column ascending, "up" or none descending, through
// the data set's index "px". The tick column P_SelectZt and memo (and picture) columns do not sort.
// A new query drops the sort: the gateway clears the index name before it loads.
class TDBGridEh;

void DsSort(TDBGridEh* grid, int SortColumn);
