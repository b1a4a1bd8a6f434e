// The member hub on each of its pages, the card settings, the member import and the consumption
// statistics as a person first sees them (screen_look.h).
#include "backoffice/masterdata/masterdata_fixture.h"

#include "backoffice/members/cards/f_ic.h"
#include "backoffice/members/hub/f_member.h"
#include "backoffice/members/import/f_m_inputmerber_new.h"
#include "backoffice/members/statistics/f_memberxf.h"
#include "backoffice/screen_look.h"
#include "common/members/member_list.h"

#include <QTabWidget>

#include <functional>
#include <memory>

using namespace backoffice_testing;

namespace {

// Builds one window at a time and hands it to CheckLook together with a name and a size. The table
// in the test pairs a name with a factory, so a window is created inside the loop, after the rows
// it shows are in the database, and destroyed before the next one. The member hub appears six
// times, once per page.
class MemberScreensLook : public MasterDataSession {};

TEST_F(MemberScreensLook, EveryControlLiesInsideItsWindowAndEveryCaptionIsReadable)
{
    sql("insert into Member_Type (M_T_Name, Dzl, M_T_Jf) values ('普通会员', 1, 10);"
        "insert into Member (M_ID, M_Name, M_Type, M_Money, M_Tel) values ('1001', '周小丫', '普通会员', 100, '13900000001');"
        "insert into hyczyh (mc, czje, yhje, bz) values ('一档', 100, 10, '储值[100]元，赠送[10]元')");
    // Comes to 1016 by 568; the two entries with an empty size pass an invalid QSize instead.
    const QSize tabRoom(1024 - 8, 768 - 200);
    // The inner lambda copies page, because it runs in the loop below, long after this call has
    // returned.
    auto hubOnPage = [](int page) {
        return [page] {
            auto* hub = new TF_Member;
            hub->PageControl1->setCurrentIndex(page);
            if (page == 0) hub->QueryMembers();
            return static_cast<QWidget*>(hub);
        };
    };
    const struct {
        const char* name;
        std::function<QWidget*()> create;
        QSize size;
    } cases[] = {
        {"TF_Member_1", hubOnPage(0), tabRoom},
        {"TF_Member_2", hubOnPage(1), tabRoom},
        {"TF_Member_3", hubOnPage(2), tabRoom},
        {"TF_Member_4", hubOnPage(3), tabRoom},
        {"TF_Member_5", hubOnPage(4), tabRoom},
        {"TF_Member_6", hubOnPage(5), tabRoom},
        {"TF_ic", [] { return static_cast<QWidget*>(new TF_ic); }, {}},
        {"TF_M_InputMerber_New", [] { return static_cast<QWidget*>(new TF_M_InputMerber_New); }, {}},
        {"TF_MemberXF", [] { return static_cast<QWidget*>(new TF_MemberXF); }, tabRoom},
    };
    for (const auto& c : cases) {
        // Owns the window for one pass, so no two of them exist together.
        std::unique_ptr<QWidget> form(c.create());
        CheckLook(c.name, form.get(), c.size);
    }
}

} // namespace
