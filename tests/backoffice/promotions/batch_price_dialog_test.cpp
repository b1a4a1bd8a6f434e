// The batch price dialog's checks: rates above 1 become 1, rates of 0 or below are refused, a
// weekday mode needs a day, a range must not end before it starts.
#include "backoffice/promotions/f_pltj.h"
#include "backoffice/masterdata/masterdata_fixture.h"

#include <QDateEdit>
#include <QRadioButton>

namespace {
using namespace backoffice_testing;
// Runs the batch price dialog once per table row, filling in rates, validity mode, weekday and
// dates before submitting with F5. A refused entry must show its message and leave the dialog
// open; an accepted one closes it, and the rates, mode and weekday mask are then read from the
// dialog object.
class BatchPriceDialog : public MasterDataSession {};
} // namespace

TEST_F(BatchPriceDialog, ChecksRatesAndValidity)
{
    // An empty message means that none is expected. The mode numbers are those DateMode() returns:
    // 0, 1 for the date range and 2 for weekdays.
    struct Case {
        const char* what;
        QString retail, special;
        int mode;
        bool sunday;
        int daysBack; // the end date before the start date by this many days
        QString message;
        int result;
    } cases[] = {
        {"rates above 1 become 1", "1.5", "", 0, false, 0, "", QDialog::Accepted},
        {"a zero rate is refused", "0", "0.9", 0, false, 0, "折扣必须大于0，请重新输入！", QDialog::Rejected},
        {"a negative rate is refused", "0.9", "-1", 0, false, 0, "折扣必须大于0，请重新输入！", QDialog::Rejected},
        {"weekday mode without a day", "0.9", "0.8", 2, false, 0, "请选择特价商品的星期！", QDialog::Rejected},
        {"weekday mode with Sunday", "0.9", "0.8", 2, true, 0, "", QDialog::Accepted},
        {"range ending before it starts", "0.9", "0.8", 1, false, 1, "特价开始日期大于截止日期，请重新设置！", QDialog::Rejected},
        {"one-day range", "0.9", "0.8", 1, false, 0, "", QDialog::Accepted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new dialog for each case, so no ticks or dates carry over.
        TF_pltj dialog;
        TScriptedUiHandler ui;
        ui.onDialog("F_pltj", [&](QDialog*) {
            // The special rate is locked until its box is ticked, so the tick has to come before
            // the typing.
            EXPECT_FALSE(dialog.AdvEdit2->isEnabled());
            Retype(dialog.AdvEdit1, c.retail);
            dialog.CheckBox1->setChecked(true);
            Retype(dialog.AdvEdit2, c.special);
            (c.mode == 1 ? dialog.RadioButton2 : c.mode == 2 ? dialog.RadioButton3 : dialog.RadioButton1)->setChecked(true);
            dialog.CBox1->setChecked(c.sunday);
            // One day back puts the end before the start; zero makes both the same day, which is a
            // valid range.
            dialog.DateTimePicker2->setDate(dialog.DateTimePicker1->date().addDays(-c.daysBack));
            QTest::keyClick(&dialog, Qt::Key_F5);
            // Still visible means refused, so cancel it; otherwise ShowModal would not return.
            if (dialog.isVisible()) dialog.Button2->click();
        });
        if (!c.message.isEmpty()) ui.expectMessage(QStringLiteral("系统信息"), c.message);
        EXPECT_EQ(ShowModal(dialog), c.result);
        EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(';').toStdString();
        if (c.result == QDialog::Accepted) {
            EXPECT_LE(dialog.RetailRate(), 1.0);
            // A special rate left blank counts as 1.
            EXPECT_EQ(dialog.SpecialRate(), c.special.isEmpty() ? 1.0 : c.special.toDouble());
            EXPECT_EQ(dialog.DateMode(), c.mode);
            if (c.sunday) {
                // Sunday is the first of the mask's seven positions.
                EXPECT_EQ(dialog.WeekdayMask(), "1000000");
            }
        }
    }
}
