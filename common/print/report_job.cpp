/*
 * Turns a print request into output by one of three routes: a test sink, a modal preview or direct
 * printing. RunReport picks the route; the preview and direct routes both build a TReportRenderer
 * from the template, the data and the picture folder, and leave layout and drawing to it. The
 * preview builds a new renderer for each repaint and each export instead of keeping one. The sink
 * and the export file name live in function-local statics, so what a test sets stays in force
 * until it is set again.
 */
#include "common/print/report_job.h"

#include "common/settings/program_folder.h"
#include "common/ui/dialogs.h"
#include "common/ui/messages.h"
#include "common/ui/screen_fit.h"
#include "common/ui/ui_test_handler.h"

#include <QAction>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QToolBar>
#include <QUrl>

#include <xlsxwriter.h>

#include <stdexcept>

namespace {

// An empty std::function tests false, which RunReport takes as normal operation.
TReportSink& Sink()
{
    static TReportSink sink;
    return sink;
}

QString& ExportFileForTests()
{
    static QString file;
    return file;
}

// The template's page given the paper and orientation the printer now has (the preview's page setup).
TReportTemplate WithPrinterPage(TReportTemplate report, QPrinter* printer)
{
    const QPageLayout layout = printer->pageLayout();
    const QSizeF size = layout.pageSize().size(QPageSize::Millimeter);
    // The shorter side is kept as width and the longer as height, with the turn held in landscape
    // alone: a sheet of 297 x 210 mm becomes width 210, height 297.
    report.page.width = std::min(size.width(), size.height());
    report.page.height = std::max(size.width(), size.height());
    report.page.landscape = layout.orientation() == QPageLayout::Landscape;
    return report;
}

QPageLayout TemplateLayout(const TReportTemplate& report)
{
    // Margins are zero because the renderer itself places the bands inside the template's margins.
    return QPageLayout(QPageSize(QSizeF(report.page.width, report.page.height), QPageSize::Millimeter),
                       report.page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

QString AskExportFile(QWidget* parent, const QString& filter, const QString& suffix)
{
    // A file set by a test skips the dialog. Cancelling gives an empty string, which both export
    // actions take as a quiet stop.
    if (!ExportFileForTests().isEmpty()) return ExportFileForTests();
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setWindowTitle(QStringLiteral("另存为"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(filter);
    // Added when the typed name has no ending: bill becomes bill.pdf.
    dialog.setDefaultSuffix(suffix);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (ShowModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().constFirst();
}

void OpenExported(const QString& fileName)
{
    if (!UiTestMode()) QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
}

} // namespace

QString ReportFolder() { return ProgramFile(QStringLiteral("report")); }

QString ReportFile(const QString& baseName)
{
    return ReportFolder() + QLatin1Char('/') + baseName + QLatin1String(TReportTemplate::kExtension);
}

void SetReportSinkForTests(TReportSink sink) { Sink() = std::move(sink); }
void SetReportExportFileForTests(const QString& fileName) { ExportFileForTests() = fileName; }

bool RunReport(const TReportJob& job)
{
    QString error;
    const auto report = TReportTemplate::Load(job.templateFile, &error);
    if (!report) {
        InfoBox(error + QStringLiteral("\r单据没有打印。"));
        return false;
    }
    return RunReport(*report, job);
}

bool RunReport(const TReportTemplate& report, const TReportJob& job, const QString& printerName)
{
    // Checked first, so with a sink installed neither a printer nor a dialog is needed and the
    // result is true.
    if (Sink()) {
        Sink()(job, report);
        return true;
    }
    // Relative picture names in the template are looked up beside the template file.
    const QString folder = QFileInfo(job.templateFile).absolutePath();
    // This route gives true once the dialog closes, whether or not the user printed, and makes no
    // use of printerName.
    if (job.showPreview) {
        ShowReportPreview(report, job.data, folder);
        return true;
    }
    return PrintReportDirect(report, job.data, folder, printerName);
}

void ShowReportPreview(const TReportTemplate& report, const TReportData& data, const QString& folder, QWidget* parent)
{
    // Declared before the dialog, which keeps a pointer to it and so has to be destroyed first.
    // The lambdas below capture locals and parameters by reference, which holds because they stay
    // alive until ShowModal returns.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(report.title);
    printer.setFullPage(true);
    printer.setPageLayout(TemplateLayout(report));
    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName(QStringLiteral("RMPreview"));
    preview.setWindowTitle(QStringLiteral("打印预览 - %1").arg(report.title));
    FitToScreen(&preview, QSize(1000, 760));
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter* p) {
        // Page breaks are fixed in the renderer's constructor, so a changed paper size or
        // orientation needs a new renderer; a reused one would keep the old breaks.
        TReportRenderer(WithPrinterPage(report, p), data, folder).Print(p);
    });
    if (QToolBar* bar = preview.findChild<QToolBar*>()) {
        bar->addSeparator();
        QAction* pdf = bar->addAction(QStringLiteral("导出PDF"));
        pdf->setObjectName(QStringLiteral("ExportPdf"));
        QObject::connect(pdf, &QAction::triggered, &preview, [&] {
            const QString file = AskExportFile(&preview, QStringLiteral("PDF 文件 (*.pdf)"), QStringLiteral("pdf"));
            if (file.isEmpty()) return;
            QString error;
            // The PDF follows the page setup now chosen in the preview, read from the shared
            // printer.
            if (!TReportRenderer(WithPrinterPage(report, &printer), data, folder).ExportPdf(file, &error))
                ShowMessage(QStringLiteral("本地提示：\r") + error);
            else
                ShowMessage(QStringLiteral("导出完成！"));
        });
        QAction* xlsx = bar->addAction(QStringLiteral("导出Excel"));
        xlsx->setObjectName(QStringLiteral("ExportXlsx"));
        QObject::connect(xlsx, &QAction::triggered, &preview, [&] {
            QString file = AskExportFile(&preview, QStringLiteral("Excel 工作簿 (*.xlsx)"), QStringLiteral("xlsx"));
            if (file.isEmpty()) return;
            try {
                // The workbook is built from the template's own page, not the preview's page
                // setup. Failure arrives as an exception, caught here because it must not escape
                // into Qt's event handling; the file is opened only after a successful write.
                ExportReportToXlsx(TReportRenderer(report, data, folder), file);
                OpenExported(file);
            } catch (const std::exception& e) {
                ShowMessage(QStringLiteral("本地提示：\r") + QString::fromUtf8(e.what()));
            }
        });
    }
    ShowModal(preview);
}

bool PrintReportDirect(const TReportTemplate& report, const TReportData& data, const QString& folder, const QString& printerName)
{
    const QPrinterInfo info = printerName.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(printerName);
    // Covers both a missing default printer and a name the system does not know.
    if (info.isNull()) {
        InfoBox(QStringLiteral("没有可用的打印机，单据没有打印！"));
        return false;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(report.title);
    TReportRenderer renderer(report, data, folder);
    renderer.Print(&printer);
    // Print returns nothing, so a failure is read from the printer's state afterwards.
    if (printer.printerState() == QPrinter::Error) {
        InfoBox(QStringLiteral("打印机“%1”无法打印，单据没有打印！").arg(info.printerName()));
        return false;
    }
    return true;
}

void ExportReportToXlsx(const TReportRenderer& renderer, const QString& fileName)
{
    const QByteArray path = QFile::encodeName(fileName);
    lxw_workbook* workbook = workbook_new(path.constData());
    if (!workbook) throw std::runtime_error(QStringLiteral("导出Excel文件“%1”失败").arg(fileName).toStdString());
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    lxw_row_t row = 0;
    for (const QStringList& cells : renderer.TableRows()) {
        for (int c = 0; c < cells.size(); ++c) {
            bool number = false;
            const double value = cells[c].toDouble(&number);
            if (number) worksheet_write_number(sheet, row, lxw_col_t(c), value, nullptr);
            else worksheet_write_string(sheet, row, lxw_col_t(c), cells[c].toUtf8().constData(), nullptr);
        }
        ++row;
    }
    // The library writes the file only here, so a full disk or a locked file shows up at this
    // call. It also frees the workbook, which must not be touched afterwards.
    if (workbook_close(workbook) != LXW_NO_ERROR)
        throw std::runtime_error(QStringLiteral("导出Excel文件“%1”失败").arg(fileName).toStdString());
}
