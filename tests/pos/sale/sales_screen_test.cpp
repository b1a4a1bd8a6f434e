// The sales screen as a cashier uses it: scanning or typing codes, the pick list, units, the stock
// check over the whole sale, totals, the warehouse choice and closing the till.
#include "pos/sale_screen_fixture.h"

#include "common/grid/db_grid_eh.h"
#include "common/ui/controls.h"
#include "pos/sale/big_line_label.h"
#include "pos/sale/form1.h"
#include "support/case_names.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using pos_testing::SaleScreenSession;

namespace {

class SalesScreen : public SaleScreenSession {
protected:
    void SetUp() override
    {
        SaleScreenSession::SetUp();
        addProduct({"P001", "婴儿湿巾", "6901234567892", "", "包", "", 12.8, 0, 0});
        addProduct({"P002", "纸尿裤L码", "6901234567908", "6901234567915", "片", "包", 2.5, 120, 50});
        addProduct({"S001", "包装服务", "", "", "次", "", 5, 0, 0, 1});
        addProduct({"P003", "奶瓶刷", "6901234567939", "", "个", "", 9.9, 0, 0});
        addProduct({"P004", "停售奶粉", "6901234567946", "", "罐", "", 199, 0, 0, 0, 1});
        addProduct({"P005", "口水巾", "6901234567953", "", "条", "", 6, 0, 0});
        addStock("P001", "主仓库", 2);
        addStock("P002", "主仓库", 120);
        addStock("P003", "二号仓", 30); // none in the warehouse the till sells from
        addStock("P004", "主仓库", 10);
        addStock("P005", "主仓库", 0);
    }
};

const QString kNotFound = QStringLiteral("要查询的商品不存在，请重新输入！");

// --- lookup -------------------------------------------------------------------------------------------------

struct TLookupCase {
    const char* typed;
    bool partial;
    const char* line; // the product that becomes a line; nullptr: "not found"
};

void PrintTo(const TLookupCase& c, std::ostream* os) { *os << c.typed << (c.partial ? " (partial)" : " (exact)"); }

class SalesLookup : public SalesScreen, public ::testing::WithParamInterface<TLookupCase> {};

TEST_P(SalesLookup, TypedCodeFindsOneProductOrSaysItDoesNotExist)
{
    const TLookupCase& c = GetParam();
    SelectMH = c.partial;
    TScriptedUiHandler ui;
    if (!c.line) ui.expectMessage(QStringLiteral("系统信息"), kNotFound);
    Scan(QString::fromUtf8(c.typed));
    EXPECT_TRUE(ui.done());
    if (c.line) {
        EXPECT_EQ(LineIds(), QStringList{QString(c.line)});
        EXPECT_TRUE(form->AdvEdit1->text().isEmpty());
    } else {
        EXPECT_TRUE(LineIds().isEmpty());
        EXPECT_EQ(form->AdvEdit1->selectedText(), QString::fromUtf8(c.typed)); // selected, ready to be typed over
    }
    EXPECT_FALSE(form->DBGridEh2->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Codes, SalesLookup,
    ::testing::Values(TLookupCase{"6901234567892", false, "P001"}, TLookupCase{"p001", false, "P001"},
                      TLookupCase{"S001", false, "S001"},           // a non-stock item sells from any warehouse
                      TLookupCase{"P003", false, nullptr},          // no stock row in this warehouse
                      TLookupCase{"6901234567946", false, nullptr}, // stopped
                      TLookupCase{"P00", false, nullptr},           // exact match only
                      TLookupCase{"x' or 'a' like 'a", false, nullptr}, TLookupCase{"湿巾", true, "P001"},
                      TLookupCase{"包装", true, "S001"}, TLookupCase{"停售", true, nullptr},
                      TLookupCase{"%' or 'a' like '%", true, nullptr}), testing_support::PrintedName());

TEST_F(SalesScreen, PartialMatchOfSeveralProductsOpensThePickList)
{
    SelectMH = true;
    TScriptedUiHandler ui;
    Scan(QStringLiteral("69012345679"));
    ASSERT_TRUE(form->DBGridEh2->isVisible());
    EXPECT_EQ(form->CDS_Temp.RecordCount(), 2); // P002 and P005: P003 has no stock here, P004 is stopped
    EXPECT_TRUE(LineIds().isEmpty());
    // Esc hides the pick list and leaves the till open.
    QTest::keyClick(form->DBGridEh2, Qt::Key_Escape);
    EXPECT_FALSE(form->DBGridEh2->isVisible());
    EXPECT_TRUE(form->isVisible());

    Scan(QStringLiteral("6901234567"));
    ASSERT_TRUE(form->DBGridEh2->isVisible());
    // Down the list to P001.
    for (int row = 0; row < form->CDS_Pick.RecordCount() && form->CDS_Pick.FieldByName(QStringLiteral("P_ID")).AsString() != QStringLiteral("P001");
         ++row)
        QTest::keyClick(form->DBGridEh2, Qt::Key_Down);
    ASSERT_EQ(form->CDS_Pick.FieldByName(QStringLiteral("P_ID")).AsString(), QStringLiteral("P001"));
    QTest::keyClick(form->DBGridEh2, Qt::Key_Return);
    EXPECT_EQ(LineIds(), QStringList{QStringLiteral("P001")});
    EXPECT_FALSE(form->DBGridEh2->isVisible());
    EXPECT_TRUE(ui.done());
}

TEST_F(SalesScreen, NoWarehouseChosenAsksForOne)
{
    form->AdvComboBox_ck->setCurrentIndex(-1);
    TScriptedUiHandler ui;
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("请先选择仓库！"));
    Scan(QStringLiteral("P001"));
    EXPECT_TRUE(ui.done());
    EXPECT_TRUE(LineIds().isEmpty());
}

TEST_F(SalesScreen, CommandCharactersAreNotTypedIntoTheProductBox)
{
    TypeText(form->AdvEdit1, QStringLiteral("P+0-0=1/*[]\\"));
    EXPECT_EQ(form->AdvEdit1->text(), QStringLiteral("P001"));
}

// --- line entry, units, stock ----------------------------------------------------------------------------

TEST_F(SalesScreen, AScanAddsALineOfOneAtTheRetailPrice)
{
    TScriptedUiHandler ui;
    Scan(QStringLiteral("6901234567892"));
    Scan(QStringLiteral("S001"));
    ASSERT_EQ(LineIds(), (QStringList{QStringLiteral("P001"), QStringLiteral("S001")}));
    EXPECT_EQ(LineField(1, "T_P_Unit"), QStringLiteral("包"));
    EXPECT_EQ(LineField(1, "T_P_Tm"), QStringLiteral("6901234567892"));
    EXPECT_EQ(LineField(1, "dj"), QStringLiteral("12.8"));
    EXPECT_EQ(LineField(1, "DZL"), QStringLiteral("1"));
    EXPECT_EQ(LineField(1, "zhj"), QStringLiteral("12.8"));
    EXPECT_EQ(LineField(1, "zje"), QStringLiteral("12.8"));
    EXPECT_EQ(LineField(1, "sl"), QStringLiteral("1"));
    EXPECT_EQ(LineField(1, "bz"), QStringLiteral("销售"));
    EXPECT_EQ(LineField(1, "Part_SL"), QStringLiteral("2"));
    EXPECT_EQ(LineField(1, "kc_sp"), QStringLiteral("0"));
    EXPECT_EQ(LineField(2, "kc_sp"), QStringLiteral("1"));
    EXPECT_EQ(LineField(2, "Part_SL"), QStringLiteral("0"));
    EXPECT_EQ(form->Edit_Zsl->text(), QStringLiteral("2"));
    EXPECT_EQ(form->Edit_Zje->text(), QStringLiteral("17.80"));
    EXPECT_FALSE(form->AdvComboBox_ck->isEnabled()); // the warehouse stays while the sale has lines
    EXPECT_TRUE(form->Panel_Big->isVisible());
    EXPECT_EQ(form->Label_Big->text(), QStringLiteral("品名：包装服务 售价：5.00 总金额：5.00"));
    // Under the new line once the grid has laid it out: the rows start under the titles, inside the
    // grid's frame.
    QCoreApplication::processEvents();
    EXPECT_EQ(form->Panel_Big->y(), form->DBGridEh1->viewport()->geometry().top() + 2 * form->DBGridEh1->RowHeight() + 5);
    // A part quantity (weighed goods) shows in the total as it is.
    form->CDS_Ls.First();
    form->CDS_Ls.Edit();
    form->CDS_Ls.FieldByName(QStringLiteral("sl")).SetAsFloat(1.25);
    form->CDS_Ls.Post();
    EXPECT_EQ(form->Edit_Zsl->text(), QStringLiteral("2.25"));

    form->Temp_id = QStringLiteral("T001");
    form->NextSheet();
    EXPECT_TRUE(LineIds().isEmpty());
    EXPECT_TRUE(form->AdvComboBox_ck->isEnabled());
    EXPECT_TRUE(form->Temp_id.isEmpty());
    EXPECT_EQ(form->Edit_Zje->text(), QStringLiteral("0.00"));
    EXPECT_FALSE(form->Panel_Big->isVisible());
    EXPECT_TRUE(ui.done());
}

// The panel's text follows the current line and every change of it at once; its place and the grid's
// current row follow at the grid's layout.
TEST_F(SalesScreen, TheBigTextPanelFollowsTheCurrentLineAndItsChanges)
{
    TScriptedUiHandler ui;
    Scan(QStringLiteral("P001"));
    Scan(QStringLiteral("S001"));
    EXPECT_EQ(form->Label_Big->text(), QStringLiteral("品名：包装服务 售价：5.00 总金额：5.00"));
    form->CDS_Ls.Edit();
    form->CDS_Ls.FieldByName(QStringLiteral("sl")).SetAsFloat(3);
    form->CDS_Ls.FieldByName(QStringLiteral("zje")).SetAsMoney(engine::Money::fromUnits(15));
    form->CDS_Ls.Post();
    EXPECT_EQ(form->Label_Big->text(), QStringLiteral("品名：包装服务 售价：5.00 总金额：15.00"));
    form->PreviousLine();
    EXPECT_EQ(form->Label_Big->text(), QStringLiteral("品名：婴儿湿巾 售价：12.80 总金额：12.80"));
    QCoreApplication::processEvents();
    EXPECT_EQ(form->DBGridEh1->currentIndex().row(), 0);
    EXPECT_EQ(form->Panel_Big->y(), form->DBGridEh1->viewport()->geometry().top() + form->DBGridEh1->RowHeight() + 5);
    form->NextLine();
    form->CDS_Ls.Edit();
    form->CDS_Ls.FieldByName(QStringLiteral("p_name")).SetAsString(QStringLiteral("包装服务（礼盒）"));
    form->CDS_Ls.Post();
    EXPECT_EQ(form->Label_Big->text(), QStringLiteral("品名：包装服务（礼盒） 售价：5.00 总金额：15.00"));
    QCoreApplication::processEvents();
    EXPECT_EQ(form->DBGridEh1->currentIndex().row(), 1);
    EXPECT_TRUE(ui.done());
}

TEST(BigLineLabel, ALongNameIsShortenedWhereTheLineDoesNotFitAndThePricesShowWhole)
{
    TBigLineLabel label;
    QFont font = label.font();
    font.setPointSize(16);
    font.setBold(true);
    label.setFont(font);
    const QString name = QStringLiteral("婴儿纸尿裤（超薄透气）L码 加大加厚夜用型 男女通用");
    const QString prices = QStringLiteral(" 售价：128.80 总金额：128.80");
    const QFontMetrics metrics(font);
    const int whole = metrics.horizontalAdvance(QStringLiteral("品名：") + name + prices);
    for (const int room : {whole + 200, whole, whole - 1, whole / 2, metrics.horizontalAdvance(prices)}) {
        SCOPED_TRACE(room);
        label.SetLine(QStringLiteral("品名："), name, prices, room);
        const QString text = label.text();
        if (room >= whole) {
            EXPECT_EQ(text, QStringLiteral("品名：") + name + prices);
            continue;
        }
        EXPECT_TRUE(text.startsWith(QStringLiteral("品名：")));
        EXPECT_TRUE(text.endsWith(prices));
        EXPECT_LT(text.size(), (QStringLiteral("品名：") + name + prices).size());
        if (room >= metrics.horizontalAdvance(QStringLiteral("品名：…") + prices)) {
            EXPECT_LE(metrics.horizontalAdvance(text), room);
        }
    }
    label.SetRoom(whole);
    EXPECT_EQ(label.text(), QStringLiteral("品名：") + name + prices);
}

TEST_F(SalesScreen, SpecialPriceAndGiftLinesAreDrawnInRed)
{
    TScriptedUiHandler ui;
    for (int i = 0; i < 3; ++i) Scan(QStringLiteral("S001"));
    form->CDS_Ls.SetRecNo(2);
    form->CDS_Ls.Edit();
    form->CDS_Ls.FieldByName(QStringLiteral("sptj")).SetAsBoolean(true);
    form->CDS_Ls.Post();
    form->CDS_Ls.SetRecNo(3);
    form->CDS_Ls.Edit();
    form->CDS_Ls.FieldByName(QStringLiteral("bz")).SetAsString(QStringLiteral("赠送"));
    form->CDS_Ls.Post();
    EXPECT_FALSE(form->LineDrawnInRed(0));
    EXPECT_TRUE(form->LineDrawnInRed(1));
    EXPECT_TRUE(form->LineDrawnInRed(2));
    EXPECT_FALSE(form->LineDrawnInRed(3));
    EXPECT_FALSE(form->DBGridEh1->ColumnVisible(form->DBGridEh1->ColumnOfField(QStringLiteral("sptj"))));
    EXPECT_TRUE(ui.done());
}

TEST_F(SalesScreen, AuxiliaryBarcodeSellsTheAuxiliaryUnitAndTheMainBarcodeAsks)
{
    TScriptedUiHandler ui;
    Scan(QStringLiteral("6901234567915"));
    ASSERT_EQ(LineIds().size(), 1);
    EXPECT_EQ(LineField(1, "T_P_Unit"), QStringLiteral("包"));
    EXPECT_EQ(LineField(1, "P_Unit"), QStringLiteral("片"));
    EXPECT_EQ(LineField(1, "dj"), QStringLiteral("120"));

    ui.onDialog("F_Select_Unit", [](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("选择单位"));
        QTest::keyClick(d->focusWidget(), Qt::Key_Down);
        QTest::keyClick(d->focusWidget(), Qt::Key_Return);
    });
    Scan(QStringLiteral("6901234567908"));
    ui.onDialog("F_Select_Unit", [](QDialog* d) { QTest::keyClick(d->focusWidget(), Qt::Key_F5); }); // first row: main unit
    Scan(QStringLiteral("P002"));
    ui.onDialog("F_Select_Unit", [](QDialog* d) { QTest::keyClick(d->focusWidget(), Qt::Key_Escape); });
    Scan(QStringLiteral("P002"));
    EXPECT_TRUE(ui.done());
    ASSERT_EQ(LineIds().size(), 3); // the cancelled choice added nothing
    EXPECT_EQ(LineField(2, "T_P_Unit"), QStringLiteral("包"));
    EXPECT_EQ(LineField(2, "T_P_Tm"), QStringLiteral("6901234567915"));
    EXPECT_EQ(LineField(3, "T_P_Unit"), QStringLiteral("片"));
    EXPECT_EQ(LineField(3, "dj"), QStringLiteral("2.5"));
    EXPECT_EQ(form->Edit_Zje->text(), QStringLiteral("242.50"));
}

