// Every till window on the shops' smallest screens, 800x600 and 1024x768: no larger than the screen
// less its frame, every control (the buttons above all) inside it, every caption readable, and the
// columns of amounts, sale numbers and times wide enough for a whole one. The windows come from one
// list, and a till window whose class is not on it fails the test, so that a new one is covered too.
#include "pos/till_fixture.h"

#include "common/grid/db_grid_eh.h"
#include "common/print/report_job.h"
#include "common/members/f_memberbasic.h"
#include "common/net/f_set_data.h"
#include "common/stock/f_select_yxq.h"
#include "common/stock/f_yxq.h"
#include "pos/checkout/f_jz.h"
#include "pos/checkout/f_qtfk.h"
#include "pos/checkout/f_zfbfk.h"
#include "pos/held/f_qd.h"
#include "pos/lines/line_dialogs.h"
#include "pos/local/f_data_update.h"
#include "pos/local/f_update_server.h"
#include "pos/member/f_hymm.h"
#include "pos/member/f_m_money_pos.h"
#include "pos/member/f_select_jc.h"
#include "pos/member/f_select_member.h"
#include "pos/member/f_selecthy.h"
#include "pos/reprint/f_bdxp.h"
#include "pos/returns/f_pos_th.h"
#include "pos/returns/return_lines.h"
#include "pos/sale/f_select_unit.h"
#include "pos/sale/form1.h"
#include "pos/settings/f_pay_setup.h"
#include "pos/settings/f_xp.h"
#include "pos/shift/f_jb.h"
#include "pos/shift/f_xsjl.h"
#include "pos/start/f_account.h"
#include "pos/start/f_dl_zt.h"
#include "pos/start/f_login.h"
#include "pos/start/f_net_zt.h"
#include "pos/till_screen.h"
#include "support/layout_faults.h"

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QHeaderView>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <memory>
#include <set>

using pos_testing::TillSession;

