// The till's windows as a cashier first sees them, on the shops' screens: every control inside its
// window, every caption readable. With DK_SHOTS set to a folder, each window is also saved there.
#include "pos/till_fixture.h"

#include "common/ui/controls.h"
#include "pos/start/f_account.h"
#include "pos/start/f_dl_zt.h"
#include "pos/checkout/f_jz.h"
#include "pos/checkout/f_qtfk.h"
#include "pos/checkout/f_zfbfk.h"
#include "pos/member/f_m_money_pos.h"
#include "pos/reprint/f_bdxp.h"
#include "pos/settings/f_pay_setup.h"
#include "pos/settings/f_xp.h"
#include <QTabWidget>
#include "pos/start/f_login.h"
#include "pos/sale/form1.h"
#include "common/grid/db_grid_eh.h"
#include <QHeaderView>
#include <QScrollBar>
#include "support/layout_faults.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>

using pos_testing::TillSession;

namespace {

class TillLook : public TillSession, public ::testing::WithParamInterface<QSize> {
protected:
    void SetUp() override
    {
        TillSession::SetUp();
        writeSettings(0);
        addProduct({"P001", "婴儿湿巾（加厚型）", "6901234567892", "", "包", "", 12.8, 0, 0});
        addStock("P001", "主仓库", 20);
        Posqx = QString(9, QLatin1Char('1'));
    }
    void Check(QWidget* w, const QString& name)
    {
        // The screen fits its columns once the layout has settled, and the grid lays itself out after that.
        for (int round = 0; round < 3; ++round) QTest::qWait(1);
        const QStringList faults = testing_support::LayoutFaults(w);
        EXPECT_TRUE(faults.isEmpty()) << name.toStdString() << ":\n" << faults.join(QLatin1Char('\n')).toStdString();
        EXPECT_LE(w->width(), GetParam().width()) << name.toStdString();
        EXPECT_LE(w->height(), GetParam().height()) << name.toStdString();
        const QString shots = qEnvironmentVariable("DK_SHOTS");
        if (!shots.isEmpty())
            w->grab().save(QDir(shots).filePath(QStringLiteral("pos_%1_%2.png").arg(name).arg(GetParam().width())));
    }
    // The sales screen shown at the size of the test, selling from "主仓库".
    void Show(TForm1& form)
    {
        form.AdvComboBox_ck->addItems({QStringLiteral("主仓库")});
        form.AdvComboBox_ck->setCurrentIndex(0);
        form.resize(GetParam());
        form.show();
        form.AdvEdit1->setFocus();
    }
    static void Scan(TForm1& form, const QString& code) { pos_testing::ScanCode(form, code); }
};

TEST_P(TillLook, TheSalesScreenAndItsDialogsFitTheScreenAndNothingIsCutOff)
{
    TForm1 form;
    Show(form);
    Scan(form, QStringLiteral("P001"));
    Check(&form, QStringLiteral("sales"));
    // The line columns share the grid's width: nothing to scroll across to.
    EXPECT_LE(form.DBGridEh1->horizontalHeader()->length(), form.DBGridEh1->viewport()->width());
    EXPECT_FALSE(form.DBGridEh1->horizontalScrollBar()->isVisible());

    TF_dl_zt wizard(form);
    wizard.show();
    auto* pages = wizard.findChild<QStackedWidget*>(QStringLiteral("Notebook1"));
    ASSERT_NE(pages, nullptr);
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        Check(&wizard, QStringLiteral("wizard%1").arg(page + 1));
    }
    wizard.close();

    TF_Login relogin(form);
    relogin.show();
    Check(&relogin, QStringLiteral("relogin"));
    relogin.close();

    TF_Account account;
    account.show();
    Check(&account, QStringLiteral("account"));

    // The checkout window, for a walk-in customer and for a member with a balance and points.
    for (const bool member : {false, true}) {
        TF_jz checkout;
        checkout.Start(engine::Money::fromDouble(1234.5), member, engine::Money::fromDouble(888.88), 12345);
        checkout.show();
        Check(&checkout, member ? QStringLiteral("checkout_member") : QStringLiteral("checkout"));
    }