// A barcode scanned while "选择单位" is open is not typed into it and its Enter confirms nothing: the
// chooser is answered with its own keys, and the scanned product follows as the next line. A code
// whose Enter did not come waits in the product box.
TEST_F(SalesScreen, AScanIntoTheUnitChooserIsTheNextScanOnceTheChooserIsAnswered)
{
    TScriptedUiHandler ui;
    ui.onDialog("F_Select_Unit", [](QDialog* d) {
        TypeText(d->focusWidget(), QStringLiteral("6901234567892")); // the scanner's burst, with its Enter
        QTest::keyClick(d->focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(d->isVisible()); // the scan's Enter chose nothing
        QTest::keyClick(d->focusWidget(), Qt::Key_Down);
        QTest::keyClick(d->focusWidget(), Qt::Key_Return); // the cashier takes the auxiliary unit
    });
    Scan(QStringLiteral("6901234567908"));
    EXPECT_TRUE(WaitUntil([this] { return LineIds().size() == 2; }));
    EXPECT_EQ(LineIds(), (QStringList{QStringLiteral("P002"), QStringLiteral("P001")}));
    EXPECT_EQ(LineField(1, "T_P_Unit"), QStringLiteral("包"));
    EXPECT_TRUE(form->AdvEdit1->text().isEmpty());

    ui.onDialog("F_Select_Unit", [](QDialog* d) {
        TypeText(d->focusWidget(), QStringLiteral("69012")); // cut off before its Enter
        QTest::keyClick(d->focusWidget(), Qt::Key_Escape);
    });
    Scan(QStringLiteral("6901234567908"));
    EXPECT_TRUE(WaitUntil([this] { return form->AdvEdit1->text() == QStringLiteral("69012"); }));
    EXPECT_EQ(LineIds().size(), 2);
    EXPECT_TRUE(ui.done());
}

// Codes that come faster than the screen turns, as in a scanner's burst: each scan's code is gone from
// the box before the next code's keys land in it, an Enter on its own in between adds nothing, and the
// box is empty once the screen has turned.
TEST_F(SalesScreen, ABurstOfScansGivesOneLineForEachCode)
{
    for (const char* code : {"6901234567892", "", "S001", "6901234567892"}) {
        TypeText(form->AdvEdit1, QString::fromLatin1(code));
        QTest::keyClick(form->AdvEdit1, Qt::Key_Return);
    }
    EXPECT_EQ(LineIds(), (QStringList{QStringLiteral("P001"), QStringLiteral("S001"), QStringLiteral("P001")}));
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->AdvEdit1->text().isEmpty());
}

