// The line commands of the sales screen: the plain line arithmetic as tables, then the screen driven by
// its keys as a cashier presses them in each control, with the rights each command checks.
#include "pos/sale_screen_fixture.h"

#include "common/data/client_data_set.h"
#include "common/grid/db_grid_eh.h"
#include "common/ui/controls.h"
#include "pos/lines/line_commands.h"
#include "pos/checkout/till_sale_save.h"
#include "pos/lines/line_dialogs.h"
#include "pos/member/member_box.h"
#include "pos/sale/sale_lines.h"
#include "pos/start/till_login.h"
#include "support/case_names.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using pos_testing::SaleScreenSession;

namespace {

// --- the line arithmetic, without a window ---------------------------------------------------------------

// One line: dj 10, the rate, quantity, status and remark as given; zhj and zje following.
void OneLine(TClientDataSet& lines, double rate, double quantity, const QString& status, const QString& remark = QString(), int jcxf = 0)
{
    // Leaves the new record posted and current, so a test can call a line function straight after
    // this helper. The quantity is stored with the sign given here, so a return has to be passed a
    // negative one.
    lines.Append();
    lines.FieldByName(QStringLiteral("P_id")).SetAsString(QStringLiteral("P%1").arg(lines.RecordCount() + 1));
    lines.FieldByName(QStringLiteral("dj")).SetAsMoney(engine::Money::fromDouble(10));
    lines.FieldByName(QStringLiteral("DZL")).SetAsFloat(rate);
    // The derived fields come from the same functions the program uses, so the line starts
    // consistent. Rate 0.9 and quantity 2 give zhj 10 × 0.9 = 9 and zje 9 × 2 = 18.
    const engine::Money zhj = SalePrice(engine::Money::fromDouble(10), rate);
    lines.FieldByName(QStringLiteral("zhj")).SetAsMoney(zhj);
    lines.FieldByName(QStringLiteral("sl")).SetAsFloat(quantity);
    lines.FieldByName(QStringLiteral("zje")).SetAsMoney(LineAmount(zhj, quantity));
    lines.FieldByName(QStringLiteral("bz")).SetAsString(status);
    lines.FieldByName(QStringLiteral("spbz")).SetAsString(remark);
    // A non-zero value together with the remark marks a counted-service use. The discount modes
    // test relies on it to have a line at rate 1 that a discount for all lines must pass over.
    lines.FieldByName(QStringLiteral("Jcxf")).SetAsInteger(jcxf);
    lines.Post();
}

// Reads the current record as text, so the caller must stand on the right line first. Comparing
// text also checks how a number is written: "-18" and "28.5", with no trailing zeros.
QString Field(const TClientDataSet& lines, const char* name) { return lines.FieldByName(QString::fromLatin1(name)).AsString(); }

// One row of the mode table: what, from, rate and quantity describe the line before the change,
// status to spbz the line after it. The ruled rate matters just to the rows that start as a gift;
// "sale to return" passes 1 and still expects the old 0.9.
struct TModeCase {
    const char* what;
    const char* from;   // status before
    double rate, quantity;
    TSaleMode to;
    double ruledRate;   // what the price rule gives a line leaving "赠送"
    const char* status, *dzl, *sl, *zje, *spbz;
};

class SaleModeChange : public ::testing::TestWithParam<TModeCase> {};

TEST_P(SaleModeChange, SetsTheSignsAndPricesALineThatLeavesGiftAgain)
{
    const TModeCase& c = GetParam();
    TClientDataSet lines;
    CreateLineTable(lines);
    const QString from = QString::fromUtf8(c.from);
    // A gift starts with the hand gift remark, so the empty spbz expected afterwards shows that
    // leaving the gift mode removes the remark instead of finding it empty from the start.
    OneLine(lines, c.rate, c.quantity, from, from == QStringLiteral("赠送") ? HandGiftRemark() : QString());
    SetLineSaleMode(lines, c.to, c.ruledRate);
    EXPECT_EQ(Field(lines, "bz"), QString::fromUtf8(c.status));
    EXPECT_EQ(Field(lines, "DZL"), QString::fromUtf8(c.dzl));
    EXPECT_EQ(Field(lines, "sl"), QString::fromUtf8(c.sl));
    EXPECT_EQ(Field(lines, "zje"), QString::fromUtf8(c.zje));
    EXPECT_EQ(Field(lines, "spbz"), QString::fromUtf8(c.spbz));
    EXPECT_EQ(Field(lines, "dj"), QStringLiteral("10")); // the price before the discount stays in every mode
}

// Amounts follow from dj 10. Sale to return keeps 0.9 and turns the quantity: 9 × -2 = -18. A gift
// has rate 0, so going back to a sale needs the ruled rate: 0.95 gives 9.5 × 3 = 28.5. Gift to
// return takes both steps, a new rate of 1 and a turned quantity: 10 × -3 = -30.
INSTANTIATE_TEST_SUITE_P(
    Modes, SaleModeChange,
    ::testing::Values(TModeCase{"sale to return", "销售", 0.9, 2, TSaleMode::Return, 1, "退货", "0.9", "-2", "-18", ""},
                      TModeCase{"return to sale", "退货", 0.9, -2, TSaleMode::Sale, 1, "销售", "0.9", "2", "18", ""},
                      TModeCase{"sale to gift", "销售", 0.9, 2, TSaleMode::Gift, 1, "赠送", "0", "2", "0", "手工赠送"},
                      TModeCase{"gift back to sale is priced again", "赠送", 0, 3, TSaleMode::Sale, 0.95, "销售", "0.95", "3", "28.5", ""},
                      TModeCase{"gift to return is priced again", "赠送", 0, 3, TSaleMode::Return, 1, "退货", "1", "-3", "-30", ""}),
    testing_support::NamedBy<&TModeCase::what>());

// typed is the number as the cashier enters it, sl the quantity the line must then hold. The two
// differ in sign where the typed sign does not fit the status.
struct TQuantityCase {
    const char* what;
    const char* status;
    double typed;
    const char* sl;
    const char* zje;
};

class QuantityChange : public ::testing::TestWithParam<TQuantityCase> {};

TEST_P(QuantityChange, TakesItsSignFromTheLinesStatus)
{
    const TQuantityCase& c = GetParam();
    TClientDataSet lines;
    CreateLineTable(lines);
    const QString status = QString::fromUtf8(c.status);
    // The starting quantity already has the sign its status calls for. Rate 0.5 makes the selling
    // price 5, so every expected amount in the table is five times the expected quantity.
    OneLine(lines, 0.5, status == QStringLiteral("退货") ? -1 : 1, status);
    // The function returns the text of a refusal, so an empty optional means the quantity was
    // taken.
    EXPECT_FALSE(SetLineQuantity(lines, c.typed).has_value());
    EXPECT_EQ(Field(lines, "bz"), status);
    EXPECT_EQ(Field(lines, "sl"), QString::fromUtf8(c.sl));
    EXPECT_EQ(Field(lines, "zje"), QString::fromUtf8(c.zje));
}

// Only the size of the typed number counts: -3 on a sale is stored as 3 and gives 15, while 2.5 on
// a return is stored as -2.5 and gives -12.5. A typed minus therefore cannot turn a sale into a
// return; that takes a change of sale mode.
INSTANTIATE_TEST_SUITE_P(Signs, QuantityChange,
                         ::testing::Values(TQuantityCase{"positive on a sale", "销售", 3, "3", "15"},
                                           TQuantityCase{"negative on a sale stays a sale", "销售", -3, "3", "15"},
                                           TQuantityCase{"positive on a return stays a return", "退货", 2.5, "-2.5", "-12.5"},
                                           TQuantityCase{"negative on a return", "退货", -2, "-2", "-10"}),
                         testing_support::NamedBy<&TQuantityCase::what>());

TEST(QuantityChange, ZeroIsRefusedAndLeavesTheLine)
{
    TClientDataSet lines;
    CreateLineTable(lines);
    OneLine(lines, 1, 2, QStringLiteral("销售"));
    // value_or turns a missing refusal into an empty text, so the check fails with a readable
    // difference instead of reading an empty optional.
    EXPECT_EQ(SetLineQuantity(lines, 0).value_or(QString()), QStringLiteral("数量不能为0，请重新输入！"));
    EXPECT_EQ(Field(lines, "sl"), QStringLiteral("2"));
}

// A typed price is the final one: the old rate of 0.8 must go back to 1, or the customer would pay
// 10 instead of 12.5. The quantity keeps its sign, so the return comes to 12.5 × -2 = -25.
TEST(PriceChange, ResetsTheRateAndRecomputesTheAmount)
{
    TClientDataSet lines;
    CreateLineTable(lines);
    OneLine(lines, 0.8, -2, QStringLiteral("退货"));
    SetLinePrice(lines, engine::Money::fromDouble(12.5));
    EXPECT_EQ(Field(lines, "dj"), QStringLiteral("12.5"));
    EXPECT_EQ(Field(lines, "DZL"), QStringLiteral("1"));
    EXPECT_EQ(Field(lines, "zhj"), QStringLiteral("12.5"));
    EXPECT_EQ(Field(lines, "zje"), QStringLiteral("-25"));
}

struct TRateCase {
    double rate;
    bool accepted;
};

class DiscountBounds : public ::testing::TestWithParam<TRateCase> {};

TEST_P(DiscountBounds, AcceptsZeroToOneOnly)
{
    // An empty optional means accepted, hence the negation. Both ends belong to the range: 0 and 1
    // pass, while one hundredth beyond either end is refused.
    EXPECT_EQ(!CheckDiscountRate(GetParam().rate).has_value(), GetParam().accepted);
}

INSTANTIATE_TEST_SUITE_P(Rates, DiscountBounds,
                         ::testing::Values(TRateCase{0, true}, TRateCase{1, true}, TRateCase{1.01, false}, TRateCase{-0.01, false}),
                         [](const auto& info) { return testing_support::CaseName(std::to_string(info.param.rate)); });

// The expected rates begin with the current line, although that line is the last of the four in
// the table; the test puts them into line order before it compares.
struct TDiscountCase {
    const char* what;
    TDiscountMode mode;
    double rate;
    // DZL of: the current sale line (0.8 before), another sale line (0.5), a gift, a counted-service use
    const char *current, *other, *gift, *service;
};

class DiscountModes : public ::testing::TestWithParam<TDiscountCase> {};

TEST_P(DiscountModes, AllLinesModesLeaveGiftsAndCountedServiceAlone)
{
    const TDiscountCase& c = GetParam();
    TClientDataSet lines;
    CreateLineTable(lines);
    OneLine(lines, 0.5, 1, QStringLiteral("销售"));
    OneLine(lines, 0, 1, QStringLiteral("赠送"));
    OneLine(lines, 1, 1, QStringLiteral("销售"), QStringLiteral("计次消费"), 7);
    OneLine(lines, 0.8, 2, QStringLiteral("销售"));
    // Record numbers count from 1. The current line is set explicitly because the single modes act
    // on it alone, and because the all-lines modes have to come back to it after walking the
    // table.
    lines.SetRecNo(4);
    ApplyDiscount(lines, c.mode, c.rate);
    EXPECT_EQ(lines.RecNo(), 4); // the current line stays current
    // Put in the order in which the lines were added, so that row - 1 is the index of each line's
    // expected rate.
    const char* expected[] = {c.other, c.gift, c.service, c.current};
    for (int row = 1; row <= 4; ++row) {
        lines.SetRecNo(row);
        EXPECT_EQ(Field(lines, "DZL"), QString::fromUtf8(expected[row - 1])) << "line " << row;
        // The amount is worked out again from the rate now on the line, which catches a mode that
        // changes the rate but forgets zje. For "single on top" the current line has rate 0.4 and
        // quantity 2, so 4 × 2 = 8.
        EXPECT_EQ(lines.FieldByName(QStringLiteral("zje")).AsMoney(),
                  LineAmount(SalePrice(engine::Money::fromDouble(10), lines.FieldByName(QStringLiteral("DZL")).AsFloat()),
                             lines.FieldByName(QStringLiteral("sl")).AsFloat()));
    }
}

// The plain modes replace the old rate, so 0.8 becomes 0.9. The modes on top multiply it: 0.8 ×
// 0.5 = 0.4 for the current line and 0.5 × 0.5 = 0.25 for the other sale line. The gift keeps 0
// and the counted service 1 in all four.
INSTANTIATE_TEST_SUITE_P(Modes, DiscountModes,
                         ::testing::Values(TDiscountCase{"single", TDiscountMode::Single, 0.9, "0.9", "0.5", "0", "1"},
                                           TDiscountCase{"all", TDiscountMode::All, 0.9, "0.9", "0.9", "0", "1"},
                                           TDiscountCase{"single on top", TDiscountMode::SingleOnTop, 0.5, "0.4", "0.5", "0", "1"},
                                           TDiscountCase{"all on top", TDiscountMode::AllOnTop, 0.5, "0.4", "0.25", "0", "1"}),
                         testing_support::NamedBy<&TDiscountCase::what>());

// --- the screen, driven by its keys ---------------------------------------------------------------------

class LineKeys : public SaleScreenSession {
protected:
    void SetUp() override
    {
        SaleScreenSession::SetUp();
        // One character for each right, all granted. Right n is at index n - 1, so a test takes
        // one away by writing '0' there.
        Posqx = QString(10, QLatin1Char('1'));
        addProduct({"P001", "婴儿湿巾", "6901234567892", "", "包", "", 12.8, 0, 0});
        addStock("P001", "主仓库", 50);
    }
    // Every name other than the four listed gives the warehouse choice, so the names in the key
    // table must be spelled exactly as here.
    QWidget* ControlNamed(const std::string& name)
    {
        if (name == "product box") return form->AdvEdit1;
        if (name == "line grid") return form->DBGridEh1;
        if (name == "member field") return form->MemberBox->Edit_Hy;
        if (name == "clerk choice") return form->AdvComboBox_yg;
        return form->AdvComboBox_ck;
    }
};

// One key press in one control. Rights count from 1, as in the rights string with its index
// shifted by one; with 0 the test ends after the first press, as there is nothing to take away.
struct TKeyCase {
    const char* control;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* dialog; // the dialog the command opens, or a message it shows
    int right;          // the right it checks, 0: none
};

// Found by GoogleTest through the parameter's type, so a failing case shows its control, key and
// dialog instead of raw bytes.
void PrintTo(const TKeyCase& c, std::ostream* os)
{
    *os << c.control << " key " << QKeySequence(c.key | c.modifiers).toString().toStdString() << " " << c.dialog;
}

class KeyRouting : public LineKeys, public ::testing::WithParamInterface<TKeyCase> {};

TEST_P(KeyRouting, ACommandKeyActsAsInTheProductBoxAndTheFocusReturnsThere)
{
    const TKeyCase& c = GetParam();
    {
        // The handler lives in a block of its own, so it is gone before the next one is created.
        // The scan is needed because the sale mode command refuses to open its dialog without a
        // line.
        TScriptedUiHandler ui;
        Scan(QStringLiteral("P001"));
    }
    QWidget* control = ControlNamed(c.control);
    control->setFocus();
    {
        TScriptedUiHandler ui;
        // The step is set before the key is pressed, because the dialog opens and is answered
        // while the key press is still being handled. Rejecting it leaves the line as it was for
        // the second press.
        ui.onDialog(QString::fromLatin1(c.dialog), [](QDialog* d) { d->reject(); });
        QTest::keyClick(control, c.key, c.modifiers);
        EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(QLatin1Char(',')).toStdString();
    }
    EXPECT_EQ(form->focusWidget(), form->AdvEdit1);
    if (c.right == 0) return;
    // The same command without its right: the notice, and no dialog.
    Posqx[c.right - 1] = QLatin1Char('0');
    // The first press moved the focus to the product box. Without setting it again, the last focus
    // check would hold even if the refused command did not return the focus.
    control->setFocus();
    TScriptedUiHandler ui;
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("您没有权限操作该功能！"));
    QTest::keyClick(control, c.key, c.modifiers);
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(form->focusWidget(), form->AdvEdit1);
}

