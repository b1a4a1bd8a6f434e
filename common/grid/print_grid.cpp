/*
 * Connects a grid's print document to a print preview, both living only as long as the call.
 */
#include "common/grid/print_grid.h"

#include "common/grid/db_grid_eh.h"
#include "common/grid/grid_print_document.h"
#include "common/ui/dialogs.h"
#include "common/ui/screen_fit.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

void PrintGrid(TDBGridEh* pDBGridEh, const QString& Title)
{
    if (!pDBGridEh || !pDBGridEh->DataSet() || pDBGridEh->DataSet()->IsEmpty()) return;
    TGridPrintDocument document(pDBGridEh, Title);
    document.SetBeforeGridText(QString());

    QPrinter printer(QPrinter::HighResolution);
    printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    printer.setDocName(Title);
    // Comes after the margins, since they narrow the printable width, and before the preview opens
    // on the printer.
    document.ChooseOrientation(&printer);
    QPrintPreviewDialog preview(&printer, pDBGridEh->window());
    preview.setObjectName(QStringLiteral("PrintDBGridEh1"));
    preview.setWindowTitle(QStringLiteral("打印预览"));
    FitToScreen(&preview, QSize(1000, 760));
    // The preview can request painting repeatedly. The document is captured by reference and,
    // being declared first, outlives the preview.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&document](QPrinter* p) { document.Print(p); });
    ShowModal(preview);
}