// A scan taken from a chooser after its line is the next scan even when it is the same code as the
// scan that opened the chooser: the box is not emptied under it.
TEST_F(SalesScreen, TheSameCodeScannedIntoTheUnitChooserIsAnotherLine)
{
    TScriptedUiHandler ui;
    for (int chooser = 0; chooser < 2; ++chooser)
        ui.onDialog("F_Select_Unit", [chooser](QDialog* d) {
            if (chooser == 0) { // the same product scanned again while the chooser is open
                TypeText(d->focusWidget(), QStringLiteral("6901234567908"));
                QTest::keyClick(d->focusWidget(), Qt::Key_Return);
            }
            QTest::keyClick(d->focusWidget(), Qt::Key_Return); // the main unit
        });
    Scan(QStringLiteral("6901234567908"));
    EXPECT_TRUE(WaitUntil([this] { return LineIds().size() == 2; }));
    EXPECT_EQ(LineIds(), (QStringList{QStringLiteral("P002"), QStringLiteral("P002")}));
    EXPECT_TRUE(ui.done());
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->AdvEdit1->text().isEmpty());
}

// F1 shows and hides the key list, and the next start of the sales screen shows it as it was left.
TEST_F(SalesScreen, TheKeyListKeepsItsStateForTheNextStart)
{
    ASSERT_TRUE(form->Panel_Keys->isVisible());
    for (const bool shown : {false, true}) {
        QTest::keyClick(form->AdvEdit1, Qt::Key_F1);
        EXPECT_EQ(form->Panel_Keys->isVisible(), shown);
        TForm1 next;
        EXPECT_EQ(next.Panel_Keys->isVisibleTo(&next), shown);
    }
}

