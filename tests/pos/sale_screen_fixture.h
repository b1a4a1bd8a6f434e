#pragma once
// The sales screen on a till session: a shown TForm1 selling from "主仓库" (with "二号仓" in the
// choice), every till right granted, and the cashier's actions and the lines' contents as helpers.
#include "pos/till_fixture.h"

#include "common/print/report_job.h"
#include "common/ui/ui_test_handler.h"
#include "pos/sale/form1.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <memory>

namespace pos_testing {

class SaleScreenSession : public TillSession {
protected:
    void SetUp() override
    {
        TillSession::SetUp();
        writeSettings(0);
        // The handover's layouts as the till ships them beside the program.
        QDir().mkpath(ReportFolder());
        for (const QString& name : QDir(QStringLiteral(DK_FIXTURES "/../../report")).entryList({QStringLiteral("jb*.dkr")}))
            QFile::copy(QStringLiteral(DK_FIXTURES "/../../report/") + name, ReportFolder() + QLatin1Char('/') + name);
        Posqx = QString(9, QLatin1Char('1'));
        form = std::make_unique<TForm1>();
        form->AdvComboBox_ck->addItems({QStringLiteral("主仓库"), QStringLiteral("二号仓")});
        form->AdvComboBox_ck->setCurrentIndex(0);
        form->resize(1024, 768);
        form->show();
        form->AdvEdit1->setFocus();
    }
    void TearDown() override
    {
        form.reset();
        TillSession::TearDown();
    }

    void Scan(const QString& text) { ScanCode(*form, text); }
    QStringList LineIds()
    {
        QStringList ids;
        for (const engine::Row& row : form->CDS_Ls.data().rows) ids << QString::fromStdString(std::get<std::string>(row[0]));
        return ids;
    }
    // A field of line `row` (from 1), which becomes the current line.
    QString LineField(int row, const char* field)
    {
        form->CDS_Ls.SetRecNo(row);
        return form->CDS_Ls.FieldByName(QString::fromLatin1(field)).AsString();
    }

    std::unique_ptr<TForm1> form;
};

} // namespace pos_testing
