// The sales return, the purchase return and the exchange driven as a clerk drives them, against the
// real server: a return against a posted sale (its lines at the sale's rates) posted and marked, a
// second pick of that sale refused, the negative amount owed refused, a temporary return posted later
// from the list of temporary documents, the purchase return's warehouse asked first on every way of
// adding lines, a return against a goods receipt, the exchange both ways with its two-band print, and
// the rights that lock prices or allow only the temporary save.
#include "backoffice/sales/document_fixture.h"

#include "backoffice/documents/f_temp_dj.h"
#include "backoffice/documents/hint.h"
#include "backoffice/masterdata/imports/f_excel_in.h"
#include "backoffice/masterdata/organisation/f_set_personnel_add.h"
#include "backoffice/purchasing/f_p_rkth.h"
#include "backoffice/purchasing/f_p_th.h"
#include "backoffice/sales/f_s_hh.h"
#include "backoffice/sales/f_s_xs_th.h"
#include "backoffice/sales/f_s_xsth.h"
#include "support/return_packets.h"
#include "support/sale_packets.h"

#include <QDateEdit>
#include <QLabel>
#include <QTabWidget>

namespace {

using backoffice_testing::Retype;

// The server takes times as text, so this joins today's date and a clock time such as "09:00" with
// one space. Documents dated this way fall in the range PickDocument searches.
std::string TodayAt(const char* time) { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString() + " " + time; }

// Copies report templates from the source tree to where ReportFile looks for them. QFile::copy
// does not overwrite, so a template already there stays as it is.
void CopyTemplates(std::initializer_list<const char*> bases)
{
    for (const char* base : bases)
        QFile::copy(QStringLiteral(DK_FIXTURES "/../../report/%1.dkr").arg(QString::fromLatin1(base)), ReportFile(QString::fromLatin1(base)));
}

// Picks the document of that number in a document query shown as a picker.
void PickDocument(QDialog* d, const QString& id)
{
    // The query is a widget inside the dialog, so it is found by type. The fatal assertions here
    // return from this helper alone, not from the test, so callers still have to check what came
    // of the pick.
    auto* query = d->findChild<TDocumentQuery*>();
    ASSERT_NE(query, nullptr);
    // Starting the range a day early keeps a document dated today inside it even when midnight
    // passes between posting and querying.
    query->DateTimePicker1->setDate(QDate::currentDate().addDays(-1));
    query->QueryButton->click();
    // Locate has to come after the query has filled the list and before the select button is
    // clicked, because the click carries no document number and goes by the row made current here.
    ASSERT_TRUE(query->Documents.Locate(QStringLiteral("id"), id));
    query->SelectButton->click();
}

// Session for the sales return. postSale puts a sale on the server without going through a screen,
// and openSale loads it into the form through the picker; tests then edit, save and compare the
// stored rows with what the screen showed.
class SalesReturnScreen : public backoffice_testing::DocumentScreenSession<TF_S_XSTH> {
public:
    void SetUp() override
    {
        DocumentScreenSession::SetUp();
        CopyTemplates({"xsthd"});
    }
    // 好孩子 bought 10 packs at 9.9 with the rate 0.8 (79.2) and 2 tins at 210 (420), paid in cash.
    std::string postSale()
    {
        // The header amounts are given, not computed from the lines, so they must be kept in step
        // with the packet below: 10 x 9.9 x 0.8 + 2 x 210 = 79.2 + 420 = 499.2. Paid equals due,
        // so this sale leaves nothing owing.
        testing_support::SaleHeaderSpec h;
        h.customerId = "K01";
        h.customerName = "好孩子母婴";
        h.date = TodayAt("09:00");
        h.handler = "张三";
        h.due = 499.2;
        h.paid = 499.2;
        const auto a = testing_support::postSaleDocument(server->port(), {{"P2", 9.9, 10, 0.8}, {"P1", 210, 2}}, h,
                                                         sGUID.toStdString());
        // A fatal assertion cannot be used in a function that returns a value, so a failed post is
        // recorded here and the test runs on with whatever number came back.
        EXPECT_EQ(a.result, 0) << a.message;
        return a.number;
    }
    // The answer to the picker is registered before OpenSale is called, since the dialog runs
    // inside that call and control returns only once it is closed. The final check fails if a
    // scripted step was not met and names those still pending.
    void openSale(const std::string& sale)
    {
        ui.onDialog(QStringLiteral("F_S_XS_TH"), [sale](QDialog* d) { PickDocument(d, QString::fromStdString(sale)); });
        form->OpenSale();
        ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    }
};

// Follows one return from picking to the ledger: amounts at the sale's rates, a changed quantity,
// the final save, then a second attempt on the same sale. The screen shows positive amounts while
// the stored document carries negative ones.
TEST_F(SalesReturnScreen, AReturnAgainstASaleComesAtItsRatesPostsAndMarksTheSale)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("销售退货"));
    // isVisibleTo asks whether the box would show if the form did, so the result speaks of the box
    // itself and not of the form's current state.
    EXPECT_FALSE(form->CheckBox_yfk->isVisibleTo(form.get()));
    EXPECT_EQ(form->DiscountLabel->text(), QStringLiteral("本单优惠金额："));
    const std::string sale = postSale();
    openSale(sale);
    EXPECT_EQ(form->TH_ID.toStdString(), sale);
    EXPECT_EQ(form->KhID, QStringLiteral("K01"));
    ASSERT_EQ(form->CDS_XSTH.RecordCount(), 2);
    // The cell edit below works on the current line, so the cursor is put on the P2 line first:
    // 9.9 x 10 x 0.8 = 79.2.
    form->CDS_XSTH.First();
    // What the customer paid for the line: price x quantity x its rate.
    EXPECT_DOUBLE_EQ(form->CDS_XSTH.FieldByName("zje").AsFloat(), 79.2);
    EXPECT_EQ(form->AdvEdit_yfje->text(), QStringLiteral("499.20"));
    // Four packs give 4 x 9.9 x 0.8 = 31.68, and with the untouched 420 for the tins the due falls
    // from 499.20 to 451.68.
    editCell("sl", QStringLiteral("4"));
    EXPECT_DOUBLE_EQ(form->CDS_XSTH.FieldByName("zje").AsFloat(), 31.68);
    EXPECT_EQ(form->AdvEdit_yfje->text(), QStringLiteral("451.68"));
    // Must be in place before F5, because the save choice opens while the key press is still being
    // handled. The cast relies on the dialog having been matched by its name.
    ui.onDialog(QStringLiteral("F_Hint"), [](QDialog* d) {
        auto* hint = static_cast<TF_Hint*>(d);
        EXPECT_EQ(hint->Label1->text(), QStringLiteral("本单应付金额："));
        EXPECT_EQ(hint->Label4->text(), QStringLiteral("本单欠款金额："));
        hint->RadioButton2->click();
        hint->Button1->click();
    });
    QTest::keyClick(form.get(), Qt::Key_F5);
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    // A posted return empties the screen, including the link to the sale, so that the next
    // document does not start out tied to this one.
    EXPECT_TRUE(form->CDS_XSTH.IsEmpty());
    EXPECT_TRUE(form->TH_ID.isEmpty());
    // The amounts are stored with the sign of money going out, -451.68 due and paid, and TH_ID
    // ties the return to its sale. The sale's own row gets th_zt 1, which the second pick below
    // runs into.
    EXPECT_EQ(scalar("select YS_je || ':' || SS_je || ':' || TH_ID from PJ_CK where Dj_zt = 2"), "-451.68:-451.68:" + sale);
    EXPECT_EQ(scalar("select th_zt from PJ_CK where id = '" + sale + "'"), "1");
    // 50 packs at the start, 10 sold and 4 taken back: 50 - 10 + 4 = 44.
    EXPECT_EQ(scalar("select Part_SL from Stock where P_ID = 'P2'"), "44.0");

    // The sale has a return now: the picker refuses it.
    ui.onDialog(QStringLiteral("F_S_XS_TH"), [sale, this](QDialog* d) {
        // The refusal appears on top of the picker while the select button is being clicked, so it
        // is expected before PickDocument runs. The picker stays open after it and has to be
        // closed by hand, otherwise OpenSale would not return.
        ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("该销售单已经做过退货，不能重复选择！"));
        PickDocument(d, QString::fromStdString(sale));
        d->reject();
    });
    // Called directly because the openSale helper scripts a pick that succeeds and leaves no room
    // for the refusal.
    form->OpenSale();
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_TRUE(form->CDS_XSTH.IsEmpty());
}

