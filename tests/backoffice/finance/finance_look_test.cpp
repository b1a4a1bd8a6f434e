// The shift takings, the reminders and the business report as a person first sees them: every control
// inside its window and every caption readable, the report at the main window's tab room on the
// smallest screen the shops use and on the common one. With DK_SHOTS set to a folder, each window is
// also saved there as a picture.
#include "backoffice/finance/finance_fixture.h"

#include "backoffice/finance/business_report/f_yybb.h"
#include "backoffice/finance/reminders/f_remind.h"
#include "backoffice/finance/shift/f_jb.h"
#include "backoffice/screen_look.h"

#include <QTabWidget>

#include <functional>

namespace {

using backoffice_testing::FinanceSession;

class FinanceLook : public FinanceSession {};

TEST_F(FinanceLook, EveryControlLiesInsideItsWindowAndEveryCaptionIsReadable)
{
    ledger({1, 180, 150, 0, 0, 120, 100.5, 49.5}, QDate::currentDate().toString("yyyy-MM-dd 10:00:00").toStdString());
    const QSize tabRoom(1366 - 8, 768 - 200), smallTabRoom(1024 - 8, 768 - 200);
    const struct {
        const char* name;
        std::function<QWidget*()> create;
        QSize size;
    } cases[] = {
        {"TF_jb", [] { return static_cast<QWidget*>(new TF_jb); }, QSize()},
        {"TF_Remind", [] { return static_cast<QWidget*>(new TF_Remind); }, QSize()},
        {"TF_yybb", [] { return static_cast<QWidget*>(new TF_yybb); }, tabRoom},
        {"TF_yybb_1024", [] { return static_cast<QWidget*>(new TF_yybb); }, smallTabRoom},
        {"TF_yybb_monthly", [] {
             auto* form = new TF_yybb;
             form->PageControl1->setCurrentIndex(1);
             return static_cast<QWidget*>(form);
         }, tabRoom},
    };
    for (const auto& c : cases) {
        std::unique_ptr<QWidget> form(c.create());
        backoffice_testing::CheckLook(c.name, form.get(), c.size);
    }
}

} // namespace
