/*
 * Gives the report tests known data to print and the means to read the printed result back.
 * ShippedTemplate loads a layout from the source tree, and FillLines builds a table with
 * predictable values, so a test can work out its sums by hand. The PDF helpers go through RunTool,
 * which starts an external program and turns a failure to start or finish into an empty string.
 * That passes on as empty text, a page count of 0 or the name of a PNG that was not written, so a
 * missing tool shows up as a failed check in the calling test.
 */
#pragma once
// Document lines, PDF read-back and the shipped templates for the tests of the report layer.
#include "common/data/client_data_set.h"
#include "common/print/report_renderer.h"
#include "common/print/report_template.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace report_test {

// The folder of the shipped templates in the source tree.
inline QString ShippedReportFolder() { return QStringLiteral(DK_FIXTURES "/../../report"); }

// Throws with the loader's own message when the file cannot be read, so a test fails with the
// reason and does not go on with an empty optional.
inline TReportTemplate ShippedTemplate(const QString& baseName)
{
    QString error;
    auto t = TReportTemplate::Load(ShippedReportFolder() + QLatin1Char('/') + baseName + QStringLiteral(".dkr"), &error);
    if (!t) throw std::runtime_error(error.toStdString());
    return *t;
}

// A line table in the document line layout, `count` rows; every seventh name is long.
inline void FillLines(TClientDataSet& lines, int count, const QString& prefix = QStringLiteral("P"), double sign = 1)
{
    using engine::FieldType;
    // Closing and clearing the definitions first lets the same data set be filled again; otherwise
    // the fields would be added to the old ones.
    lines.Close();
    lines.ClearFieldDefs();
    lines.AddFieldDef(QStringLiteral("P_ID"), FieldType::String, 50);
    lines.AddFieldDef(QStringLiteral("P_Name"), FieldType::String, 100);
    lines.AddFieldDef(QStringLiteral("T_P_Unit"), FieldType::String, 20);
    lines.AddFieldDef(QStringLiteral("T_P_Tm"), FieldType::String, 50);
    lines.AddFieldDef(QStringLiteral("dj"), FieldType::Money);
    lines.AddFieldDef(QStringLiteral("sl"), FieldType::Float);
    lines.AddFieldDef(QStringLiteral("zje"), FieldType::Money);
    lines.AddFieldDef(QStringLiteral("bz"), FieldType::String, 100);
    lines.AddFieldDef(QStringLiteral("dzl"), FieldType::Float);
    lines.AddFieldDef(QStringLiteral("P_Type"), FieldType::String, 50);
    lines.AddFieldDef(QStringLiteral("P_Brand"), FieldType::String, 50);
    lines.AddFieldDef(QStringLiteral("P_Address"), FieldType::String, 100);
    lines.AddFieldDef(QStringLiteral("Useful_Life"), FieldType::String, 20);
    lines.CreateDataSet();
    for (int i = 1; i <= count; ++i) {
        lines.Append();
        // Five digits with leading zeros: row 2 with the prefix P becomes P00002. Sorting as text
        // thus follows the row order up to 99999.
        lines.FieldByName(QStringLiteral("P_ID")).SetAsString(QStringLiteral("%1%2").arg(prefix).arg(i, 5, 10, QLatin1Char('0')));
        lines.FieldByName(QStringLiteral("P_Name")).SetAsString(
            i % 7 == 0 ? QStringLiteral("婴儿纯棉连体衣加厚款长袖套装（新生儿）%1").arg(i) : QStringLiteral("奶粉%1段").arg(i));
        lines.FieldByName(QStringLiteral("T_P_Unit")).SetAsString(QStringLiteral("罐"));
        // 69 and eleven digits make the 13 of a usual product barcode: row 1 is 6900000000001. No
        // check digit is worked out.
        lines.FieldByName(QStringLiteral("T_P_Tm")).SetAsString(QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0')));
        lines.FieldByName(QStringLiteral("dj")).SetAsString(QStringLiteral("12.5"));
        // The quantity and the amount take the sign while the price stays positive: 12.5 × 2 = 25,
        // or -2 and -25 for a sign of -1. The sums expected in the tests rest on the 25.
        lines.FieldByName(QStringLiteral("sl")).SetAsFloat(sign * 2);
        lines.FieldByName(QStringLiteral("zje")).SetAsString(QString::number(sign * 25));
        // Every fifth row has a remark, the others an empty one, so both cases get printed.
        lines.FieldByName(QStringLiteral("bz")).SetAsString(i % 5 == 0 ? QStringLiteral("赠品") : QString());
        lines.FieldByName(QStringLiteral("dzl")).SetAsFloat(1);
        lines.FieldByName(QStringLiteral("P_Type")).SetAsString(QStringLiteral("900g"));
        lines.FieldByName(QStringLiteral("Useful_Life")).SetAsString(QStringLiteral("2027-06-30"));
        lines.Post();
    }
}

// Runs a tool of poppler or zbar; its standard output, or empty when it failed.
inline QString RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // False when the program cannot be started or takes longer than a minute, so a hanging tool
    // does not hold up the tests for good.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of one page (from 1) of a PDF.
inline QString PdfPageText(const QString& pdf, int page)
{
    // The same number as first and last page limits the output to one page. -layout keeps the
    // columns side by side as printed, and "-" writes to standard output.
    return RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                                                 QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
}

// Page `page` of a PDF as a PNG at `dpi`; the file name.
inline QString PdfPagePng(const QString& pdf, int page, const QString& stem, int dpi = 100)
{
    // Without -singlefile pdftoppm would add the page number to the name, and the path returned
    // below would not be the file written.
    RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                                         QString::number(page), QStringLiteral("-l"), QString::number(page),
                                         QStringLiteral("-singlefile"), pdf, stem});
    return stem + QStringLiteral(".png");
}

inline int PdfPageCount(const QString& pdf)
{
    const QString info = RunTool(QStringLiteral("pdfinfo"), {pdf});
    // Looks for the line "Pages:   3" and reads what follows the six characters of its label.
    // Without such a line the count is 0.
    for (const QString& line : info.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Pages:"))) return line.mid(6).trimmed().toInt();
    return 0;
}

} // namespace report_test