// The sale sold 10 packs: typing 11 is refused at the save with what is left, before any save choice,
// and the same 10 packs on two lines are too; 10 on one line are posted.
TEST_F(SalesReturnScreen, AReturnAgainstASaleTakesBackNoMoreThanTheSaleSold)
{
    const std::string sale = postSale();
    openSale(sale);
    ASSERT_EQ(form->CDS_XSTH.RecordCount(), 2);
    // The limit is not applied while typing: 11 is accepted in the cell and checked at the save.
    editCell("sl", QStringLiteral("11"));
    const QString refusal = QStringLiteral("商品[婴儿湿巾]的退货数量超过原单[%1]可退的数量（10包），请修改后再保存！").arg(QString::fromStdString(sale));
    ui.expectMessage(QStringLiteral("系统信息"), refusal);
    QTest::keyClick(form.get(), Qt::Key_F5);
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    // No save choice was shown, so the quantity check stands before it and holds for a temporary
    // save as well as a final one.
    EXPECT_FALSE(ui.dialogs().contains(QStringLiteral("F_Hint")));
    EXPECT_EQ(form->CDS_XSTH.FieldByName("P_ID").AsString(), QStringLiteral("P2")) << "the line beyond is current";

    editCell("sl", QStringLiteral("10"));
    quickEntry(QStringLiteral("6902")); // one pack more on a line of its own
    ASSERT_EQ(form->CDS_XSTH.RecordCount(), 3);
    // Quantities are added up per product over the lines: 10 + 1 = 11 is beyond the 10 sold
    // although neither line is by itself. The refusal is therefore the same text as for the single
    // line of 11.
    ui.expectMessage(QStringLiteral("系统信息"), refusal);
    QTest::keyClick(form.get(), Qt::Key_F5);
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();

    // The scanned pack was added last, so removing the last line leaves the two lines of the sale
    // with P2 at 10, exactly the limit, which is allowed. Stock then returns to its start: 50 - 10
    // + 10 = 50.
    form->CDS_XSTH.Last();
    form->CDS_XSTH.Delete();
    saveAs("RadioButton2");
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_EQ(scalar("select th_zt from PJ_CK where id = '" + sale + "'"), "1");
    EXPECT_EQ(scalar("select Part_SL from Stock where P_ID = 'P2'"), "50.0");
}