    // The payment dialogs, the receipt and device settings, the payment settings, the reprint and the top-up.
    TF_ZfbFk alipay;
    alipay.ssje = engine::Money::fromDouble(1234.5);
    alipay.show();
    Check(&alipay, QStringLiteral("alipay"));
    TF_WxFk wechat;
    wechat.ssje = engine::Money::fromDouble(1234.5);
    wechat.show();
    Check(&wechat, QStringLiteral("wechat"));
    TF_Qtfk other(QStringLiteral("其它支付2"), engine::Money::fromDouble(1234.5));
    other.show();
    Check(&other, QStringLiteral("other_payment"));
    {
        TF_xp settings;
        settings.show();
        Check(&settings, QStringLiteral("receipt_settings"));
    }
    TF_PaySetup pay;
    pay.show();
    for (int page = 0; page < pay.PageControl1->count(); ++page) {
        pay.PageControl1->setCurrentIndex(page);
        Check(&pay, QStringLiteral("pay_setup%1").arg(page + 1));
    }
    TF_bdxp reprint({QString(), QStringLiteral("王芳")});
    reprint.show();
    Check(&reprint, QStringLiteral("reprint"));
    TF_M_Money_POS topUp;
    topUp.show();
    Check(&topUp, QStringLiteral("top_up"));
    topUp.Search();
    Check(&topUp, QStringLiteral("top_up_list"));
}

// The sales screen at the shops' screen sizes, the smallest included: every column of the lines and the
// totals in sight, every value readable, and the big-text panel beside, never over, the line just
// scanned and the gifts that came with it, also once the lines fill the grid.
class SalesScreenLook : public TillLook {
protected:
    // P001 ... P012 at 12.80, each with a gift of its own (G001 ... G012); P001 gives a second one too.
    void SetUp() override
    {
        TillLook::SetUp();
        std::string schemes;
        for (int i = 1; i <= 12; ++i) {
            const std::string n = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')).toStdString();
            if (i > 1) addProduct({"P" + n, "婴儿纸尿裤（超薄透气）L码" + n, "", "", "包", "", 12.8, 0, 0});
            addProduct({"G" + n, "口水巾" + n, "", "", "条", "", 6, 0, 0});
            if (i > 1) addStock("P" + n, "主仓库", 50);
            addStock("G" + n, "主仓库", 50);
            schemes += "insert into cxfa (id, P_ID, xssl, zt, ksrq, jzrq) values ('CX" + n + "', 'P" + n + "', 1, 1, '', '');"
                       "insert into cxfamx (cxfa_id, P_ID, zssl) values ('CX" + n + "', 'G" + n + "', 1);";
        }
        addProduct({"G100", "试用装", "", "", "袋", "", 2, 0, 0, 1});
        serverSql(schemes + "insert into cxfamx (cxfa_id, P_ID, zssl) values ('CX001', 'G100', 1)");
    }
    // `namesWhole`: also the long product names show whole (on smaller screens they may end in "…").
    static QStringList ColumnFaults(TDBGridEh* grid, bool namesWhole)
    {
        QStringList faults;
        const QFontMetrics cells(grid->font());
        if (grid->horizontalHeader()->length() > grid->viewport()->width()) faults << QStringLiteral("the columns are wider than the grid");
        if (grid->horizontalScrollBar()->isVisible()) faults << QStringLiteral("the grid scrolls across");
        for (int c = 0; c < grid->ColumnCount(); ++c) {
            if (!grid->ColumnVisible(c)) continue;
            const int width = grid->columnWidth(c);
            if (width < grid->horizontalHeader()->sectionSizeHint(c))
                faults << QStringLiteral("column %1 is narrower than its title").arg(grid->ColumnTitle(c));
            if (!namesWhole && grid->ColumnFieldName(c) == QStringLiteral("p_name")) continue;
            for (int r = 0; r < grid->model()->rowCount(); ++r) {
                const QString text = grid->model()->index(r, c).data(Qt::DisplayRole).toString();
                if (cells.horizontalAdvance(text) + 4 > width)
                    faults << QStringLiteral("column %1 cuts \"%2\"").arg(grid->ColumnTitle(c), text);
            }
        }
        return faults;
    }
    // The big-text panel against the current line and the gift lines after it.
    static QStringList PanelFaults(TForm1& form)
    {
        QStringList faults;
        TDBGridEh* grid = form.DBGridEh1;
        if (!form.Panel_Big->isVisible()) return {QStringLiteral("the big-text panel is hidden")};
        const int current = form.CDS_Ls.RecNo() - 1;
        const QRect panel = form.Panel_Big->geometry();
        const QPoint origin = grid->viewport()->geometry().topLeft();
        const int shownColumn = grid->ColumnsInGridOrder(true).value(0);
        QRect rows = grid->viewport()->geometry(); // less the strip of sums at its foot
        if (grid->Footer()->isVisible()) rows.setBottom(grid->Footer()->geometry().top() - 1);
        for (int r = current; r < grid->model()->rowCount(); ++r) {
            if (r > current && grid->model()->index(r, 0).data().toString() != QStringLiteral("赠送")) break;
            const QRect cell = grid->visualRect(grid->model()->index(r, shownColumn)); // without the grid line
            const QRect row(origin + QPoint(0, cell.top()), QSize(grid->viewport()->width(), cell.height()));
            if (!rows.contains(row))
                faults << QStringLiteral("line %1 is out of sight (%2..%3 outside %4..%5)")
                              .arg(r + 1).arg(row.top()).arg(row.bottom()).arg(rows.top()).arg(rows.bottom());
            if (panel.intersects(row)) faults << QStringLiteral("the panel covers line %1").arg(r + 1);
        }
        if (grid->Footer()->isVisible() && panel.intersects(grid->Footer()->geometry())) faults << QStringLiteral("the panel covers the sums");
        const QString amount = QString::fromStdString(form.CDS_Ls.FieldByName(QStringLiteral("zje")).AsMoney().toString(2));
        if (!form.Label_Big->text().endsWith(QStringLiteral(" 总金额：") + amount))
            faults << QStringLiteral("the panel does not show the amount: ") + form.Label_Big->text();
        return faults;
    }
};

