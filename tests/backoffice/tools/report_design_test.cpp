// "报表设计": the right that opens it, its twelve buttons, and each button's designer on its own
// template (a missing one as a new template of that kind, another kind's layout never).
#include "backoffice/session_fixture.h"

#include "backoffice/tools/f_report.h"
#include "backoffice/core/parameters.h"
#include "common/print/document_print.h"
#include "common/print/report_renderer.h"
#include "backoffice/core/rights.h"
#include "backoffice/core/screen_entries.h"
#include "common/print/report_designer.h"
#include "common/print/report_job.h"
#include "common/ui/controls.h"

#include <QDir>
#include <QFile>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using backoffice_testing::BackOfficeSession;

namespace {

// Fixture for the tests of the report designer. SetUp puts the real rights check and two template
// files in place on top of the back office session, and TearDown undoes the one change that would
// outlive a test, the CheckEntryRight hook.
class ReportDesign : public BackOfficeSession {
protected:
    void SetUp() override
    {
        BackOfficeSession::SetUp();
        // CheckEntryRight is a global function object. It has to be saved before
        // InstallEntryRightsCheck replaces it, or TearDown would have nothing to put back and
        // later tests would run with this check.
        previousCheck_ = CheckEntryRight;
        InstallEntryRightsCheck();
        QDir().mkpath(ReportFolder());
        // Just rkd and xsd get a file. bsd stays absent on purpose: the button test needs one kind
        // without a template to reach the new-template path. QFile::copy does not replace a file
        // that is already there.
        for (const char* base : {"rkd", "xsd"})
            QFile::copy(QStringLiteral(DK_FIXTURES "/../../report/%1.dkr").arg(QLatin1String(base)), ReportFile(QString::fromLatin1(base)));
        U_Name = QStringLiteral("clerk");
    }
    void TearDown() override
    {
        // Put back before the base class tears the session down.
        CheckEntryRight = previousCheck_;
        BackOfficeSession::TearDown();
    }
    // Gives an empty array when the file cannot be opened, so a missing file and an empty one look
    // the same to the caller.
    static QByteArray FileBytes(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    std::function<bool(const TScreenEntry&)> previousCheck_;
};

} // namespace

// Runs the same entry twice under two rights strings. Without the right F_Popedom comes up in
// place of the report dialog; with it F_Report opens.
TEST_F(ReportDesign, PositionFourteenOfTheSetupRightsDecides)
{
    mainWindow();
    // Twelve ones, then 1011: the zero is the 14th character, index 13. The other characters are
    // ones, so no other position can be the cause of the refusal.
    Qx[1] = QStringLiteral("1111111111111011");
    TScriptedUiHandler ui;
    // A step is scripted before the call that opens its dialog, because RunEntry returns after the
    // dialog has closed.
    ui.onDialog(QStringLiteral("F_Popedom"));
    Form1->RunEntry(TEntryId::ReportDesign);
    Qx[1] = QString(20, QLatin1Char('1'));
    // Escape closes the dialog from inside; without it RunEntry would not come back.
    ui.onDialog(QStringLiteral("F_Report"), [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); });
    Form1->RunEntry(TEntryId::ReportDesign);
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(ui.dialogs(), (QStringList{QStringLiteral("F_Popedom"), QStringLiteral("F_Report")}));
    EXPECT_EQ(F_Report, nullptr);   // freed after it closed
}

TEST_F(ReportDesign, TwelveButtonsEachOpenTheirOwnTemplate)
{
    // The bytes of the receipt template before any designer opens, compared at the end to prove
    // that an unsaved move left the file alone.
    const QByteArray rkd = FileBytes(ReportFile(QStringLiteral("rkd")));
    TF_Report dialog;
    // Saves a picture of the dialog when DK_REPORT_SHOTS names a folder. Nothing is checked here,
    // and a normal run skips it.
    if (const QString shots = qEnvironmentVariable("DK_REPORT_SHOTS"); !shots.isEmpty()) {
        dialog.show();
        dialog.grab().save(shots + QStringLiteral("/report_dialog.png"));
    }
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    ASSERT_NE(grid, nullptr);
    // Listed column by column, while itemAtPosition takes the row first. columns[1][2], 报损单, is
    // therefore expected at row 2, column 1.
    const char* columns[3][4] = {{"入库单", "销售单", "调拔单", "销售换货单"},
                                 {"采购退货单", "销售退货单", "报损单", "采购订单"},
                                 {"报溢单", "付款单", "收款单", "销售订单"}};
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(qobject_cast<QPushButton*>(grid->itemAtPosition(r, c)->widget())->text(), QString::fromUtf8(columns[c][r]));

    // Both designers and the question between them are scripted up front, in the order in which
    // the two clicks below bring them up.
    TScriptedUiHandler ui;
    // 入库单: moved, then closed without saving: the file stays as it was.
    ui.onDialog(QStringLiteral("RMDesigner"), [](QDialog* d) {
        auto& designer = static_cast<TReportDesigner&>(*d);
        EXPECT_FALSE(designer.IsNew());
        EXPECT_EQ(designer.Template().title, QStringLiteral("入库单"));
        // Moving an element makes the template count as modified, which is what brings up the save
        // question on closing.
        designer.Select(0, 2);
        designer.MoveSelected(3, 0);
        designer.ButtonClose->click();
    });
    ui.expectMessageContaining(QStringLiteral("系统提示"), QStringLiteral("已经修改，是否保存？")).answer(QMessageBox::No);
    // 报损单 has no file: a new template of its own kind, saved under its own name.
    ui.onDialog(QStringLiteral("RMDesigner"), [](QDialog* d) {
        auto& designer = static_cast<TReportDesigner&>(*d);
        EXPECT_TRUE(designer.IsNew());
        EXPECT_EQ(designer.Template().title, QStringLiteral("报损单"));
        EXPECT_TRUE(designer.FileName().endsWith(QStringLiteral("/report/bsd.dkr")));
        EXPECT_GT(designer.FieldList->count(), 10);
        // Saved before closing, so no save question is scripted for this designer.
        designer.ButtonSave->click();
        designer.ButtonClose->click();
    });
    Control<QPushButton>(&dialog, QStringLiteral("Button1"))->click();   // 入库单
    Control<QPushButton>(&dialog, QStringLiteral("Button8"))->click();   // 报损单
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(FileBytes(ReportFile(QStringLiteral("rkd"))), rkd);
    // Read back from disk, which shows that the save went to the bsd file and kept the title of
    // its kind. The ASSERT guards the dereference after it.
    const auto bsd = TReportTemplate::Load(ReportFile(QStringLiteral("bsd")));
    ASSERT_TRUE(bsd.has_value());
    EXPECT_EQ(bsd->title, QStringLiteral("报损单"));
}

