#pragma once
// A master-data session that prints labels: the shipped label templates in the program's BarCode/,
// the shipped price label chosen, and every label job recorded instead of previewed or printed.
#include "backoffice/core/parameters.h"
#include "backoffice/masterdata/label_print.h"
#include "backoffice/masterdata/masterdata_fixture.h"
#include "common/data/client_data_set.h"
#include "common/print/report_job.h"
#include "common/settings/ini_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

// One job as the report layer received it: template file name, preview or printer, and the labels
// (one row a label: the ten label variables in field order).
struct TLabelJob {
    QString templateName;
    bool preview = true;
    std::vector<QStringList> labels;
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
        SetReportSinkForTests([this](const TReportJob& job, const TReportTemplate&) {
            TLabelJob seen;
            seen.templateName = QFileInfo(job.templateFile).fileName();
            seen.preview = job.showPreview;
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