// Several keys lead to the same command, so each dialog for price, quantity, discount and sale
// mode is reached by two different keys from two different controls. The quantity rows carry right
// 0 and so have no refused press.
INSTANTIATE_TEST_SUITE_P(
    Map, KeyRouting,
    ::testing::Values(TKeyCase{"product box", Qt::Key_Asterisk, Qt::KeypadModifier, "F_xgdj", 1},
                      TKeyCase{"line grid", Qt::Key_BracketLeft, Qt::NoModifier, "F_xgdj", 1},
                      TKeyCase{"member field", Qt::Key_Minus, Qt::KeypadModifier, "F_xgsl", 0},
                      TKeyCase{"clerk choice", Qt::Key_BracketRight, Qt::NoModifier, "F_xgsl", 0},
                      TKeyCase{"product box", Qt::Key_Plus, Qt::KeypadModifier, "F_xgzk", 2},
                      TKeyCase{"warehouse choice", Qt::Key_Backslash, Qt::NoModifier, "F_xgzk", 2},
                      TKeyCase{"line grid", Qt::Key_PageUp, Qt::NoModifier, "F_xsms", 3},
                      TKeyCase{"product box", Qt::Key_PageUp, Qt::ShiftModifier, "F_xsms", 3},
                      TKeyCase{"line grid", Qt::Key_F5, Qt::NoModifier, "F_xsjl", 8},
                      TKeyCase{"clerk choice", Qt::Key_F8, Qt::NoModifier, "F_jb", 9},
                      TKeyCase{"product box", Qt::Key_F2, Qt::NoModifier, "F_bdxp", 7}),
    testing_support::PrintedName());

