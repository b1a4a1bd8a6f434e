#pragma once
// One print of a report template, as the print routines hand it over: the template file, the
// variables and bound line data sources, and whether it is previewed or printed at once.
//
// RunReport loads the template; a template that is missing or unreadable shows a message and prints
// nothing. Otherwise the preview opens (zoom, page through, page setup, print, export to PDF and to
// Excel), or the pages go straight to the default printer without a dialog. Tests install a sink that
// sees each job instead of a preview or a printer.
#include "common/print/report_renderer.h"
#include "common/print/report_template.h"

#include <QString>

#include <functional>

class QWidget;

struct TReportJob {
    QString templateFile;   // full path of the template
    TReportData data;
    bool showPreview = true;
};

// Where the report files lie: ProgramFolder() + "/report".
QString ReportFolder();
// The full path of a document template: "xsd" -> <program>/report/xsd.dkr.
QString ReportFile(const QString& baseName);

// Runs the job; false when nothing was printed (a missing template, no printer).
bool RunReport(const TReportJob& job);
// Runs the job on a template already in hand (the job's file names where its pictures lie); printed
// without a preview on the named printer (empty: the default printer).
bool RunReport(const TReportTemplate& report, const TReportJob& job, const QString& printerName = QString());

// The preview of a prepared report, a QPrintPreviewDialog named "RMPreview" with the export actions
// "导出PDF" and "导出Excel"; shown through ShowModal.
void ShowReportPreview(const TReportTemplate& report, const TReportData& data, const QString& folder,
                       QWidget* parent = nullptr);
// Prints at once on the named printer (empty: the default printer); a message and false when there is
// none or it fails.
bool PrintReportDirect(const TReportTemplate& report, const TReportData& data, const QString& folder,
                       const QString& printerName = QString());
// Writes the report's band texts to an .xlsx workbook; std::runtime_error when it cannot.
void ExportReportToXlsx(const TReportRenderer& renderer, const QString& fileName);

// Tests: a sink that receives every job whose template loaded, instead of the preview or the printer.
using TReportSink = std::function<void(const TReportJob& job, const TReportTemplate& report)>;
void SetReportSinkForTests(TReportSink sink);     // empty: preview and printer again
// Tests: the file the preview's export actions write (empty: the save dialog).
void SetReportExportFileForTests(const QString& fileName);