namespace {

// className must be the exact C++ class name, because one test compares it with the window's
// metaobject and the other with the names read from the headers. create builds a new window at
// each call and hands it over to the caller; the form it gets is the fixture's sales screen.
struct TTillWindow {
    const char* className;
    std::function<std::unique_ptr<QDialog>(TForm1& form)> create;
};

// For windows that need nothing from the sales screen. The unused form parameter is there so that
// the function fits TTillWindow::create.
template <class Dialog>
std::unique_ptr<QDialog> Plain(TForm1&)
{
    return std::make_unique<Dialog>();
}

// For windows built on the sales screen. The test destroys each window at the end of its loop
// pass, so the form, which goes in TearDown, outlives it.
template <class Dialog>
std::unique_ptr<QDialog> OnTheSalesScreen(TForm1& form)
{
    return std::make_unique<Dialog>(form);
}

// Shared by the three dialogs that change a price, a quantity or a discount; its long product name
// is the one SetUp gives P001.
const TLineShown kShownLine{QStringLiteral("P001"), QStringLiteral("婴儿湿巾（加厚型）"), QStringLiteral("包")};

// The one list of the till's windows.
const std::vector<TTillWindow>& TillWindows()
{
    // Built at the first call and shared by both tests. A new window needs one entry here: its
    // class name and a way to create it filled with wide values, such as 12345.67, since an empty
    // window would hide cut captions.
    static const std::vector<TTillWindow> windows = {
        {"TF_dl_zt", OnTheSalesScreen<TF_dl_zt>},
        {"TF_Login", OnTheSalesScreen<TF_Login>},
        {"TF_Account", Plain<TF_Account>},
        {"TF_Net_ZT", Plain<TF_Net_ZT>},
        {"TF_jz",
         [](TForm1&) {
             auto w = std::make_unique<TF_jz>();
             w->Start(engine::Money::fromDouble(12345.67), true, engine::Money::fromDouble(888.88), 12345);
             // A unique_ptr cannot be copied, so ownership moves into the base pointer; deleting
             // through it is sound because QDialog's destructor is virtual.
             return std::unique_ptr<QDialog>(std::move(w));
         }},
        {"TF_ZfbFk",
         [](TForm1&) {
             auto w = std::make_unique<TF_ZfbFk>();
             // The amount has to be set here, before the test shows and measures the window.
             w->ssje = engine::Money::fromDouble(12345.67);
             return std::unique_ptr<QDialog>(std::move(w));
         }},
        {"TF_WxFk",
         [](TForm1&) {
             auto w = std::make_unique<TF_WxFk>();
             w->ssje = engine::Money::fromDouble(12345.67);
             return std::unique_ptr<QDialog>(std::move(w));
         }},
        {"TF_Qtfk", [](TForm1&) { return std::make_unique<TF_Qtfk>(QStringLiteral("其它支付2"), engine::Money::fromDouble(12345.67)); }},
        {"TF_qd", OnTheSalesScreen<TF_qd>},
        {"TF_xsms", [](TForm1&) { return std::make_unique<TF_xsms>(TSaleMode::Sale); }},
        {"TF_xgdj", [](TForm1&) { return std::make_unique<TF_xgdj>(kShownLine, engine::Money::fromDouble(12345.67)); }},
        {"TF_xgsl", [](TForm1&) { return std::make_unique<TF_xgsl>(kShownLine, 2); }},
        {"TF_xgzk", [](TForm1&) { return std::make_unique<TF_xgzk>(kShownLine, 0.9); }},
        {"TF_sdp", Plain<TF_sdp>},
        {"TF_hymm",
         [](TForm1&) {
             return std::make_unique<TF_hymm>(QStringLiteral("880001"), QStringLiteral("李娜"), QStringLiteral("金卡会员"),
                                              QStringLiteral("13851234567"), QString());
         }},
        {"TF_selecthy",
         [](TForm1& form) {
             // Static because the window is used after this lambda returns, and a local dataset
             // would be gone by then. The query runs again at each creation.
             static TClientDataSet members;
             Select_SQL(QStringLiteral("select * from Member"), members);
             return std::make_unique<TF_selecthy>(members, form.Hyxx_SQL);
         }},
        {"TF_M_Money_POS", Plain<TF_M_Money_POS>},
        {"TF_Select_Jc", Plain<TF_Select_Jc>},
        {"TF_SelectMember", Plain<TF_SelectMember>},
        {"TF_Select_Unit",
         [](TForm1&) {
             static TClientDataSet product;
             // P002 is the product that SetUp gives two unit names and two barcodes; P001 has one
             // of each.
             Select_SQL(QStringLiteral("select * from PartBasic where P_ID = 'P002'"), product);
             return std::make_unique<TF_Select_Unit>(product);
         }},
        {"TF_POS_th", OnTheSalesScreen<TF_POS_th>},
        {"TF_POS_th_xg",
         [](TForm1&) {
             static TClientDataSet line;
             // The fields have to exist before Append and FieldByName can work on them, so this
             // comes first.
             CreateReturnLines(line);
             line.Append();
             line.FieldByName(QStringLiteral("spid")).SetAsString(QStringLiteral("P001"));
             line.FieldByName(QStringLiteral("spmc")).SetAsString(QStringLiteral("婴儿湿巾（加厚型）"));
             line.FieldByName(QStringLiteral("dw")).SetAsString(QStringLiteral("包"));
             line.FieldByName(QStringLiteral("dj")).SetAsMoney(engine::Money::fromDouble(12345.67));
             line.FieldByName(QStringLiteral("sl")).SetAsFloat(1);
             line.FieldByName(QStringLiteral("dzl")).SetAsFloat(1);
             // Completes the appended record before the dialog is built on it.
             line.Post();
             return std::make_unique<TF_POS_th_xg>(line, 10);
         }},
        {"TF_bdxp", [](TForm1&) { return std::make_unique<TF_bdxp>(QStringList{QString(), QStringLiteral("王芳")}); }},
        {"TF_xsjl", Plain<TF_xsjl>},
        {"TF_jb", OnTheSalesScreen<TF_jb>},
        {"TF_xp", Plain<TF_xp>},
        {"TF_PaySetup", Plain<TF_PaySetup>},
        {"TF_Update_Server", Plain<TF_Update_Server>},
        {"TF_Data_Update", Plain<TF_Data_Update>},
        // Windows of the shared code that the till opens.
        {"TF_Yxq", Plain<TF_Yxq>},
        {"TF_Select_Yxq", Plain<TF_Select_Yxq>},
        {"TF_MemberBasic", Plain<TF_MemberBasic>},
        {"TF_Set_Data", Plain<TF_Set_Data>},
    };
    return windows;
}

// The pages of a window that has them (tabs, wizard pages), each shown in turn.
QList<std::function<void()>> PagesOf(QDialog* w)
{
    // The closures hold plain pointers to the window's children, so they may be called only while
    // the window lives. Pages are added up, not combined: tab widgets with 2 and 3 tabs give 5
    // steps.
    QList<std::function<void()>> pages;
    for (QTabWidget* tabs : w->findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i) pages << [tabs, i] { tabs->setCurrentIndex(i); };
    // A QTabWidget keeps its pages in a QStackedWidget of its own, which findChildren also
    // returns. Without the parent check those pages would be visited twice.
    for (QStackedWidget* stack : w->findChildren<QStackedWidget*>())
        if (!qobject_cast<QTabWidget*>(stack->parentWidget()))
            for (int i = 0; i < stack->count(); ++i) pages << [stack, i] { stack->setCurrentIndex(i); };
    // One step that does nothing, so that the caller's loop still checks a window without pages
    // once.
    if (pages.isEmpty()) pages << [] {};
    return pages;
}

// Columns of a grid narrower than their title, or than a whole amount, sale number or time.
QStringList ColumnFaults(TDBGridEh* grid, const QWidget* root)
{
    QStringList faults;
    // A grid on a page that is not in front is skipped here and measured when its own page is
    // shown.
    if (!grid->isVisibleTo(root)) return faults;
    const QFontMetrics cells(grid->font());
    for (int c = 0; c < grid->ColumnCount(); ++c) {
        if (!grid->ColumnVisible(c)) continue;
        const TGridColumn& column = grid->Model()->Columns().value(c);
        QString sample;
        // The first rule that fits picks the sample, so a summed column counts as an amount
        // whatever its name. Decimals of 0 counts too. A column that fits none keeps an empty
        // sample and is checked against its title alone.
        if (column.Decimals >= 0 || column.Footer == TFooterKind::Sum) sample = QStringLiteral("-123456.78");
        else if (column.FieldName.compare(QStringLiteral("id"), Qt::CaseInsensitive) == 0) sample = QStringLiteral("LS2026121601-T9-5001");
        else if (column.FieldName.contains(QStringLiteral("Date"), Qt::CaseInsensitive)) sample = QStringLiteral("2026-12-16 10:00:00");
        const int width = grid->ColumnWidth(c);
        const QString where = testing_support::PathOf(grid, root) + QStringLiteral(" column ") + grid->ColumnTitle(c);
        if (width < grid->horizontalHeader()->sectionSizeHint(c)) faults << where + QStringLiteral(" is narrower than its title");
        // The text needs 4 pixels to spare: a sample 80 pixels wide passes in a column of 84 and
        // fails in one of 83. The message gives the bare text width, so that fault reads "83 for
        // 80".
        if (!sample.isEmpty() && cells.horizontalAdvance(sample) + 4 > width) faults << where + QStringLiteral(" cuts %1 (%2 for %3)").arg(sample).arg(width).arg(cells.horizontalAdvance(sample));
    }
    return faults;
}

// The parameter is the screen size. One test goes through the whole list at that size, with a
// single sales screen behind all the windows.
class TillWindowsFit : public TillSession, public ::testing::WithParamInterface<QSize> {
protected:
    void SetUp() override
    {
        TillSession::SetUp();
        writeSettings(0);
        addProduct({"P001", "婴儿湿巾（加厚型）", "6901234567892", "", "包", "", 12.8, 0, 0});
        addProduct({"P002", "纸尿裤L码", "6901234567908", "6901234567915", "片", "包", 2.5, 120, 50});
        addStock("P001", "主仓库", 20);
        serverSql("insert into Member (M_ID, M_Name, M_Type, M_Integral, M_Money, M_Consume, M_Tel) "
                  "values ('880001', '李娜', '金卡会员', 320, 88.5, 1520, '13851234567')");
        // The handover's layouts as the till ships them beside the program.
        QDir().mkpath(ReportFolder());
        // QFile::copy does not create folders, hence the mkpath before it.
        for (const QString& name : QDir(QStringLiteral(DK_FIXTURES "/../../report")).entryList({QStringLiteral("jb*.dkr")}))
            QFile::copy(QStringLiteral(DK_FIXTURES "/../../report/") + name, ReportFolder() + QLatin1Char('/') + name);
        Posqx = QString(9, QLatin1Char('1'));
        U_Name = QStringLiteral("admin");
        DLsj = QStringLiteral("2026-12-16 08:00:00");
        // Set before the form is constructed, so that the sales screen too is built under the size
        // being tested.
        SetTillScreenForTests(GetParam());
        form = std::make_unique<TForm1>();
        // The same warehouse that addStock used above, so the selected one has stock of P001.
        form->AdvComboBox_ck->addItems({QStringLiteral("主仓库")});
        form->AdvComboBox_ck->setCurrentIndex(0);
        form->AdvComboBox_yg->addItems({QString(), QStringLiteral("王芳")});
    }
    void TearDown() override
    {
        // The form goes first, while the session and the screen size it was built under are still
        // in place.
        form.reset();
        SetTillScreenForTests({});
        TillSession::TearDown();
    }
    std::unique_ptr<TForm1> form;
};

TEST_P(TillWindowsFit, EveryWindowFitsTheScreenWithItsButtonsAndWholeNumbers)
{
    const QSize room = TillScreenRoom();
    for (const TTillWindow& entry : TillWindows()) {
        // Adds the class name to each failure below, which would otherwise not tell which window
        // of the loop it concerns.
        SCOPED_TRACE(entry.className);
        std::unique_ptr<QDialog> w = entry.create(*form);
        ASSERT_NE(w, nullptr);
        // Catches an entry whose name and factory do not belong together; the list test below
        // reads the names alone and would miss it.
        EXPECT_STREQ(w->metaObject()->className(), entry.className);
        // Shown with show(), not exec(), so that control comes back here to measure it.
        w->show();
        for (const auto& page : PagesOf(w.get())) {
            page();
            // Layouts settle through posted events, and handling those can post more, so the event
            // loop runs several times before anything is measured.
            for (int round = 0; round < 3; ++round) QTest::qWait(1);
            // Checked again on each page, since a page can force the window to grow. The minimum
            // size in the message tells whether the contents demand the width or the window is
            // merely set too large.
            EXPECT_LE(w->width(), room.width()) << w->width() << "x" << w->height() << ", at least " << w->minimumSizeHint().width() << "x"
                                                << w->minimumSizeHint().height();
            EXPECT_LE(w->height(), room.height()) << w->width() << "x" << w->height() << ", at least " << w->minimumSizeHint().width() << "x"
                                                  << w->minimumSizeHint().height();
            QStringList faults = testing_support::LayoutFaults(w.get());
            for (TDBGridEh* grid : w->findChildren<TDBGridEh*>()) faults << ColumnFaults(grid, w.get());
            EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        }
        // Pictures are taken only when DK_SHOTS names a folder, which must exist, since save()
        // does not create it. The width in the name, as in TF_jz_800.png, keeps the two sizes
        // apart. The picture shows the last page visited.
        const QString shots = qEnvironmentVariable("DK_SHOTS");
        if (!shots.isEmpty())
            w->grab().save(QDir(shots).filePath(QStringLiteral("%1_%2.png").arg(QString::fromLatin1(entry.className)).arg(GetParam().width())));
        w->close();
    }
}

INSTANTIATE_TEST_SUITE_P(ScreenSizes, TillWindowsFit, ::testing::Values(QSize(800, 600), QSize(1024, 768)),
                         [](const auto& info) { return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height()); });