// The sale got its return elsewhere meanwhile: the final save is refused with the server's reason
// after "服务器返回错误：", and the return stays on the screen.
TEST_F(SalesReturnScreen, ARefusedFinalSaveShowsTheServersReasonAfterAColon)
{
    const std::string sale = postSale();
    openSale(sale);
    // This return goes straight to the server, so the open screen does not learn of it. One pack
    // is enough to mark the whole sale as returned, whatever quantity is left.
    testing_support::ReturnSpec other;
    other.partnerId = "K01";
    other.partnerName = "好孩子母婴";
    other.returnOf = sale;
    ASSERT_EQ(testing_support::postReturn(server->port(), "Save_XsTh", {{"P2", 9.9, 1, 0.8}}, other, sGUID.toStdString()).result, 0);
    answerSaveChoice(ui, "RadioButton2");
    ui.expectMessageContaining(QString(), QStringLiteral("服务器返回错误：该销售单[%1]已经做过退货").arg(QString::fromStdString(sale)));
    QTest::keyClick(form.get(), Qt::Key_F5);
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    // The lines and the sale number both survive the refusal; clearing happens after a successful
    // save alone.
    EXPECT_EQ(form->CDS_XSTH.RecordCount(), 2);
    EXPECT_EQ(form->TH_ID.toStdString(), sale);
}

// Walks through two refusals in the order the save makes them: first the missing warehouse, then
// an amount owed below zero. Each is corrected or provoked on the same document, so the order of
// the steps matters.
TEST_F(SalesReturnScreen, QuickEntryNeedsNoWarehouseButTheSaveDoesAndANegativeOwingIsRefused)
{
    sql("insert into PartBasic (P_ID, P_Name, P_Unit, P_Specifications, Kc_SP, P_tm, P_RetailPrice) values "
        "('S1', '包装服务', '次', '00000001', 1, '7001', 5)");
    quickEntry(QStringLiteral("7001")); // a service comes back too
    ASSERT_EQ(form->CDS_XSTH.RecordCount(), 1);
    form->AdvComboBox_jbr->setCurrentIndex(form->AdvComboBox_jbr->findText(QStringLiteral("张三")));
    form->AdvComboBox_fkfs->setCurrentIndex(0);
    // Setting the index from code does not emit activated, which Qt sends for a user's choice, so
    // the signal is sent by hand to make the form react to the payment method.
    emit form->AdvComboBox_fkfs->activated(0);
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("请选择退货仓库！"));
    QTest::keyClick(form.get(), Qt::Key_F5);
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    form->AdvComboBox_ck->setCurrentIndex(0);
    form->AdvEdit_sfje->setFocus();
    // One service at 5 is due, so typing 6 as paid leaves 5 - 6 = -1.00 owing. The screen shows
    // the negative figure and the save refuses it.
    Retype(form->AdvEdit_sfje, QStringLiteral("6"));
    EXPECT_EQ(form->AdvEdit_qkje->text(), QStringLiteral("-1.00"));
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("欠款金额不能为负数，请调整后再保存！")).withIcon(QMessageBox::Information);
    QTest::keyClick(form.get(), Qt::Key_F5);
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    // After the refusal the focus is on the paid amount, the box to correct. The count below shows
    // that neither refused save left a document behind.
    EXPECT_EQ(QApplication::focusWidget(), form->AdvEdit_sfje);
    EXPECT_EQ(scalar("select count(*) from PJ_CK"), "0");
}

TEST_F(SalesReturnScreen, TheCustomersDetailsShowAsOnTheSaleAndEnterInTheNoteBoxSavesNothing)
{
    // C_Type holds the type's Child_Num and not its name, so the type row is needed for the screen
    // to show 批发客户. Both statements go in one call and are parted by the semicolon inside the
    // text.
    sql("insert into Customer_Type (id, Father_Num, Child_Num, NoteName) values (9, '00000001', '00000009', '批发客户');"
        "update CustomerBasic set C_Type = '00000009', C_BZ = '周末送货', C_Personnel_Name = '张三' where C_ID = 'K01'");
    form->SelectKH(QStringLiteral("K01"));
    ASSERT_EQ(form->PopupMenu1->actions().size(), 2);
    EXPECT_EQ(form->PopupMenu1->actions().at(1)->text(), QStringLiteral("客户账务信息"));
    // The first menu entry swaps the document header for the customer details in the same place,
    // and SpeedButton8 swaps them back. Each visibility check covers one half of the exchange.
    form->PopupMenu1->actions().at(0)->trigger();
    EXPECT_FALSE(form->RzGroupBox2->isVisible());
    EXPECT_TRUE(form->RzGroupBox6->isVisible());
    EXPECT_EQ(form->AdvEdit_khlx->text(), QStringLiteral("批发客户"));
    EXPECT_EQ(form->AdvEdit_kh_ywy->text(), QStringLiteral("张三"));
    form->SpeedButton8->click();
    EXPECT_TRUE(form->RzGroupBox2->isVisible());

    quickEntry(QStringLiteral("6902")); // the wipes
    ASSERT_EQ(form->CDS_XSTH.RecordCount(), 1);
    form->AdvComboBox_ck->setCurrentIndex(0);
    form->AdvEdit_bz->setFocus();
    TypeText(form->AdvEdit_bz, QStringLiteral("破损"));
    // Enter in the note box must neither save nor add a line nor move the focus, so the line
    // count, the text, the focus and the stored documents are each checked after it.
    QTest::keyClick(form->AdvEdit_bz, Qt::Key_Return);
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_EQ(form->CDS_XSTH.RecordCount(), 1);
    EXPECT_EQ(form->AdvEdit_bz->text(), QStringLiteral("破损"));
    EXPECT_EQ(QApplication::focusWidget(), form->AdvEdit_bz);
    EXPECT_EQ(scalar("select count(*) from PJ_CK"), "0");
}