TEST_F(SalesScreen, TheSaleAsAWholeMayNotSellMoreThanTheStock)
{
    TScriptedUiHandler ui;
    Scan(QStringLiteral("P001"));
    Scan(QStringLiteral("P001"));
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("[婴儿湿巾]销售数量大于库存数量，不能销售！"));
    Scan(QStringLiteral("P001")); // a third of two in stock
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("[口水巾]销售数量大于库存数量，不能销售！"));
    Scan(QStringLiteral("P005")); // none in stock
    // 120 pieces: two packs of 50, then a third pack is too many while single pieces still fit.
    Scan(QStringLiteral("6901234567915"));
    Scan(QStringLiteral("6901234567915"));
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("[纸尿裤L码]销售数量大于库存数量，不能销售！"));
    Scan(QStringLiteral("6901234567915"));
    for (int i = 0; i < 20; ++i) {
        ui.onDialog("F_Select_Unit", [](QDialog* d) { QTest::keyClick(d->focusWidget(), Qt::Key_Return); });
        Scan(QStringLiteral("6901234567908"));
    }
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("[纸尿裤L码]销售数量大于库存数量，不能销售！"));
    Scan(QStringLiteral("6901234567908")); // refused before the unit is asked
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(LineIds().count(QStringLiteral("P001")), 2);
    EXPECT_EQ(LineIds().count(QStringLiteral("P002")), 22);
    EXPECT_EQ(LineIds().count(QStringLiteral("P005")), 0);
}

