/*
 * Turns a table of column descriptions into a grid bound to the caller's dataset, adding the
 * columns in table order and giving each its footer, decimals and visibility.
 */
#include "backoffice/finance/business_report/report_grid.h"

#include "common/grid/db_grid_eh.h"

TDBGridEh* NewReportGrid(QWidget* parent, const char* name, TClientDataSet* data, const std::vector<TReportGridColumn>& columns)
{
    auto* grid = new TDBGridEh(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->SetDataSet(data);
    for (const TReportGridColumn& c : columns) {
        TColumnEh column = grid->AddColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.title), c.width);
        switch (c.footer) {
        case TReportGridFooter::None: break;
        case TReportGridFooter::Count: column.SetFooter(TFooterKind::Count); break;
        case TReportGridFooter::Sum: column.SetFooter(TFooterKind::Sum); break;
        case TReportGridFooter::RecordCaption: column.SetFooter(TFooterKind::Text, QStringLiteral("记录数：")); break;
        }
        // Zero is a real setting, so only a negative value leaves the format alone.
        if (c.decimals >= 0) column.SetDecimals(c.decimals);
        // A hidden column is still added to the grid.
        column.SetVisible(!c.hidden);
    }
    return grid;
}