// The designer of a document: each line field with its caption beside it, and the band captions
// within their strips, not under the band below.
TEST_F(ReportDesign, TheFieldListCarriesTheFieldCaptionsAndTheBandCaptionsFitTheirStrips)
{
    TScriptedUiHandler ui;
    ui.onDialog(QStringLiteral("RMDesigner"), [](QDialog* d) {
        auto& designer = static_cast<TReportDesigner&>(*d);
        // One plain number field, one quantity, one aggregate with a format part and one page
        // variable, so that captions are checked beyond simple data fields.
        const std::pair<const char*, const char*> fields[] = {
            {"[DataSet1.P_ID]", "商品编号"}, {"[DataSet1.sl]", "数量"}, {"[sum(DataSet1.zje)|0.00]", "金额合计"}, {"[Page]", "页码"}};
        for (const auto& [field, caption] : fields) {
            SCOPED_TRACE(field);
            // value(0) yields a null pointer when nothing matches. The ASSERT then leaves this
            // lambda, not the whole test.
            QListWidgetItem* item = designer.FieldList->findItems(QString::fromUtf8(field), Qt::MatchExactly).value(0);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->toolTip(), QString::fromUtf8(caption));
            // The accessible text joins field and caption with one space, for example "[Page] 页码".
            EXPECT_EQ(item->data(Qt::AccessibleTextRole).toString(), QString::fromUtf8(field) + QLatin1Char(' ') + QString::fromUtf8(caption));
        }
        // The column must ask for more width than field and caption together, otherwise the
        // caption would be cut off.
        EXPECT_GT(designer.FieldList->sizeHintForColumn(0), designer.FieldList->fontMetrics().horizontalAdvance(QStringLiteral("[DataSet1.P_ID] 商品编号")));

        int captions = 0;
        QGraphicsScene* scene = designer.DesignView->scene();
        for (QGraphicsItem* item : scene->items()) {
            auto* text = qgraphicsitem_cast<QGraphicsSimpleTextItem*>(item);
            if (!text) continue;
            // The strip of a band is recognised as a rectangle with z value -1 beneath the text's
            // top left corner. Texts without such a rectangle are not band captions and are
            // skipped.
            QGraphicsRectItem* strip = nullptr;
            for (QGraphicsItem* under : scene->items(text->sceneBoundingRect().topLeft()))
                if (auto* rect = qgraphicsitem_cast<QGraphicsRectItem*>(under); rect && rect->zValue() == -1) strip = rect;
            if (!strip) continue;
            ++captions;
            EXPECT_TRUE(strip->sceneBoundingRect().contains(text->sceneBoundingRect())) << text->text().toStdString();
        }
        // Without this lower bound the loop would also pass if it had found no caption at all.
        EXPECT_GE(captions, 4);
        designer.ButtonClose->click();
    });
    DesignDocumentTemplate(QStringLiteral("xsd"), nullptr);
    EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(QLatin1String("; ")).toStdString();
}

// Documents printed in the back office carry the company data it loaded.
TEST_F(ReportDesign, DocumentsPrintTheCompanyTheBackOfficeLoaded)
{
    // The company data are globals. They are set before LoadReport copies them into the report
    // variables, and cleared at the end so that they do not leak into other tests.
    C_Name = QStringLiteral("澜岳母婴");
    C_Tel = QStringLiteral("025-86668888");
    TReportData data;
    LoadReport(data);
    EXPECT_EQ(data.Variable(QStringLiteral("单位名称")), QStringLiteral("澜岳母婴"));
    EXPECT_EQ(data.Variable(QStringLiteral("单位联系电话")), QStringLiteral("025-86668888"));
    C_Name.clear();
    C_Tel.clear();
}