TEST_F(LineKeys, LettersInAChoiceSendTheFocusToTheProductBoxButStayInAMemberField)
{
    form->AdvComboBox_yg->addItems({QString(), QStringLiteral("王芳")});
    form->AdvComboBox_yg->setFocus();
    QTest::keyClick(form->AdvComboBox_yg, Qt::Key_W);
    EXPECT_EQ(form->focusWidget(), form->AdvEdit1);
    EXPECT_TRUE(form->AdvEdit1->text().isEmpty()); // the key is not repeated there
    form->MemberBox->Edit_Hy->setFocus();
    // The test sends these keys straight to the field, wherever the focus is. That is why the text
    // and the focus are both checked: the digits must arrive and the focus must not jump away as
    // it did from the choice.
    QTest::keyClicks(form->MemberBox->Edit_Hy, QStringLiteral("138"));
    EXPECT_EQ(form->focusWidget(), form->MemberBox->Edit_Hy);
    EXPECT_EQ(form->MemberBox->Edit_Hy->text(), QStringLiteral("138"));
}

TEST_F(LineKeys, UpAndDownInTheProductBoxWalkTheLines)
{
    TScriptedUiHandler ui;
    Scan(QStringLiteral("P001"));
    Scan(QStringLiteral("P001"));
    // Scanning the same product twice makes two lines, not one with quantity 2, and the newest is
    // current. The walk with Up and Down depends on that.
    EXPECT_EQ(form->CDS_Ls.RecNo(), 2);
    QTest::keyClick(form->AdvEdit1, Qt::Key_Up);
    EXPECT_EQ(form->CDS_Ls.RecNo(), 1);
    QTest::keyClick(form->AdvEdit1, Qt::Key_Down);
    EXPECT_EQ(form->CDS_Ls.RecNo(), 2);
}