// The temporary save stores the sale's number in DD_ID. When the document is continued the screen
// shows no sale number, yet posting still marks the sale, so the link comes from the stored
// document and not from TH_ID on the screen.
TEST_F(SalesReturnScreen, ATemporaryReturnKeepsItsSaleAndPostedFromTheListMarksIt)
{
    const std::string sale = postSale();
    openSale(sale);
    saveAs("RadioButton1");
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    // A temporary document has one row per line under a shared id, hence limit 1 here and distinct
    // in the queries that follow.
    const std::string temp = scalar("select id from TempSheet where zt = 5 limit 1");
    EXPECT_EQ(scalar("select distinct DD_ID from TempSheet where id = '" + temp + "'"), sale);

    // The list numbers its kinds differently from the table: 7 here shows the rows stored with zt
    // 5, and 6 shows those stored with zt 3.
    TF_Temp_dj list;
    list.zt = 7;
    list.show();
    list.BitBtn1->click();
    ASSERT_TRUE(list.CDS_Ddcx.Locate(QStringLiteral("id"), QString::fromStdString(temp)));
    // The return screen sits inside a dialog of the same name, so it is looked up as a child. F5
    // pressed here opens the save choice within this handler, and that answer is registered below
    // before the list is clicked.
    ui.onDialog(QStringLiteral("F_S_XSTH"), [temp](QDialog* d) {
        auto* screen = d->findChild<TF_S_XSTH*>();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->Temp_ID.toStdString(), temp);
        EXPECT_TRUE(screen->TH_ID.isEmpty()); // continuing restores no sale number
        EXPECT_EQ(screen->CDS_XSTH.RecordCount(), 2);
        QTest::keyClick(screen, Qt::Key_F5);
    });
    answerSaveChoice(ui, "RadioButton2");
    list.SpeedButton16->click();
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_EQ(scalar("select th_zt from PJ_CK where id = '" + sale + "'"), "1");
    // Posting does not remove the temporary rows; SaveZT 1 marks them as done.
    EXPECT_EQ(scalar("select distinct SaveZT from TempSheet where id = '" + temp + "'"), "1");
}

// Session for the purchase return, whose lines come from a warehouse's stock. The helper posts a
// receipt and opens it, handing the answer back by reference because a function with fatal
// assertions must return void.
class PurchaseReturnScreen : public backoffice_testing::DocumentScreenSession<TF_P_TH> {
public:
    void SetUp() override
    {
        DocumentScreenSession::SetUp();
        CopyTemplates({"thd"});
    }

    // Posts a receipt of 10 packs of 婴儿湿巾 from 乐乐玩具 and opens it in the return screen (打开入库单).
    void OpenAReceiptOfTenPacks(testing_support::SaveAnswer& receipt)
    {
        // The receipt is posted under the same session id the screen uses, so that id is logged in
        // before anything is sent.
        ASSERT_TRUE(testing_support::loginOperator(server->port(), "admin", sGUID.toStdString()));
        // Ten packs at 4.5 make the 45 due. No paid amount is set, so the whole of it is added to
        // what is owed to the supplier, which the balance check in the posting test builds on.
        testing_support::ReceiptSpec r;
        r.supplierId = "G02";
        r.supplierName = "乐乐玩具";
        r.date = TodayAt("08:00");
        r.due = 45;
        receipt = testing_support::postDocumentSave(server->port(), "Save_cgjh", testing_support::saleLinePacket({{"P2", 4.5, 10}}),
                                                    testing_support::receiptHeaderPacket(r), sGUID.toStdString());
        ASSERT_EQ(receipt.result, 0) << receipt.message;
        // Capturing by reference is sound here because the handler runs inside OpenReceipt, while
        // receipt and this object are still alive.
        ui.onDialog(QStringLiteral("F_P_RKTH"), [&](QDialog* d) { PickDocument(d, QString::fromStdString(receipt.number)); });
        form->OpenReceipt();
        ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    }
};

TEST_F(PurchaseReturnScreen, EveryWayOfAddingLinesAsksForTheWarehouseFirst)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("商品退货"));
    QStringList menu;
    for (QAction* a : form->PopupMenu2->actions()) menu << a->text();
    EXPECT_EQ(menu, (QStringList{"设置显示列", "添加商品", "修改商品", "删除商品", "打印单据", "单据设置", "导出Excel",
                                 "打开临时保存单", "打开入库单", "保    存"}));
    // The same message is expected three times, each registered just before its own action: quick
    // entry, Excel import and F8. An action that skipped the warehouse check would leave its
    // message pending and fail the check after them.
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("请先选择仓库！"));
    quickEntry(QStringLiteral("6901"));
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("请先选择仓库！"));
    form->Button4->click(); // 导入Excel: no import dialog without a warehouse
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("请先选择仓库！"));
    QTest::keyClick(form.get(), Qt::Key_F8);
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_FALSE(ui.dialogs().contains(QStringLiteral("F_Excel_IN")));
    EXPECT_TRUE(form->CDS_TH.IsEmpty());
    // With the warehouse the quick entry finds what it holds, and the warehouse is locked with lines.
    form->AdvComboBox_ck->setCurrentIndex(0);
    quickEntry(QStringLiteral("6902"));
    ASSERT_EQ(form->CDS_TH.RecordCount(), 1);
    // The purchase price 4.5 is proposed here, where the sales screens propose 9.9 for the same
    // goods.
    EXPECT_DOUBLE_EQ(form->CDS_TH.FieldByName("dj").AsFloat(), 4.5);
    EXPECT_FALSE(form->AdvComboBox_ck->isEnabled());
}