TEST_F(SalesScreen, SellingWithoutStockIsAllowedWhenTheParameterSaysSo)
{
    Fkc = true;
    TScriptedUiHandler ui;
    for (int i = 0; i < 3; ++i) Scan(QStringLiteral("P005"));
    EXPECT_EQ(LineIds().count(QStringLiteral("P005")), 3);
    EXPECT_TRUE(ui.done());
}

TEST_F(SalesScreen, OfflineTheSameScanFindsTheSameProductInTheLocalFile)
{
    copyToLocal({"PartBasic", "Stock", "Part_Money", "Member_dzl", "cxfa", "cxfamx"}); // as the download leaves the file
    serverSql("delete from Stock"); // proves the lookup ran on the local copy
    SetNetMode(kNetOffline);
    TScriptedUiHandler ui;
    Scan(QStringLiteral("6901234567892"));
    Scan(QStringLiteral("6901234567915"));
    EXPECT_EQ(LineIds(), (QStringList{QStringLiteral("P001"), QStringLiteral("P002")}));
    EXPECT_EQ(form->Edit_Zje->text(), QStringLiteral("132.80"));
    EXPECT_DOUBLE_EQ(form->Get_Kcsl(QStringLiteral("P002"), QStringLiteral("主仓库")), 120);
    EXPECT_TRUE(ui.done());
}

