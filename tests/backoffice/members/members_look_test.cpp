// The member type and points screens as a person first sees them (screen_look.h).
#include "backoffice/masterdata/masterdata_fixture.h"

#include "backoffice/members/f_m_typebasic.h"
#include "backoffice/members/f_member_hylx.h"
#include "backoffice/members/f_member_jffa.h"
#include "backoffice/members/f_splxjf.h"
#include "backoffice/members/f_tssp.h"
#include "backoffice/members/f_tssp_set.h"
#include "backoffice/screen_look.h"

#include <functional>
#include <memory>

using namespace backoffice_testing;

namespace {

// Adds nothing to the session it derives from; the test fills the tables itself, builds one form
// after another and hands each to CheckLook.
class MembersLook : public MasterDataSession {};

TEST_F(MembersLook, EveryControlLiesInsideItsWindowAndEveryCaptionIsReadable)
{
    // Rows are stored before a form is created, so that lists, trees and labels have real text to
    // be measured.
    sql("insert into Member_Type (M_T_Name, Dzl, M_T_Jf, sx, xx, sjbz) values ('普通会员', 1, 10, 0, 0, '无'), "
        "('金卡', 0.85, 5, 1000, 5000, '升级区间为：1000元至5000元');"
        "insert into Part_Class (id, Father_Num, Child_Num, NoteName, jf) values (2, '00000001', '00000002', '奶粉', 1.5);"
        "insert into PartBasic (P_ID, P_Name, P_Specifications, P_Unit, P_RetailPrice, P_Member_Price, P_StopUse, p_jf_zt, p_jf) "
        "values ('N001', '婴儿奶粉一段', '00000002', '罐', 198, 188, 0, -1, 20)");
    // Comes to 1016 by 568, the area given to the two screens. The dialogs pass an empty size
    // instead.
    const QSize tabRoom(1024 - 8, 768 - 200);
    // Factories rather than finished widgets: a form is built only when its turn comes.
    const struct {
        const char* name;
        std::function<QWidget*()> create;
        QSize size;
    } cases[] = {
        {"TF_member_hylx", [] { return static_cast<QWidget*>(new TF_member_hylx); }, tabRoom},
        {"TF_member_jffa", [] { return static_cast<QWidget*>(new TF_member_jffa); }, tabRoom},
        {"TF_M_TypeBasic", [] { return static_cast<QWidget*>(new TF_M_TypeBasic); }, {}},
        {"TF_splxjf", [] {
             auto* d = new TF_splxjf;
             // The dialog shows a class chosen elsewhere, so one is supplied before the look is
             // checked.
             d->ShowClass(QStringLiteral("奶粉"), engine::Money::fromDouble(1.5));
             return static_cast<QWidget*>(d);
         }, {}},
        {"TF_tssp", [] { return static_cast<QWidget*>(new TF_tssp); }, {}},
        {"TF_tssp_set", [] {
             auto* d = new TF_tssp_set;
             // The browser is needed only as the source of the product record and goes away when
             // the lambda returns.
             TF_tssp browser;
             d->ShowProduct(browser.CDS_Spxx);
             return static_cast<QWidget*>(d);
         }, {}},
    };
    for (const auto& c : cases) {
        // Owns the form, so it is destroyed before the next one is created.
        std::unique_ptr<QWidget> form(c.create());
        CheckLook(c.name, form.get(), c.size);
    }
}

} // namespace