// A return of more than the receipt brought in is refused at the save; saved temporarily, the return
// keeps no receipt, so posting it later leaves the receipt free for its own return.
TEST_F(PurchaseReturnScreen, AReturnAgainstAReceiptSendsBackNoMoreThanItAndItsTemporarySaveKeepsNoReceipt)
{
    testing_support::SaveAnswer receipt;
    // A fatal failure in the helper ends the helper alone; this wrapper ends the test too, so
    // nothing below runs on a receipt that was not posted or opened.
    ASSERT_NO_FATAL_FAILURE(OpenAReceiptOfTenPacks(receipt));
    ASSERT_EQ(form->TH_ID.toStdString(), receipt.number);
    editCell("sl", QStringLiteral("12"));
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("商品[婴儿湿巾]的退货数量超过原单[%1]可退的数量（10包），请修改后再保存！")
                                                      .arg(QString::fromStdString(receipt.number)));
    QTest::keyClick(form.get(), Qt::Key_F5);
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();

    editCell("sl", QStringLiteral("3"));
    saveAs("RadioButton1");
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    const std::string temp = scalar("select id from TempSheet where zt = 3 limit 1");
    // coalesce makes a null and an empty DD_ID read alike. This is the opposite of the sales
    // return, whose temporary save keeps the sale's number.
    EXPECT_EQ(scalar("select distinct coalesce(DD_ID, '') from TempSheet where id = '" + temp + "'"), "");

    TF_Temp_dj list;
    list.zt = 6;
    list.show();
    list.BitBtn1->click();
    ASSERT_TRUE(list.CDS_Ddcx.Locate(QStringLiteral("id"), QString::fromStdString(temp)));
    ui.onDialog(QStringLiteral("F_P_TH"), [](QDialog* d) {
        auto* screen = d->findChild<TF_P_TH*>();
        ASSERT_NE(screen, nullptr);
        EXPECT_TRUE(screen->TH_ID.isEmpty());
        QTest::keyClick(screen, Qt::Key_F5);
    });
    answerSaveChoice(ui, "RadioButton2");
    list.SpeedButton16->click();
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_EQ(scalar("select TH_Zt from PJ_RK where id = '" + receipt.number + "'"), "0");
    // One posted return carries no receipt number, and the receipt's own TH_Zt is still 0, so it
    // can be chosen for a return again.
    EXPECT_EQ(scalar("select count(*) from PJ_RK where Dj_zt = 2 and coalesce(TH_ID, '') = ''"), "1");
}

TEST_F(PurchaseReturnScreen, AReturnAgainstAReceiptPostsAndMarksIt)
{
    testing_support::SaveAnswer receipt;
    ASSERT_NO_FATAL_FAILURE(OpenAReceiptOfTenPacks(receipt));
    EXPECT_EQ(form->GhsID, QStringLiteral("G02"));
    EXPECT_EQ(form->TH_ID.toStdString(), receipt.number);
    ASSERT_EQ(form->CDS_TH.RecordCount(), 1);
    EXPECT_EQ(form->AdvEdit_ysje->text(), QStringLiteral("45.00"));
    // Four packs at 4.5 make 18 due; with 10 paid back, 18 - 10 = 8.00 stays owing. The ledger
    // then holds -18 and -10, the screen's amounts with their sign turned.
    editCell("sl", QStringLiteral("4"));
    form->AdvEdit_ssje->setFocus();
    Retype(form->AdvEdit_ssje, QStringLiteral("10"));
    EXPECT_EQ(form->AdvEdit_qkje->text(), QStringLiteral("8.00"));
    saveAs("RadioButton2");
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_EQ(scalar("select YF_je || ':' || SF_je || ':' || TH_ID from PJ_RK where Dj_zt = 2"), "-18.0:-10.0:" + receipt.number);
    EXPECT_EQ(scalar("select TH_Zt from PJ_RK where id = '" + receipt.number + "'"), "1");
    // 20 owed before, 45 more for the receipt, 8 less that the supplier still owes back.
    EXPECT_EQ(scalar("select Provide_Money from ProvideBasic where Provide_id = 'G02'"), "57.0");
    // "保存后打印单据": the stored return printed by its number, without preview.
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(printed.back().base, QStringLiteral("thd"));
    EXPECT_FALSE(printed.back().preview);
    EXPECT_EQ(printed.back().lines.size(), 1);
}