// --- warehouse choice --------------------------------------------------------------------------------------

TEST_F(SalesScreen, EnteringTheWarehouseChoiceNeedsItsRight)
{
    Posqx = QStringLiteral("111011111");
    TScriptedUiHandler ui;
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("您没有权限操作该功能！"));
    form->AdvComboBox_ck->setFocus();
    QApplication::sendEvent(form->AdvComboBox_ck, new QFocusEvent(QEvent::FocusIn));
    QTest::qWait(20);
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(form->focusWidget(), form->AdvEdit1);

    Posqx = QStringLiteral("111");  // a position past the end is allowed
    TScriptedUiHandler allowed;
    QApplication::sendEvent(form->AdvComboBox_ck, new QFocusEvent(QEvent::FocusIn));
    QTest::keyClick(form->AdvComboBox_ck, Qt::Key_Down);
    EXPECT_EQ(TIniFile(ProgramFile(QStringLiteral("SysSetup.ini"))).ReadInteger("Form1", "AdvComboBox_ck", -1),
              form->AdvComboBox_ck->currentIndex());
    EXPECT_TRUE(allowed.done());
}

// --- closing ------------------------------------------------------------------------------------------------

TEST_F(SalesScreen, ClosingAsksFirstAndNoKeepsTheTillOpen)
{
    TScriptedUiHandler ui;
    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("是否要退出POS销售?"))
        .withDefault(QMessageBox::No)
        .answer(QMessageBox::No);
    QTest::keyClick(form->AdvEdit1, Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("是否要退出POS销售?")).answer(QMessageBox::Yes);
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(ui.done());
    EXPECT_FALSE(QFileInfo::exists(TLocalDatabase::FilePath())); // SoftVer 0: the local file is never touched
}

struct TCloseCase {
    int pendingSales;
    bool fileUnreadable;
};

void PrintTo(const TCloseCase& c, std::ostream* os)
{
    *os << c.pendingSales << " pending sales" << (c.fileUnreadable ? ", local file unreadable" : "");
}

class SalesClosing : public SalesScreen, public ::testing::WithParamInterface<TCloseCase> {};

TEST_P(SalesClosing, WithOfflineSellingThePendingSalesAreOfferedForUploadAndNeverLost)
{
    const TCloseCase& c = GetParam();
    writeSettings(2);
    QString message;
    if (c.fileUnreadable) {
        QDir().mkpath(ProgramFile(QStringLiteral("data")));
        QFile f(TLocalDatabase::FilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(2048, 'z'));
    } else {
        ASSERT_TRUE(dm->Local.Conn_ClientADO(message));
        for (int i = 0; i < c.pendingSales; ++i)
            dm->Local.Execute(QStringLiteral("insert into PJ_CK (id, POSXS_ZT) values ('LS%1', 0)").arg(i));
        dm->Local.Execute(QStringLiteral("insert into PJ_CK (id, POSXS_ZT) values ('LSX', 1)"));
        dm->Local.Close();
    }
    int uploads = 0;
    form->UploadLocalSales = [&] { ++uploads; };
    TScriptedUiHandler ui;
    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("是否要退出POS销售?")).answer(QMessageBox::Yes);
    if (c.fileUnreadable) ui.expectMessageContaining(QStringLiteral("系统信息"), QStringLiteral("不会丢失"));
    if (c.pendingSales > 0)
        ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("本地数据库中有数据需要上传，现在需要上传吗?"))
            .withDefault(QMessageBox::No)
            .answer(QMessageBox::Yes);
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(uploads, c.pendingSales > 0 ? 1 : 0);
    if (c.fileUnreadable) {
        QFile f(TLocalDatabase::FilePath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray(2048, 'z'));
    } else {
        EXPECT_EQ(dm->Local.Db().scalar("select count(*) from PJ_CK where POSXS_ZT=0"), std::to_string(c.pendingSales));
    }
}