TEST_F(LineKeys, SaleModeWithoutLinesSaysSo)
{
    TScriptedUiHandler ui;
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("没有商品在销售，不能选择销售方式！"));
    QTest::keyClick(form->AdvEdit1, Qt::Key_PageUp);
    EXPECT_TRUE(ui.done());
}

// The order of the three commands matters: a new price sets the rate back to 1, so the discount
// has to come last. The result is 20 × 0.5 = 10 for one and 10 × 3 = 30 for the line.
TEST_F(LineKeys, TheDialogsChangeTheLineAsTyped)
{
    TScriptedUiHandler ui;
    Scan(QStringLiteral("P001"));
    ui.onDialog("F_xgdj", [](QDialog* d) {
        auto* box = Control<QLineEdit>(d, "Edit1");
        box->selectAll();
        TypeText(box, QStringLiteral("20"));
        QTest::keyClick(box, Qt::Key_Return);
    });
    QTest::keyClick(form->AdvEdit1, Qt::Key_BracketLeft);
    ui.onDialog("F_xgsl", [](QDialog* d) {
        auto* box = Control<QLineEdit>(d, "Edit1");
        box->selectAll();
        TypeText(box, QStringLiteral("3"));
        QTest::keyClick(box, Qt::Key_Return);
    });
    QTest::keyClick(form->AdvEdit1, Qt::Key_BracketRight);
    ui.onDialog("F_xgzk", [](QDialog* d) {
        auto* box = Control<QLineEdit>(d, "Edit1");
        box->selectAll();
        TypeText(box, QStringLiteral("1.01"));
        QTest::keyClick(box, Qt::Key_Return); // refused: the dialog stays
        EXPECT_TRUE(d->isVisible());
        box->selectAll();
        TypeText(box, QStringLiteral("0.5"));
        QTest::keyClick(box, Qt::Key_Return);
    });
    // Set after the dialog step but before the key, since the message appears while that dialog is
    // open, when 1.01 is entered.
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("折扣率不在正确的范围内，请重新输入！"));
    QTest::keyClick(form->AdvEdit1, Qt::Key_Backslash);
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(LineField(1, "dj"), QStringLiteral("20"));
    EXPECT_EQ(LineField(1, "DZL"), QStringLiteral("0.5"));
    EXPECT_EQ(LineField(1, "sl"), QStringLiteral("3"));
    EXPECT_EQ(LineField(1, "zje"), QStringLiteral("30"));
    // The total on the screen is written with two decimals, while the field of the line gives
    // plain "30".
    EXPECT_EQ(form->Edit_Zje->text(), QStringLiteral("30.00"));
}