// Session for the exchange, which keeps two line sets: goods taken back in CDS_XSTH and goods
// handed out in CDS_XS. Its report sink stores the last print job in the members below, so tests
// can read bands and variables without a printer.
class ExchangeScreen : public backoffice_testing::DocumentScreenSession<TF_S_HH> {
public:
    void SetUp() override
    {
        DocumentScreenSession::SetUp();
        CopyTemplates({"xshhd"});
        // Set after the base set-up so that this sink is the one in force. The bands are cleared
        // on each job, so they describe the latest print and do not pile up.
        SetReportSinkForTests([this](const TReportJob& job, const TReportTemplate&) {
            bands.clear();
            variables = job.data.variables;
            // The order fixes the meaning of the result: the first entry holds the goods back and
            // the second the goods out, each line written as product×quantity, for example P2×1.
            for (const char* source : {"DataSet1", "DataSet2"}) {
                QStringList lines;
                const auto& data = job.data.sources.at(QString::fromLatin1(source));
                for (data->First(); !data->Eof(); data->Next())
                    lines << data->FieldByName(QStringLiteral("P_ID")).AsString() + QStringLiteral("×") +
                                 data->FieldByName(QStringLiteral("sl")).AsString();
                bands << lines.join(QLatin1Char(','));
            }
            base = QFileInfo(job.templateFile).completeBaseName();
        });
        // Customer, handler and payment method are filled in here for all tests of this session,
        // which leaves the warehouses and the goods for each test to set.
        form->SelectKH(QStringLiteral("K01"));
        form->AdvComboBox_jbr->setCurrentIndex(form->AdvComboBox_jbr->findText(QStringLiteral("张三")));
        form->AdvComboBox_fkfs->setCurrentIndex(0);
        emit form->AdvComboBox_fkfs->activated(0);
    }
    // Acts as a barcode scanner does: the code is typed into the focused box and ended with Enter.
    // The box decides the direction, AdvEdit_tm_t for goods back and AdvEdit_tm_s for goods out.
    void scan(QLineEdit* box, const QString& code)
    {
        box->setFocus();
        TypeText(box, code);
        QTest::keyClick(box, Qt::Key_Return);
    }
    QString base;
    QStringList bands;
    QHash<QString, QString> variables;
};

// The exchange's "+" beside 经办人: one employee added and chosen at once, the dialog closing after it.
TEST_F(ExchangeScreen, AnEmployeeAddedFromTheHeaderIsListedAndChosenAtOnce)
{
    ui.onDialog(QStringLiteral("F_Set_PersonnelAdd"), [](QDialog* d) {
        auto* dialog = static_cast<TF_Set_PersonnelAdd*>(d);
        EXPECT_FALSE(dialog->CheckBox3->isVisibleTo(dialog));
        EXPECT_TRUE(dialog->CheckBox1->isVisibleTo(dialog)) << "是否禁用该员工";
        Retype(dialog->AdvEdit1, QStringLiteral("09"));
        Retype(dialog->AdvEdit2, QStringLiteral("赵六"));
        dialog->Button1->click();
    });
    form->SpeedButton7->click();
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_EQ(form->AdvComboBox_jbr->currentText(), QStringLiteral("赵六"));
}

// Goods out are worth more than goods back, so the customer pays 1200 - 9.90 = 1190.10. The
// document is printed unsaved first, then posted with positive amounts.
TEST_F(ExchangeScreen, TheCustomerPaysTheDifferenceAndTheDocumentPrintsInTwoBands)
{
    scan(form->AdvEdit_tm_t, QStringLiteral("6902")); // back: no warehouse needed
    ASSERT_EQ(form->CDS_XSTH.RecordCount(), 1);
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("请先选择仓库！"));
    scan(form->AdvEdit_tm_s, QStringLiteral("6901"));
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    // The refused scan leaves no line behind, so the single line counted later is the case and not
    // a leftover tin.
    EXPECT_TRUE(form->CDS_XS.IsEmpty());
    form->AdvComboBox_ck_s->setCurrentIndex(0);
    form->AdvComboBox_ck_t->setCurrentIndex(0);
    scan(form->AdvEdit_tm_s, QStringLiteral("6901-6")); // the case, by its auxiliary barcode at its retail price
    ASSERT_EQ(form->CDS_XS.RecordCount(), 1);
    EXPECT_EQ(form->CDS_XS.FieldByName("T_P_Unit").AsString(), QStringLiteral("箱"));
    EXPECT_EQ(form->AdvEdit_tje->text(), QStringLiteral("9.90"));
    EXPECT_EQ(form->AdvEdit_sje->text(), QStringLiteral("1200.00"));
    EXPECT_EQ(form->Label_ssje->text(), QStringLiteral("实收金额："));
    EXPECT_EQ(form->AdvEdit_ssje->text(), QStringLiteral("1190.10"));

    form->Button3->click();
    EXPECT_EQ(base, QStringLiteral("xshhd"));
    EXPECT_EQ(bands, (QStringList{"P2×1", "P1×1"}));
    // The printed amount drops the trailing zero, 1190.1, while the screen shows 1190.10 and the
    // balance prints with two decimals. The balance stays at 30.00 because the difference is paid
    // in full.
    EXPECT_EQ(variables.value(QStringLiteral("实收金额")), QStringLiteral("实收金额：1190.1"));
    EXPECT_EQ(variables.value(QStringLiteral("客户欠款")), QStringLiteral("客户欠款：30.00"));

    form->CheckBox2->setChecked(false);
    QTest::keyClick(form.get(), Qt::Key_F5);
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_TRUE(form->CDS_XS.IsEmpty() && form->CDS_XSTH.IsEmpty());
    // When the customer pays, the exchange is stored with Dj_zt 1 and positive amounts; the refund
    // in the next test is stored with Dj_zt 2 and negative ones. The number begins with HH either
    // way of that choice being made by the sign.
    EXPECT_EQ(scalar("select substr(id, 1, 2) || ':' || Dj_zt || ':' || YS_je || ':' || SS_je from PJ_CK"), "HH:1:1190.1:1190.1");
    EXPECT_EQ(scalar("select Part_SL from Stock where P_ID = 'P1'"), "14.0");
    EXPECT_EQ(scalar("select Part_SL from Stock where P_ID = 'P2'"), "51.0");
}

