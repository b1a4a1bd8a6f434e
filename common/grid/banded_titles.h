#pragma once
// Banded column titles on a grid: a title "band|title" is drawn in two rows, the band spanning the
// neighbouring shown columns that name the same band, each column's own title below it. Titles
// without "|" take both rows. The title strip becomes two rows high; the frozen part follows.
//
//     grid->AddColumn("rsl", "入库|入库数量");
//     grid->AddColumn("rzje", "入库|总金额");
//     UseBandedTitles(grid);
class TDBGridEh;

void UseBandedTitles(TDBGridEh* grid);
