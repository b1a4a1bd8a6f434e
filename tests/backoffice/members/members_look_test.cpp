// The member type and points screens as a person first sees them: every control inside its window,
// every caption readable. With DK_SHOTS set to a folder, each window is also saved there as a picture.
#include "backoffice/masterdata/masterdata_fixture.h"

#include "backoffice/members/f_m_typebasic.h"
#include "backoffice/members/f_member_hylx.h"
#include "backoffice/members/f_member_jffa.h"
#include "backoffice/members/f_splxjf.h"
#include "backoffice/members/f_tssp.h"
#include "backoffice/members/f_tssp_set.h"
#include "support/layout_faults.h"

#include <QDir>

#include <functional>
#include <memory>

using namespace backoffice_testing;

namespace {

class MembersLook : public MasterDataSession {};

TEST_F(MembersLook, EveryControlLiesInsideItsWindowAndEveryCaptionIsReadable)
{
    sql("insert into Member_Type (M_T_Name, Dzl, M_T_Jf, sx, xx, sjbz) values ('普通会员', 1, 10, 0, 0, '无'), "
        "('金卡', 0.85, 5, 1000, 5000, '升级区间为：1000元至5000元');"
        "insert into Part_Class (id, Father_Num, Child_Num, NoteName, jf) values (2, '00000001', '00000002', '奶粉', 1.5);"
        "insert into PartBasic (P_ID, P_Name, P_Specifications, P_Unit, P_RetailPrice, P_Member_Price, P_StopUse, p_jf_zt, p_jf) "
        "values ('N001', '婴儿奶粉一段', '00000002', '罐', 198, 188, 0, -1, 20)");
    const QSize tabRoom(1024 - 8, 768 - 200);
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
             d->ShowClass(QStringLiteral("奶粉"), engine::Money::fromDouble(1.5));
             return static_cast<QWidget*>(d);
         }, {}},
        {"TF_tssp", [] { return static_cast<QWidget*>(new TF_tssp); }, {}},
        {"TF_tssp_set", [] {
             auto* d = new TF_tssp_set;
             TF_tssp browser;
             d->ShowProduct(browser.CDS_Spxx);
             return static_cast<QWidget*>(d);
         }, {}},
    };
    const QString shots = qEnvironmentVariable("DK_SHOTS");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> form(c.create());
        if (c.size.isValid()) form->resize(c.size);
        form->show();
        QCoreApplication::processEvents();
        const QStringList faults = testing_support::LayoutFaults(form.get());
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(form->windowTitle().isEmpty());
        if (!c.size.isValid()) {
            EXPECT_LE(form->frameGeometry().width(), 1024);
            EXPECT_GE(form->width(), 150);
        }
        if (!shots.isEmpty()) form->grab().save(QDir(shots).filePath(QString::fromLatin1(c.name) + QStringLiteral(".png")));
        form->close();
    }
}

} // namespace
