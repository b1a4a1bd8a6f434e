#pragma once
// Two-level titles: a band caption over adjacent columns of a grid ("进货信息" over 进货数量 and 进货总额).
// The band row is drawn above the columns' own titles, in the grid and its frozen part; the export
// (SaveExcel) writes it as a first title row with each band merged over its columns.
#include <QList>
#include <QString>
#include <QStringList>

class TDBGridEh;

struct TTitleBand {
    QString caption;
    QStringList fields;
};

// Gives the grid its bands (replacing earlier ones) and doubles its title height once.
void SetTitleBands(TDBGridEh* grid, const QList<TTitleBand>& bands);
// The caption of the band over the column; empty when the column has none.
QString TitleBandOf(const TDBGridEh* grid, int column);
// True when a column of the grid has a band.
bool HasTitleBands(const TDBGridEh* grid);
