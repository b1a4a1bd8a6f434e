// The temporarily saved documents over seeded documents of the four kinds, against the real server:
// what each role lists and how the filters narrow it, returns shown with positive quantities though
// stored with their sign, a partner that no longer exists, posting through the document screens with
// the ledger rows they leave, a document posted meanwhile by another operator, a tab and a modal list
// open at once, and the column chooser of the list.
#include "backoffice/sales/document_fixture.h"

#include "backoffice/documents/f_temp_dj.h"
#include "backoffice/documents/modal_screen.h"
#include "backoffice/purchasing/f_p_purchase.h"
#include "backoffice/sales/f_s_xs.h"
#include "common/grid/db_grid_eh.h"
#include "common/net/server_gateway.h"
#include "support/case_names.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>

namespace {

// Drives the list of temporary documents: SetUp fills TempSheet, a test sets form->zt and the
// filters, BitBtn1 runs the query, and listed() and choose() then work on the rows in CDS_Ddcx. In
// the seeded rows zt 2 is a receipt, 3 a purchase return, 4 a sale and 5 a sales return; on the
// form 6 takes the purchase pair and 7 the sales pair. Answers to modal windows are queued on ui
// before the click that opens them, because they are needed while that click is still running.
class TempDocuments : public backoffice_testing::DocumentScreenSession<TF_Temp_dj> {
public:
    void SetUp() override
    {
        DocumentScreenSession::SetUp();
        // One document of each kind, a return stored with negative quantities, a posted sale, a sale
        // whose customer was deleted since, and an older receipt.
        const char* rows[] = {
            "('ZC2', 2, 0, 'P1', 3, 100, 1, 'G02', '2026-12-01 09:00')", "('ZC2', 2, 0, 'P2', 10, 4.5, 1, 'G02', '2026-12-01 09:00')",
            "('ZC3', 3, 0, 'P2', -2, 4.5, 1, 'G01', '2026-12-02 09:00')", "('ZC4', 4, 0, 'P1', 2, 210, 0.9, 'K01', '2026-12-03 09:00')",
            "('ZC4', 4, 0, 'P2', 0, 9.9, 1, 'K01', '2026-12-03 09:00')",  "('ZC5', 5, 0, 'P2', -1, 9.9, 1, 'K02', '2026-12-04 09:00')",
            "('ZC6', 4, 1, 'P2', 1, 9.9, 1, 'K02', '2026-12-05 09:00')",  "('ZC7', 4, 0, 'P2', 1, 9.9, 1, 'K99', '2026-12-06 09:00')",
            "('ZC8', 2, 0, 'P2', 1, 4.5, 1, 'G02', '2025-06-01 09:00')",
        };
        // A document is its rows with the same id: ZC2 and ZC4 have two lines each, and the list
        // must still show them once.
        for (const char* row : rows)
            sql(std::string("insert into TempSheet (id, zt, SaveZT, P_ID, sl, dj, dzl, Provide_id, Date_Time) values ") + row);
        // No where clause, so all seeded rows get the same names; the posting test expects 张三
        // again in the screen it opens.
        sql("update TempSheet set W_Name = '主仓库', Personnel_Name = '张三', Settlement = '现金', T_P_Unit = '罐'");
    }
    // Reads the ids as the form holds them now, without querying again, and sorts them so that
    // expectations don't depend on the order of the list. The walk leaves the cursor at the end,
    // so a test that needs a current document calls choose() afterwards.
    QStringList listed()
    {
        QStringList ids;
        for (form->CDS_Ddcx.First(); !form->CDS_Ddcx.Eof(); form->CDS_Ddcx.Next()) ids << form->CDS_Ddcx.FieldByName("id").AsString();
        ids.sort();
        return ids;
    }
    // Moving the cursor is followed by an explicit ShowLines(), which brings the number label and
    // the line table to the chosen document.
    void choose(const QString& id)
    {
        ASSERT_TRUE(form->CDS_Ddcx.Locate(QStringLiteral("id"), id));
        form->ShowLines();
    }
};

TEST_F(TempDocuments, EachRoleListsItsKindsAndTheFiltersNarrowThem)
{
    struct Case {
        const char* what;
        int zt;
        QDate from;
        const char* partner;
        bool posted;
        QStringList ids;
    };
    // The start date lies before all seeded rows and so excludes none. The December date drops ZC8
    // of 2025 but keeps ZC2, which is dated that very day: the first date is inclusive.
    const QDate start(2000, 1, 1), december(2026, 12, 1);
    const Case cases[] = {
        {"the purchase side lists receipts and returns", 6, start, "", false, {"ZC2", "ZC3", "ZC8"}},
        {"the sales side lists sales and returns, not a deleted customer's", 7, start, "", false, {"ZC4", "ZC5"}},
        {"posted ones on request", 7, start, "", true, {"ZC4", "ZC5", "ZC6"}},
        {"the receipt's own list", 2, start, "", false, {"ZC2", "ZC8"}},
        {"the sales return's own list", 5, start, "", false, {"ZC5"}},
        {"from the first date", 6, december, "", false, {"ZC2", "ZC3"}},
        {"by the supplier's telephone", 6, start, "0571-2", false, {"ZC2", "ZC8"}},
        {"by the customer's short name", 7, start, "bbxw", true, {"ZC5", "ZC6"}},
        {"a quote in the text is only text", 7, start, "x' or '1'='1", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One form serves all cases, so each case sets the kind, date, text and tick box anew and
        // nothing carries over from the case before.
        form->zt = c.zt;
        form->DateTimePicker3->setDate(c.from);
        form->AdvEdit7->setText(QString::fromUtf8(c.partner));
        form->CheckBox3->setChecked(c.posted);
        form->BitBtn1->click();
        EXPECT_EQ(listed(), c.ids);
    }
}

// 过账状态 is a read-only tick box: ticked for a posted document.
TEST_F(TempDocuments, ThePostedStateIsAReadOnlyTickBox)
{
    form->zt = 7;
    // Without the tick the posted ZC6 would not be listed and Locate could not find it.
    form->CheckBox3->setChecked(true);
    form->BitBtn1->click();
    TDBGridEh* grid = form->DBGridEh2;
    const int column = grid->ColumnOfField(QStringLiteral("SaveZT"));
    for (const auto& [id, posted] : {std::pair{"ZC6", true}, {"ZC4", false}}) {
        ASSERT_TRUE(form->CDS_Ddcx.Locate(QStringLiteral("id"), QString::fromLatin1(id)));
        const QModelIndex cell = grid->Model()->index(form->CDS_Ddcx.CurrentRow(), column);
        EXPECT_EQ(cell.data(Qt::CheckStateRole).toInt(), posted ? Qt::Checked : Qt::Unchecked) << id;
        // The state is told by the tick alone; a 0 or 1 printed beside the box would fail here.
        EXPECT_TRUE(cell.data(Qt::DisplayRole).toString().isEmpty()) << id;
        EXPECT_FALSE(cell.flags() & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)) << id;
    }
}

TEST_F(TempDocuments, ReturnsAreShownWithPositiveQuantitiesButReopenWithTheirSign)
{
    form->zt = 7;
    form->BitBtn1->click();
    choose(QStringLiteral("ZC5"));
    EXPECT_EQ(form->CDS_Ddcx.FieldByName("ztsm").AsString(), QStringLiteral("销售退货"));
    // ZC5 is stored as -1 at 9.9, so its amount is -9.9; the list turns the sign of both the
    // quantity and the amount.
    EXPECT_DOUBLE_EQ(form->CDS_Ddcx.FieldByName("zsl").AsFloat(), 1);
    EXPECT_DOUBLE_EQ(form->CDS_Ddcx.FieldByName("zje").AsFloat(), 9.9);
    EXPECT_EQ(form->Label_id->text(), QStringLiteral("ZC5"));
    ASSERT_EQ(form->CDS_Ddcx_mx.RecordCount(), 1);
    EXPECT_DOUBLE_EQ(form->CDS_Ddcx_mx.FieldByName("sl").AsFloat(), 1);
    // The lines the return screen is given keep the stored sign.
    TClientDataSet reopened;
    ASSERT_TRUE(Select_SQL(TempDocumentReopenSql(QStringLiteral("ZC5"), true), reopened));
    ASSERT_EQ(reopened.RecordCount(), 1);
    EXPECT_DOUBLE_EQ(reopened.FieldByName("sl").AsFloat(), -1);
    EXPECT_DOUBLE_EQ(reopened.FieldByName("zje").AsFloat(), -9.9);
}

struct TPostCase {
    const char* what;
    int zt;
    const char* id;
    const char* screen;
};

// Both tests of TempPosting run for each row. The chosen documents have two lines each, and the
// sale has one of quantity 0.
const TPostCase kPostings[] = {
    {"a temporary goods receipt through the receipt screen", 6, "ZC2", "F_P_Purchase"},
    {"a temporary sale through the sale screen", 7, "ZC4", "F_S_XS"},
};

class TempPosting : public TempDocuments, public ::testing::WithParamInterface<TPostCase> {};

TEST_P(TempPosting, PostingThroughItsScreenLeavesTheLedgerRowsAndClosesTheDocument)
{
    const TPostCase& c = GetParam();
    const bool sale = c.zt == 7;
    form->zt = c.zt;
    form->BitBtn1->click();
    choose(QString::fromLatin1(c.id));
    // Registered before SpeedButton16 is clicked. The handler finds the screen by its base class,
    // so the same checks serve the receipt and the sale.
    ui.onDialog(QString::fromLatin1(c.screen), [&](QDialog* d) {
        auto* document = d->findChild<TDocumentScreen*>();
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(document->TempNumber, QString::fromLatin1(c.id));
        EXPECT_EQ(document->PartnerID, sale ? QStringLiteral("K01") : QStringLiteral("G02"));
        EXPECT_EQ(document->AdvComboBox_jbr->currentText(), QStringLiteral("张三"));
        EXPECT_EQ(document->DateTimePicker_djrq->date(), sale ? QDate(2026, 12, 3) : QDate(2026, 12, 1));
        EXPECT_EQ(document->Lines.RecordCount(), sale ? 1 : 2); // the line of quantity 0 stays behind
        // F5 starts the save, whose choice window is answered by the step queued next, while this
        // handler is still running.
        QTest::keyClick(document, Qt::Key_F5);
    });
    answerSaveChoice(ui, "RadioButton2");
    form->SpeedButton16->click();
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    // No new click on BitBtn1 comes before this, so the list has to refresh itself after the
    // posting.
    EXPECT_FALSE(listed().contains(QString::fromLatin1(c.id)));
    // Distinct values joined to "1" mean that all rows of the document were marked, including the
    // zero line that never reached the screen; a row left open would give both 0 and 1.
    EXPECT_EQ(scalar("select group_concat(distinct SaveZT) from TempSheet where id = '" + std::string(c.id) + "'"), "1");
    if (sale) {
        // 2 × 210 × 0.9 = 378, and the line of quantity 0 adds nothing. The stock of P1 falls by
        // the 2 sold.
        EXPECT_EQ(scalar("select C_id || '/' || YS_je from PJ_CK where Dj_zt = 1"), "K01/378.0");
        EXPECT_EQ(scalar("select Part_SL from Stock where P_ID = 'P1'"), "18.0");
    } else {
        // 3 × 100 + 10 × 4.5 = 345 over the two lines of ZC2. The stock of P1 rises by the 3
        // received.
        EXPECT_EQ(scalar("select Provide_id || '/' || YF_je from PJ_RK where Dj_zt = 1"), "G02/345.0");
        EXPECT_EQ(scalar("select Part_SL from Stock where P_ID = 'P1'"), "23.0");
    }
}

TEST_P(TempPosting, ADocumentPostedMeanwhileByAnotherOperatorIsRefused)
{
    const TPostCase& c = GetParam();
    form->zt = c.zt;
    form->BitBtn1->click();
    choose(QString::fromLatin1(c.id));
    // Changed behind the form's back after the list was read: the form still offers the document
    // as open, so the refusal has to come from the state at the time of saving.
    sql("update TempSheet set SaveZT = 1 where id = '" + std::string(c.id) + "'");
    // The three counts are joined into one text, for instance 0, 0 and 0 into "000", so a single
    // comparison afterwards shows that no ledger or stock row was added.
    const std::string before = scalar("select (select count(*) from PJ_CK) || (select count(*) from PJ_RK) || (select count(*) from StockChange)");
    ui.onDialog(QString::fromLatin1(c.screen), [](QDialog* d) {
        auto* document = d->findChild<TDocumentScreen*>();
        QTest::keyClick(document, Qt::Key_F5);
        EXPECT_TRUE(d->isVisible()); // refused: the screen stays with its lines
        document->Button2->click();
    });
    answerSaveChoice(ui, "RadioButton2");
    ui.expectMessageContaining(QString(), QStringLiteral("[%1]已经保存过，不能重复保存！").arg(QString::fromLatin1(c.id)));
    // This question belongs to Button2 in the handler above, which leaves the screen while its
    // lines are still unsaved. The queued steps follow the order in which the windows appear.
    ui.expectMessageContaining(QStringLiteral("系统提示"), QStringLiteral("确认要退出?")).answer(QMessageBox::Yes);
    form->SpeedButton16->click();
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_EQ(scalar("select (select count(*) from PJ_CK) || (select count(*) from PJ_RK) || (select count(*) from StockChange)"), before);
    EXPECT_TRUE(listed().contains(QString::fromLatin1(c.id))); // the list stays as it was
}

INSTANTIATE_TEST_SUITE_P(BothSides, TempPosting, ::testing::ValuesIn(kPostings), testing_support::NamedBy<&TPostCase::what>());

TEST_F(TempDocuments, ATabListAndAModalListWorkAtTheSameTime)
{
    form->zt = 7;
    form->BitBtn1->click();
    ASSERT_EQ(listed(), QStringList({QStringLiteral("ZC4"), QStringLiteral("ZC5")}));
    TF_S_XS sale;
    sale.show();
    ui.onDialog(QStringLiteral("F_Temp_dj"), [this](QDialog* d) {
        auto* modal = d->findChild<TF_Temp_dj*>();
        ASSERT_NE(modal, form.get());
        modal->BitBtn1->click();
        // Opened from the sale screen, the list takes kind 4 alone, while the tab with zt 7 also
        // holds the return ZC5.
        ASSERT_EQ(modal->CDS_Ddcx.RecordCount(), 1); // only the sales, ZC4
        EXPECT_EQ(form->CDS_Ddcx.RecordCount(), 2);  // the tab's list is its own
        // Here the button hands the current document back to the sale screen, which keeps its
        // number in Temp_id.
        modal->SpeedButton16->click();
    });
    for (QAction* a : sale.PopupMenu2->actions())
        if (a->text() == QStringLiteral("打开临时保存单")) a->trigger();
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_EQ(sale.Temp_id, QStringLiteral("ZC4"));
    // The tab list goes on after the modal one is gone.
    form->CheckBox3->click();
    EXPECT_EQ(listed(), QStringList({QStringLiteral("ZC4"), QStringLiteral("ZC5"), QStringLiteral("ZC6")}));
}

TEST_F(TempDocuments, TheListMenuChoosesTheColumnsOfTheList)
{
    // findChild sees only actions owned by the menu. An action merely added to it has another
    // parent, so the loop below looks through the menu's entries as well.
    QAction* columns = form->PopupMenu1->findChild<QAction*>(QStringLiteral("N19"));
    if (!columns)
        for (QAction* a : form->PopupMenu1->actions())
            if (a->objectName() == QStringLiteral("N19")) columns = a;
    ASSERT_NE(columns, nullptr);
    EXPECT_EQ(columns->text(), QStringLiteral("设置显示列"));
    ui.onDialog(QStringLiteral("F_SeTtitle"));
    columns->trigger();
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
}

} // namespace
