// The till's windows as a cashier first sees them, on the shops' screens: every control inside its
// window, every caption readable. With DK_SHOTS set to a folder, each window is also saved there.
#include "pos/till_fixture.h"

#include "common/ui/controls.h"
#include "pos/start/f_account.h"
#include "pos/start/f_dl_zt.h"
#include "pos/checkout/f_jz.h"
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
};

TEST_P(TillLook, TheSalesScreenAndItsDialogsFitTheScreenAndNothingIsCutOff)
{
    TForm1 form;
    form.AdvComboBox_ck->addItems({QStringLiteral("主仓库")});
    form.AdvComboBox_ck->setCurrentIndex(0);
    form.resize(GetParam());
    form.show();
    form.AdvEdit1->setFocus();
    TypeText(form.AdvEdit1, QStringLiteral("P001"));
    QTest::keyClick(form.AdvEdit1, Qt::Key_Return);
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
}

INSTANTIATE_TEST_SUITE_P(ScreenSizes, TillLook, ::testing::Values(QSize(1024, 768), QSize(1366, 768)),
                         [](const auto& info) { return std::to_string(info.param.width()); });

} // namespace
