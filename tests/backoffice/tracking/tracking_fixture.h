#pragma once
// A follow-up screen on the real server, driven as a clerk drives it: the shop of the document
// screens' tests (two products, customers and suppliers), "today" fixed at 2026-12-16, the shipped
// templates of every viewed kind with the print jobs recorded (template and preview), and the hand-over
// of telephone numbers to the text-message window recorded when a test asks for it.
#include "backoffice/sales/document_fixture.h"

#include "backoffice/tracking/tracking_services.h"
#include "common/grid/db_grid_eh.h"
#include "common/print/report_job.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

namespace backoffice_testing {

inline QDate TrackingTestToday() { return QDate(2026, 12, 16); }

// The rows a data set shows (its filter applied), each "a|b|c" of the fields as AsString gives them.
inline QStringList TrackedRows(TClientDataSet& ds, const std::vector<const char*>& fields)
{
    QStringList rows;
    if (!ds.Active()) return rows;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        QStringList values;
        for (const char* f : fields) values << ds.FieldByName(QString::fromLatin1(f)).AsString();
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

inline double TrackedFooter(TDBGridEh* grid, const char* field)
{
    return grid->Model()->FooterValue(grid->ColumnOfField(QString::fromLatin1(field))).toDouble();
}

// The cells of a workbook's first sheet, a line a row, "a|b|c" (merged cells after their first empty),
// read by openpyxl.
inline QStringList TrackedWorkbook(const QString& file, QStringList* merged = nullptr)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, openpyxl\n"
                                 "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                                 "print('#' + ' '.join(sorted(str(r) for r in ws.merged_cells.ranges)))\n"
                                 "for row in ws.iter_rows(values_only=True):\n"
                                 "    print('|'.join('' if v is None else (('%g' % v) if isinstance(v, float) else str(v)) for v in row))\n"),
                  file});
    python.waitForFinished(30000);
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    QStringList lines = QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (!lines.isEmpty() && lines.first().startsWith(QLatin1Char('#'))) {
        if (merged) *merged = lines.first().mid(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        lines.removeFirst();
    }
    return lines;
}

template <class TForm>
class TrackingSession : public DocumentScreenSession<TForm> {
public:
    void SetUp() override
    {
        SetTrackingTodayForTests([] { return TrackingTestToday(); });
        DocumentScreenSession<TForm>::SetUp();
        for (const char* base : {"xsthd", "thd", "skd", "fkd"})
            QFile::copy(QStringLiteral(DK_FIXTURES "/../../report/%1.dkr").arg(QString::fromLatin1(base)),
                        ReportFile(QString::fromLatin1(base)));
        SetReportSinkForTests([this](const TReportJob& job, const TReportTemplate&) {
            views << QFileInfo(job.templateFile).completeBaseName() + (job.showPreview ? QStringLiteral("+preview") : QString());
        });
        this->form->resize(1280, 800);
    }
    void TearDown() override
    {
        SetSmsHandOverForTests({});
        SetTrackingTodayForTests({});
        DocumentScreenSession<TForm>::TearDown();
    }
    // Records each hand-over to the text-message window instead of opening it.
    void recordHandOvers()
    {
        SetSmsHandOverForTests([this](QWidget*, const QStringList& numbers) { handOvers << numbers.join(QLatin1Char(',')); });
    }
    void stock(const std::string& values)
    {
        this->sql("insert into StockChange (id, Zt, P_ID, W_Name, DW_ID, DW_Name, Sl, Unit_SL, T_P_Unit, Dj, dzl, Cb, Date_Time) values " +
                  values);
    }
    // With DK_SHOTS set to a folder, the screen as it stands now is saved there.
    void shot(const QString& name)
    {
        const QString shots = qEnvironmentVariable("DK_SHOTS");
        if (shots.isEmpty()) return;
        QApplication::processEvents();
        this->form->grab().save(QDir(shots).filePath(name + QStringLiteral(".png")));
    }

    QStringList views;     // "skd+preview": the templates printed, with or without preview
    QStringList handOvers; // the numbers of each hand-over, comma-separated
};

} // namespace backoffice_testing