TEST_F(LineKeys, TheLockScreenOpensOnlyWithTheOperatorsPassword)
{
    addOperator("06", "甲收银", "secret", "1111111111");
    ASSERT_TRUE(Load_Czy(nullptr));
    // The dialog must be opened with this operator's password, so the current user has to be the
    // operator just added and loaded.
    U_Name = QStringLiteral("甲收银");
    TScriptedUiHandler ui;
    // Starts false and is set inside the dialog after Escape, close and reject have all been
    // tried. It is checked at the end, so the test also fails if that point is not reached.
    bool stayedOnEscAndClose = false;
    ui.onDialog("F_sdp", [&](QDialog* d) {
        QTest::keyClick(Control<QLineEdit>(d, "Edit1"), Qt::Key_Escape);
        d->close();
        d->reject();
        stayedOnEscAndClose = d->isVisible();
        TypeText(Control<QLineEdit>(d, "Edit1"), QStringLiteral("wrong"));
        QTest::keyClick(Control<QLineEdit>(d, "Edit1"), Qt::Key_Return);
        EXPECT_TRUE(d->isVisible());
        TypeText(Control<QLineEdit>(d, "Edit1"), QStringLiteral("secret"));
        QTest::keyClick(Control<QLineEdit>(d, "Edit1"), Qt::Key_Return);
    });
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("密码不正确，请重新输入！"));
    QTest::keyClick(form->AdvEdit1, Qt::Key_F7);
    EXPECT_TRUE(ui.done());
    EXPECT_TRUE(stayedOnEscAndClose);
}