TEST_P(SalesScreenLook, EveryColumnAndTheTotalsAreInSightAndThePanelHidesNoNewLine)
{
    TForm1 form;
    Show(form);
    // Twelve products, each with its gift: 25 lines, more than any of these screens shows at once.
    int lines = 0;
    for (int scan = 1; scan <= 12; ++scan) {
        Scan(form, QStringLiteral("P%1").arg(scan, 3, 10, QLatin1Char('0')));
        for (int round = 0; round < 3; ++round) QTest::qWait(1); // what the screen does after the scan
        lines += scan == 1 ? 3 : 2;
        ASSERT_EQ(form.CDS_Ls.RecordCount(), lines);
        ASSERT_EQ(form.CDS_Ls.RecNo(), lines - (scan == 1 ? 2 : 1)) << "the line scanned is the current one";
        const QStringList faults = PanelFaults(form);
        EXPECT_TRUE(faults.isEmpty()) << "scan " << scan << ":\n" << faults.join(QLatin1Char('\n')).toStdString();
        if (scan == 1 || scan == 12) Check(&form, QStringLiteral("sales_lines%1").arg(scan));
    }
    const QStringList faults = ColumnFaults(form.DBGridEh1, GetParam().width() >= 1366);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    for (QLineEdit* total : {form.Edit_Zje, form.Edit_Zsl}) {
        EXPECT_TRUE(total->isVisible());
        EXPECT_TRUE(form.rect().contains(QRect(total->mapTo(&form, QPoint()), total->size()))) << total->objectName().toStdString();
        EXPECT_LE(total->fontMetrics().horizontalAdvance(total->text()), total->contentsRect().width()) << total->objectName().toStdString();
    }
    if (GetParam().width() >= 1024) { // a name of usual length shows whole from 1024 pixels up
        TDBGridEh* grid = form.DBGridEh1;
        const int name = grid->ColumnOfField(QStringLiteral("p_name"));
        EXPECT_LE(QFontMetrics(grid->font()).horizontalAdvance(QStringLiteral("婴儿湿巾（加厚型）")) + 4, grid->columnWidth(name));
    }
    EXPECT_EQ(form.Edit_Zje->text(), QStringLiteral("153.60"));
    EXPECT_TRUE(form.DBGridEh1->Footer()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(ScreenSizes, SalesScreenLook, ::testing::Values(QSize(800, 600), QSize(1024, 768), QSize(1366, 768)),
                         [](const auto& info) { return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height()); });

INSTANTIATE_TEST_SUITE_P(ScreenSizes, TillLook, ::testing::Values(QSize(1024, 768), QSize(1366, 768)),
                         [](const auto& info) { return std::to_string(info.param.width()); });

} // namespace