// A tin at 210 comes back for a pack at 9.90, so 200.10 is to be paid back and the caption changes
// to 实退金额. Paying back 150.10 leaves 50.00 owed to the customer.
TEST_F(ExchangeScreen, TheShopPaysBackAndThePrintedBalanceFallsByWhatIsOwedBack)
{
    form->AdvComboBox_ck_s->setCurrentIndex(0);
    form->AdvComboBox_ck_t->setCurrentIndex(0);
    scan(form->AdvEdit_tm_t, QStringLiteral("6901")); // a tin back, 210
    scan(form->AdvEdit_tm_s, QStringLiteral("6902")); // a pack out, 9.9
    EXPECT_EQ(form->Label_ssje->text(), QStringLiteral("实退金额："));
    EXPECT_EQ(form->AdvEdit_ssje->text(), QStringLiteral("200.10"));
    form->AdvEdit_ssje->setFocus();
    Retype(form->AdvEdit_ssje, QStringLiteral("150.1"));
    EXPECT_EQ(form->AdvEdit_qkje->text(), QStringLiteral("50.00"));
    form->Button3->click();
    // 30 owed before, 50 now owed back to the customer: the customer holds 20 with the shop.
    EXPECT_EQ(variables.value(QStringLiteral("客户欠款")), QStringLiteral("客户预付：20.00"));
    EXPECT_EQ(variables.value(QStringLiteral("实收金额")), QStringLiteral("实退金额：150.1"));
    form->CheckBox2->setChecked(false);
    QTest::keyClick(form.get(), Qt::Key_F5);
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_EQ(scalar("select Dj_zt || ':' || YS_je || ':' || SS_je from PJ_CK"), "2:-200.1:-150.1");
    // The stored balance agrees with the printed one: 30 - 50 = -20, where a negative balance
    // means the shop owes the customer. The print shows it without the sign under 客户预付.
    EXPECT_EQ(scalar("select C_Money from CustomerBasic where C_ID = 'K01'"), "-20.0");
}

TEST_F(ExchangeScreen, PrintWithOnlyGoodsTakenBackDoesNothing)
{
    scan(form->AdvEdit_tm_t, QStringLiteral("6902"));
    form->Button3->click();
    // The sink sets base on each print, so an empty value shows that no job reached it.
    EXPECT_TRUE(base.isEmpty());
}

// The rights read when a screen is made: the price lock on every path and the temporary save alone.
struct TRightCase {
    const char* name;
    int screen; // 0 sales return, 1 purchase return, 2 exchange
    // The position counts from 1 within the module's string of rights, as the names of the cases
    // do.
    int module, position;
    bool priceLock; // else: only the temporary save
};

// The session is already a gtest fixture, so the parameter is added through WithParamInterface;
// TestWithParam would bring in a second test base.
class ReturnRights : public backoffice_testing::DocumentScreenSession<TF_S_XSTH>, public ::testing::WithParamInterface<TRightCase> {};

// Finds the column by its field name, so the checks hold whatever order the columns are shown in.
bool ColumnReadOnly(TDBGridEh* grid, const char* field)
{
    return grid->Model()->Columns()[grid->ColumnOfField(QString::fromLatin1(field))].ReadOnly;
}