INSTANTIATE_TEST_SUITE_P(Pending, SalesClosing,
                         ::testing::Values(TCloseCase{0, false}, TCloseCase{2, false}, TCloseCase{0, true}), testing_support::PrintedName());

} // namespace

// --- the price rule on line entry -------------------------------------------------------------------------

TEST_F(SalesScreen, AScannedLineTakesThePriceRulesPriceOnlineAndOfflineAlike)
{
    serverSql("insert into Part_Money (P_ID, dzl, sptj, tjje, hytjje, rq_zt, zsz_zt) values ('P001', 1, 1, 10, 9, 0, 0), "
              "('P002', 0.8, 0, 0, 0, 0, 0)");
    copyToLocal({"PartBasic", "Stock", "Part_Money", "Member_dzl", "cxfa", "cxfamx"});
    struct Case {
        const char* what;
        bool member;
        const char* code;
        double dj, zhj, rate;
        bool special;
    };
    const Case cases[] = {
        {"special price, walk-in", false, "6901234567892", 10, 10, 1, true},
        {"member special price", true, "6901234567892", 9, 9, 1, true},
        {"retail discount on the main unit", false, "6901234567908", 2.5, 2, 0.8, false},
        {"lower of member and product rate", true, "6901234567908", 2.25, 1.8, 0.8, false},
        {"auxiliary unit at its retail price", false, "6901234567915", 120, 96, 0.8, false},
        {"auxiliary unit at its member price", true, "6901234567915", 108, 86.4, 0.8, false},
    };
    for (const int mode : {kNetOnline, kNetOffline}) {
        SetNetMode(mode);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (mode == kNetOffline ? " (offline)" : " (online)"));
            form->NextSheet();
            if (c.member) {
                form->hyid = QStringLiteral("M001");
                form->hymc = QStringLiteral("张三");
                form->hylx = QStringLiteral("金卡");
                form->hyzk = 0.9;
            }
            TScriptedUiHandler ui;
            if (QString::fromLatin1(c.code) == QStringLiteral("6901234567908")) // its main unit, chosen in the unit dialog
                ui.onDialog("F_Select_Unit", [](QDialog* d) { QTest::keyClick(d->focusWidget(), Qt::Key_F5); });
            Scan(QString::fromLatin1(c.code));
            EXPECT_TRUE(ui.done());
            ASSERT_EQ(form->CDS_Ls.RecordCount(), 1);
            form->CDS_Ls.First();
            auto money = [this](const char* field) { return form->CDS_Ls.FieldByName(QString::fromLatin1(field)).AsMoney(); };
            EXPECT_EQ(money("dj"), engine::Money::fromDouble(c.dj)) << money("dj").toString(4);
            EXPECT_EQ(money("zhj"), engine::Money::fromDouble(c.zhj)) << money("zhj").toString(4);
            EXPECT_EQ(money("zje"), engine::Money::fromDouble(c.zhj));
            EXPECT_DOUBLE_EQ(form->CDS_Ls.FieldByName(QStringLiteral("DZL")).AsFloat(), c.rate);
            EXPECT_EQ(form->CDS_Ls.FieldByName(QStringLiteral("sptj")).AsBoolean(), c.special);
            EXPECT_EQ(form->LineDrawnInRed(0), c.special);
        }
    }
}