// Every window class declared in the till's sources is on the list (the QR dialogs' common base
// excepted, which is never shown itself).
TEST(TillWindowList, NamesEveryWindowOfTheTill)
{
    // The check goes one way: a listed window that has no header under pos, such as those of the
    // shared code, is no fault.
    std::set<std::string> listed;
    for (const TTillWindow& entry : TillWindows()) listed.insert(entry.className);
    // MultilineOption lets ^ match at the start of each line and not just of the file. A
    // declaration is found only in this form: unindented, with single spaces and public
    // inheritance.
    const QRegularExpression declared(QStringLiteral("^class (TF_\\w+) : public"), QRegularExpression::MultilineOption);
    QDirIterator files(QStringLiteral(DK_FIXTURES "/../../pos"), {QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    int found = 0;
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        auto match = declared.globalMatch(QString::fromUtf8(file.readAll()));
        while (match.hasNext()) {
            const std::string name = match.next().captured(1).toStdString();
            if (name == "TF_QrFk") continue;
            ++found;
            EXPECT_EQ(listed.count(name), 1u) << name << " (" << file.fileName().toStdString() << ") is not in TillWindows()";
        }
    }
    // Guards the test itself: with a wrong folder or a pattern that no longer matches, the loop
    // would find nothing and pass.
    EXPECT_GT(found, 25);
}

} // namespace