TEST_P(ReturnRights, AreKeptOnEveryPath)
{
    const TRightCase& c = GetParam();
    U_Name = QStringLiteral("clerk");
    // Grants all 40 rights and then takes away the one under test; position 4 is index 3. This has
    // to come before the screen is made, and the session's own form is too old for it, so each
    // case builds a new screen.
    Qx[c.module] = QString(40, QLatin1Char('1'));
    Qx[c.module][c.position - 1] = QLatin1Char('0');
    // The exchange has two grids and is handled apart from the other two screens. It is not even
    // shown: the locks must be in place once it is constructed, on goods back and goods out alike.
    if (c.screen == 2) {
        TF_S_HH exchange;
        for (TDBGridEh* grid : {exchange.Back.grid, exchange.Out.grid}) {
            EXPECT_TRUE(ColumnReadOnly(grid, "dj"));
            EXPECT_TRUE(ColumnReadOnly(grid, "dzl"));
        }
        return;
    }
    std::unique_ptr<TDocumentScreen> screen;
    if (c.screen == 0) screen = std::make_unique<TF_S_XSTH>();
    else screen = std::make_unique<TF_P_TH>();
    screen->show();
    if (c.priceLock) {
        EXPECT_TRUE(ColumnReadOnly(screen->DBGridEh1, "dj"));
        // The rate column is checked on the sales return alone; for the purchase return the price
        // is the one column examined.
        if (c.screen == 0) {
            EXPECT_TRUE(ColumnReadOnly(screen->DBGridEh1, "dzl"));
        }
        return;
    }
    // The save choice appears only for a document that passes the earlier checks, so warehouse,
    // handler, payment method and one line are filled in. The warehouse comes first because the
    // purchase return takes no line without it.
    screen->AdvComboBox_ck->setCurrentIndex(0);
    screen->AdvComboBox_jbr->setCurrentIndex(screen->AdvComboBox_jbr->findText(QStringLiteral("张三")));
    screen->AdvComboBox_fkfs->setCurrentIndex(0);
    emit screen->AdvComboBox_fkfs->activated(0);
    screen->AdvEdit_tm->setFocus();
    TypeText(screen->AdvEdit_tm, QStringLiteral("6902"));
    QTest::keyClick(screen->AdvEdit_tm, Qt::Key_Return);
    ASSERT_EQ(screen->Lines.RecordCount(), 1);
    // Without the right the final save is disabled and the temporary one is already chosen.
    // Rejecting the dialog ends the save here, as the state of the choice is all this case
    // examines.
    ui.onDialog(QStringLiteral("F_Hint"), [](QDialog* d) {
        auto* hint = static_cast<TF_Hint*>(d);
        EXPECT_FALSE(hint->RadioButton2->isEnabled());
        EXPECT_TRUE(hint->RadioButton1->isChecked());
        d->reject();
    });
    QTest::keyClick(screen.get(), Qt::Key_F5);
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, ReturnRights,
                         ::testing::Values(TRightCase{"SalesReturnPriceWithoutSale4", 0, qxSale, 4, true},
                                           TRightCase{"PurchaseReturnPriceWithoutPurchase4", 1, qxPurchase, 4, true},
                                           TRightCase{"ExchangePriceWithoutSale14", 2, qxSale, 14, true},
                                           TRightCase{"SalesReturnTemporaryOnlyWithoutSale11", 0, qxSale, 11, false},
                                           TRightCase{"PurchaseReturnTemporaryOnlyWithoutPurchase10", 1, qxPurchase, 10, false}),
                         [](const ::testing::TestParamInfo<TRightCase>& info) { return std::string(info.param.name); });

} // namespace

namespace {

// Session for the list of temporary documents, with the templates of both kinds of return in place
// because the documents are posted from here through their own screens.
class TempReturns : public backoffice_testing::DocumentScreenSession<TF_Temp_dj> {
public:
    void SetUp() override
    {
        DocumentScreenSession::SetUp();
        CopyTemplates({"thd", "xsthd"});
    }
};

// Returns another writer stored with negative quantities are posted as returns of positive lines.
TEST_F(TempReturns, ReturnsStoredWithTheirSignArePostedFromTheListThroughTheirScreens)
{
    sql("insert into TempSheet (id, zt, SaveZT, P_ID, sl, dj, dzl, Provide_id, Date_Time) values "
        "('ZC3', 3, 0, 'P2', -2, 4.5, 1, 'G01', '2026-12-02 09:00'), ('ZC5', 5, 0, 'P2', -1, 9.9, 1, 'K02', '2026-12-04 09:00')");
    // There is no where clause: both rows get the warehouse, handler, payment method and unit that
    // the insert left out, without which the continued documents could not be posted.
    sql("update TempSheet set W_Name = '主仓库', Personnel_Name = '张三', Settlement = '现金', T_P_Unit = '包'");
    struct Case {
        int zt;
        const char* id;
        const char* screen;
        const char* ledger;
    } cases[] = {{6, "ZC3", "F_P_TH", "select YF_je || ':' || Provide_id from PJ_RK where Dj_zt = 2"},
                 {7, "ZC5", "F_S_XSTH", "select YS_je || ':' || C_id from PJ_CK where Dj_zt = 2"}};
    for (const Case& c : cases) {
        // Names the document in any failure inside the loop, since both kinds run through the same
        // lines.
        SCOPED_TRACE(c.id);
        form->zt = c.zt;
        form->BitBtn1->click();
        ASSERT_TRUE(form->CDS_Ddcx.Locate(QStringLiteral("id"), QString::fromLatin1(c.id)));
        ui.onDialog(QString::fromLatin1(c.screen), [](QDialog* d) {
            auto* document = d->findChild<TDocumentScreen*>();
            ASSERT_NE(document, nullptr);
            // The rows hold -2 and -1, so a quantity above zero shows that the sign was turned on
            // loading. Left negative, it would be turned once more when the return is posted.
            EXPECT_GT(document->Lines.FieldByName("sl").AsFloat(), 0);
            QTest::keyClick(document, Qt::Key_F5);
        });
        answerSaveChoice(ui, "RadioButton2");
        form->SpeedButton16->click();
        ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    }
    // Two packs at 4.5 and one at 9.9 reach the ledgers as -9.0 and -9.9, negative once and with
    // the partner of the stored row.
    EXPECT_EQ(scalar(cases[0].ledger), "-9.0:G01");
    EXPECT_EQ(scalar(cases[1].ledger), "-9.9:K02");
    EXPECT_EQ(scalar("select Part_SL from Stock where P_ID = 'P2'"), "49.0"); // 50 - 2 sent back + 1 taken back
}

using EmptyGrid = backoffice_testing::DocumentScreenSession<TF_P_TH>;

// No warehouse is chosen, so the warehouse message is the proof that the double click took the
// path for adding goods and not the one for changing a line.
TEST_F(EmptyGrid, ADoubleClickOnTheEmptyLineGridAddsGoods)
{
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("请先选择仓库！"));
    // A scrolling view receives its mouse events on the viewport, so the click is sent there and
    // not to the grid itself.
    QTest::mouseDClick(form->DBGridEh1->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
}

} // namespace