TEST_F(SalesScreen, ALineWhosePriceCannotBeHadIsRefusedNotEnteredAtZero)
{
    for (const int mode : {kNetOnline, kNetOffline}) {
        SCOPED_TRACE(mode == kNetOffline ? "offline" : "online");
        // Online the server cannot read its price tables; offline the file never got them.
        if (mode == kNetOnline) serverSql("drop table Part_Money");
        else copyToLocal({"PartBasic", "Stock"});
        SetNetMode(mode);
        TScriptedUiHandler ui;
        ui.expectMessageContaining(QString(), QStringLiteral("查询出错："));
        Scan(QStringLiteral("6901234567892"));
        EXPECT_TRUE(ui.done());
        EXPECT_TRUE(LineIds().isEmpty());
        EXPECT_EQ(form->AdvEdit1->selectedText(), QStringLiteral("6901234567892")); // ready to scan again
    }
}

TEST_F(SalesScreen, SettingAndClearingTheMemberRepricesTheLines)
{
    serverSql("insert into Part_Money (P_ID, dzl, sptj, tjje, hytjje, rq_zt, zsz_zt) values ('P002', 0.8, 0, 0, 0, 0, 0)");
    TScriptedUiHandler ui;
    Scan(QStringLiteral("6901234567892"));  // P001, 12.80
    Scan(QStringLiteral("6901234567915"));  // P002 by the pack, 120 x 0.8
    // A gift line and the member's counted-service use, as the promotions and the member routines add them.
    for (const auto& [status, use] : {std::pair{"赠送", 0}, std::pair{"销售", 7}}) {
        form->CDS_Ls.Append();
        form->CDS_Ls.FieldByName(QStringLiteral("P_id")).SetAsString(QStringLiteral("P005"));
        form->CDS_Ls.FieldByName(QStringLiteral("T_P_Unit")).SetAsString(QStringLiteral("条"));
        form->CDS_Ls.FieldByName(QStringLiteral("P_Unit")).SetAsString(QStringLiteral("条"));
        form->CDS_Ls.FieldByName(QStringLiteral("P_RetailPrice")).SetAsMoney(engine::Money::fromDouble(6));
        form->CDS_Ls.FieldByName(QStringLiteral("dj")).SetAsMoney(engine::Money::fromDouble(use ? 0 : 6));
        form->CDS_Ls.FieldByName(QStringLiteral("sl")).SetAsFloat(1);
        form->CDS_Ls.FieldByName(QStringLiteral("bz")).SetAsString(QString::fromUtf8(status));
        form->CDS_Ls.FieldByName(QStringLiteral("Jcxf")).SetAsInteger(use);
        form->CDS_Ls.Post();
    }
    form->CDS_Ls.SetRecNo(2);
    auto zje = [this](int row) {
        form->CDS_Ls.SetRecNo(row);
        return form->CDS_Ls.FieldByName(QStringLiteral("zje")).AsMoney().toDouble();
    };

    form->hyid = QStringLiteral("M001");
    form->hylx = QStringLiteral("金卡");
    form->hyzk = 0.9;
    form->CDS_Ls.SetRecNo(2);
    ASSERT_TRUE(form->RepriceLines());
    EXPECT_EQ(form->CDS_Ls.RecNo(), 2); // the current line stays current
    EXPECT_DOUBLE_EQ(zje(1), 10.37);    // member price 11.52 x 0.9, to the cent
    EXPECT_DOUBLE_EQ(zje(2), 86.4);     // the pack's member price 108 x the lower rate 0.8
    EXPECT_DOUBLE_EQ(zje(3), 0);        // the gift keeps its 0
    EXPECT_DOUBLE_EQ(zje(4), 0);        // the counted-service use stays free

    form->ClearMember();
    EXPECT_TRUE(form->hyid.isEmpty());
    ASSERT_EQ(LineIds(), (QStringList{QStringLiteral("P001"), QStringLiteral("P002"), QStringLiteral("P005")})); // the use is gone
    EXPECT_DOUBLE_EQ(zje(1), 12.8);
    EXPECT_DOUBLE_EQ(zje(2), 96);
    EXPECT_DOUBLE_EQ(zje(3), 0);
    EXPECT_EQ(form->Edit_Zje->text(), QStringLiteral("108.80"));

    // When one price cannot be had, no line changes.
    form->hyid = QStringLiteral("M001");
    serverSql("drop table Part_Money");
    ui.expectMessageContaining(QString(), QStringLiteral("查询出错："));
    EXPECT_FALSE(form->RepriceLines());
    EXPECT_TRUE(ui.done());
    EXPECT_DOUBLE_EQ(zje(1), 12.8);
    EXPECT_DOUBLE_EQ(zje(2), 96);
}
