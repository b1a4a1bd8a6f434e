// The text-message windows as a person first sees them (screen_look.h): every page of the mass
// message window and each of its dialogs.
#include "backoffice/masterdata/masterdata_fixture.h"

#include "backoffice/members/sms/f_sms.h"
#include "backoffice/members/sms/f_sms_excel.h"
#include "backoffice/members/sms/f_sms_pass.h"
#include "backoffice/members/sms/f_sms_txt.h"
#include "backoffice/members/sms/f_yybb_sms.h"
#include "backoffice/screen_look.h"

#include <QTabWidget>

#include <functional>
#include <memory>

using namespace backoffice_testing;

namespace {

// The fixture adds nothing of its own; it takes the session of MasterDataSession and gives these
// checks a suite name.
class SmsLook : public MasterDataSession {};

TEST_F(SmsLook, EveryPageAndDialogKeepsItsControlsInsideAndReadable)
{
    // A fresh window is built for each page, so nothing left by one page can colour the next. The
    // bound 5 has to follow the pages of TSmsPage. Names count from 1: page 0 is checked as
    // TF_SMS_1.
    for (int page = 0; page < 5; ++page) {
        TF_SMS form;
        form.ShowPage(static_cast<TSmsPage>(page));
        const std::string name = "TF_SMS_" + std::to_string(page + 1);
        CheckLook(name.c_str(), &form, {});
    }
    const struct {
        const char* name;
        // A factory rather than a finished widget: a dialog is built when its turn comes, after
        // the one before it was destroyed.
        std::function<QWidget*()> create;
    } cases[] = {
        {"TF_SMS_Pass", [] { return static_cast<QWidget*>(new TF_SMS_Pass); }},
        {"TF_yybb_sms", [] { return static_cast<QWidget*>(new TF_yybb_sms); }},
        {"TF_SMS_Txt", [] { return static_cast<QWidget*>(new TF_SMS_Txt); }},
        {"TF_SMS_Excel", [] { return static_cast<QWidget*>(new TF_SMS_Excel); }},
    };
    for (const auto& c : cases) {
        // The dialog has no parent, so the unique_ptr is its owner and deletes it at the end of
        // the turn.
        std::unique_ptr<QWidget> form(c.create());
        CheckLook(c.name, form.get(), {});
    }
}

} // namespace