TEST_F(LineKeys, AfterACheckoutWithoutAnAnswerTheLinesStayAsSent)
{
    TScriptedUiHandler ui;
    Scan(QStringLiteral("P001"));
    form->AnswerPending = true; // as a checkout whose answer was lost leaves it
    const QString locked = QStringLiteral("上一次结帐没有收到服务器的回答，请先再次结帐（按“=”或小键盘“/”）确认这一单是否已经保存，然后才能修改商品！");
    const Qt::Key keys[] = {Qt::Key_Delete, Qt::Key_Insert, Qt::Key_BracketRight, Qt::Key_BracketLeft, Qt::Key_Backslash, Qt::Key_PageUp, Qt::Key_End};
    // One notice is queued for each of the seven keys before any is pressed, and one more for the
    // scan below. A command that slipped past the lock would leave a notice unused, and done()
    // would be false.
    for (std::size_t i = 0; i < std::size(keys); ++i) ui.expectMessage(QStringLiteral("系统信息"), locked);
    for (Qt::Key key : keys) QTest::keyClick(form->AdvEdit1, key);
    ui.expectMessage(QStringLiteral("系统信息"), locked);
    Scan(QStringLiteral("P001"));
    EXPECT_TRUE(ui.done());
    // One line with quantity 1 shows that neither the delete key nor the second scan had any
    // effect.
    EXPECT_EQ(LineIds(), QStringList{QStringLiteral("P001")});
    EXPECT_EQ(LineField(1, "sl"), QStringLiteral("1"));
}

TEST_F(LineKeys, ACheckoutThatGetsNoAnswerLocksTheLinesAndARefusalDoesNot)
{
    TScriptedUiHandler ui;
    Scan(QStringLiteral("P001"));
    TJZ record;
    // Amount due, amount received and cash are all the price of the one scanned line, so the
    // record fits the sale on the screen.
    record.ysje = record.ssje = record.xj = engine::Money::fromDouble(12.8);
    record.Fkfs = QStringLiteral("现金");
    // The server refuses (no such operator logged in): an answer, the lines may change.
    ui.expectMessageContaining(QString(), QStringLiteral("服务器返回错误"));
    // SaveXS returns false for a refusal and for a lost answer alike, so the return value cannot
    // tell them apart. AnswerPending does: it stays false here and becomes true once the server is
    // stopped. The refusal comes first so that the flag is seen unset before it is set.
    EXPECT_FALSE(SaveXS(*form, record));
    EXPECT_FALSE(form->AnswerPending);
    // The server is gone: no answer.
    server.stop();
    ui.expectMessageContaining(QString(), QStringLiteral("本地提示"));
    EXPECT_FALSE(SaveXS(*form, record));
    EXPECT_TRUE(form->AnswerPending);
    EXPECT_TRUE(ui.done());
}

} // namespace
