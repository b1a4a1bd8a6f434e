#pragma once
// A master-data session that prints labels: the shipped label templates in the program's BarCode/,
// the shipped price label chosen, and every label job recorded instead of previewed or printed.
#include "backoffice/core/parameters.h"
#include "backoffice/masterdata/labels/label_print.h"
#include "backoffice/masterdata/masterdata_fixture.h"
#include "common/data/client_data_set.h"
#include "common/print/report_job.h"
#include "common/print/report_renderer.h"
#include "common/settings/ini_file.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>

#include <functional>
#include <optional>

namespace backoffice_testing {

inline QString ShippedLabelFolder() { return QStringLiteral(DK_FIXTURES "/../../BarCode"); }
inline const QString kPriceLabel = QStringLiteral("标准价签.dkr");

// A product of a label run with every label field filled.
inline TLabelProduct LabelProductFor(const char* id, const char* barcode, int count)
{
    TLabelProduct p;
    p.P_ID = QString::fromUtf8(id);
    p.P_Name = QStringLiteral("商品") + p.P_ID;
    p.P_Tm = QString::fromUtf8(barcode);
    p.P_Unit = QStringLiteral("罐");
    p.P_Type = QStringLiteral("900g");
    p.P_Brand = QStringLiteral("金装");
    p.P_Address = QStringLiteral("荷兰");
    p.NoteName = QStringLiteral("奶粉类");
    p.P_RetailPrice = 12.5;
    p.P_Member_Price = 11;
    p.count = count;
    return p;
}

// The first page of a label report painted at 300 dpi on white A4.
inline QImage LabelPageImage(const TReportRenderer& renderer)
{
    const double dpi = 300;
    QImage page(int(210 / 25.4 * dpi), int(297 / 25.4 * dpi), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    renderer.PaintPage(painter, 0, dpi);
    return page;
}

// What zbarimg reads from a page image: each distinct symbol once, sorted (empty when nothing reads).
inline QStringList DecodedBarcodes(const QImage& page)
{
    testing_support::TempFolder folder;
    const QString png = QString::fromStdString((folder.path() / "labels.png").string());
    if (!page.save(png)) return {QStringLiteral("(the page image could not be written)")};
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"), png});
    if (!zbar.waitForFinished(30000)) return {QStringLiteral("(zbarimg did not finish)")};
    QStringList decoded = QString::fromUtf8(zbar.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    decoded.removeDuplicates(); // zbarimg reports equal symbols of one image once
    decoded.sort();
    return decoded;
}

// Saves in a dialog after `breakStore` made the server refuse the statement: the gateway's message
// shows, the dialog stays open, and its exit button then closes it with Cancel.
inline void ExpectRefusedSaveKeepsDialogOpen(QDialog& dialog, QAbstractButton* save, QAbstractButton* quit,
                                             const std::function<void()>& breakStore, const std::function<void()>& edit)
{
    TScriptedUiHandler ui;
    ui.onDialog(dialog.objectName(), [&](QDialog*) {
        breakStore();
        edit();
        save->click();
        EXPECT_TRUE(dialog.isVisible());
        quit->click();
    });
    ui.expectMessageContaining(QString(), QStringLiteral("服务器返回错误"));
    EXPECT_EQ(ShowModal(dialog), QDialog::Rejected);
    EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(';').toStdString();
}

// One job as the report layer received it: template file name, preview or printer, and the labels
// (one row a label: the ten label variables in field order).
struct TLabelJob {
    QString templateName;
    bool preview = true;
    std::vector<QStringList> labels;
    TReportData data;
    std::optional<TReportTemplate> report;
};

class LabelSession : public MasterDataSession {
protected:
    void SetUp() override
    {
        MasterDataSession::SetUp();
        QDir().mkpath(LabelTemplateFolder());
        ASSERT_TRUE(QFile::copy(ShippedLabelFolder() + QLatin1Char('/') + kPriceLabel,
                                QDir(LabelTemplateFolder()).filePath(kPriceLabel)));
        chooseTemplate(kPriceLabel);
        Tm_lx = 0;
        SetReportSinkForTests([this](const TReportJob& job, const TReportTemplate& report) {
            TLabelJob seen;
            seen.templateName = QFileInfo(job.templateFile).fileName();
            seen.preview = job.showPreview;
            seen.data = job.data;
            seen.report = report;
            TClientDataSet* labels = job.data.Source(QStringLiteral("DataSet1"));
            ASSERT_NE(labels, nullptr);
            for (labels->First(); !labels->Eof(); labels->Next()) {
                QStringList row;
                for (const QString& name : LabelVariables()) row << labels->FieldByName(name).AsString();
                seen.labels.push_back(row);
            }
            jobs.push_back(seen);
        });
    }
    void TearDown() override
    {
        SetReportSinkForTests({});
        Tm_lx = 0;
        MasterDataSession::TearDown();
    }

    void chooseTemplate(const QString& name)
    {
        TIniFile(QStringLiteral("SysSetup.ini")).WriteString(QStringLiteral("TM_Report"), QStringLiteral("AdvComboBox1"), name);
    }
    // The label codes (variable "条码") of a job, in order.
    static QStringList codes(const TLabelJob& job)
    {
        QStringList out;
        for (const QStringList& label : job.labels) out << label[2];
        return out;
    }

    std::vector<TLabelJob> jobs;
};

} // namespace backoffice_testing
