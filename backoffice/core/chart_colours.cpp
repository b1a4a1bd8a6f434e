/*
 * Fills a shared table of nine colours, which stay invalid until Set_Ys has run.
 */
#include "backoffice/core/chart_colours.h"

QColor ys[9];

void Set_Ys()
{
    ys[0] = QColor(255, 0, 0);
    ys[1] = QColor(128, 0, 0);
    ys[2] = QColor(0, 128, 0);
    ys[3] = QColor(255, 0, 255);
    ys[4] = QColor(128, 0, 128);
    ys[5] = QColor(0, 0, 255);
    ys[6] = QColor(0, 255, 0);
    ys[7] = QColor(255, 255, 0);
    ys[8] = QColor(0, 255, 255);
}

QColor SeriesColour(int series)
{
    constexpr int count = 9;
    // Handles negatives: -1 % 9 is -1, plus 9 gives 8.
    return ys[((series % count) + count) % count];
}
