// The master-data screens and dialogs as a person first sees them: every control inside its window,
// every caption readable. With DK_SHOTS set to a folder, each window is also saved there as a picture.
#include "backoffice/masterdata/masterdata_fixture.h"

#include "backoffice/tools/f_report.h"
#include "backoffice/core/home/f_set_other.h"
#include "backoffice/core/image_res.h"
#include "backoffice/masterdata/organisation/f_chain.h"
#include "backoffice/masterdata/organisation/f_chain_add.h"
#include "backoffice/masterdata/organisation/f_company.h"
#include "backoffice/masterdata/products/f_part.h"
#include "backoffice/masterdata/products/f_part_basic.h"
#include "backoffice/promotions/f_pltj.h"
#include "backoffice/masterdata/products/f_select_price.h"
#include "backoffice/masterdata/products/f_setprice.h"
#include "backoffice/masterdata/products/f_update_lx.h"
#include "backoffice/masterdata/partners/f_select_ghs.h"
#include "backoffice/masterdata/partners/f_select_kh.h"
#include "backoffice/masterdata/labels/f_set_barcode.h"
#include "backoffice/masterdata/partners/f_set_customer.h"
#include "backoffice/masterdata/partners/f_set_customer_add.h"
#include "backoffice/masterdata/organisation/f_set_parameter.h"
#include "backoffice/masterdata/organisation/f_set_personnel.h"
#include "backoffice/masterdata/organisation/f_set_personnel_add.h"
#include "backoffice/masterdata/partners/f_set_provide.h"
#include "backoffice/masterdata/partners/f_set_provide_add.h"
#include "backoffice/masterdata/organisation/f_set_settlement.h"
#include "backoffice/masterdata/organisation/f_set_settlement_add.h"
#include "backoffice/masterdata/organisation/f_set_use.h"
#include "backoffice/masterdata/organisation/f_set_use_add.h"
#include "backoffice/masterdata/organisation/f_set_use_qx.h"
#include "backoffice/masterdata/organisation/f_set_ware_add.h"
#include "backoffice/masterdata/organisation/f_set_warehouse.h"
#include "backoffice/masterdata/pickers/f_sl.h"
#include "backoffice/masterdata/labels/f_tm_setreport.h"
#include "backoffice/masterdata/labels/f_tm_sl.h"
#include "backoffice/masterdata/products/f_unit.h"
#include "backoffice/masterdata/pickers/f_select_sp.h"
#include "backoffice/masterdata/pickers/f_select_sp1.h"
#include "backoffice/masterdata/pickers/f_select_spck.h"
#include "common/print/f_print_setup.h"
#include "common/print/report_designer.h"
#include "common/sms/f_send_sms.h"
#include "backoffice/screen_look.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace backoffice_testing {
namespace {

// One window to look at. create is a function and not a finished window, so building the table
// opens nothing and each window comes into being when its turn comes.
struct TLookCase {
    const char* name;
    std::function<QWidget*()> create;
    QSize size; // tab screens: the room of the main window's tab page; dialogs: their own size
};

// For forms with a default constructor. The pointer returned comes from a plain new, so the caller
// has to take ownership, as the loop below does with unique_ptr.
template <class Form>
std::function<QWidget*()> Make()
{
    return [] { return static_cast<QWidget*>(new Form()); };
}
// For forms whose constructor takes an argument, here null. Forms that need a real argument or a
// further call after construction get a lambda of their own in the table.
template <class Form>
std::function<QWidget*()> MakeDialog()
{
    return [] { return static_cast<QWidget*>(new Form(nullptr)); };
}

// Adds nothing to the session; it gives the tests their suite name.
class ScreensLook : public MasterDataSession {};

TEST_F(ScreensLook, EveryControlLiesInsideItsWindowAndEveryCaptionIsReadable)
{
    // The room left for a tab page on a 1366x768 and a 1024x768 screen: 8 is taken off the width
    // and 200 off the height, which gives 1358x568 and 1016x568.
    const QSize tabRoom(1366 - 8, 768 - 200), smallTabRoom(1024 - 8, 768 - 200);
    QTemporaryDir folder;
    // The report designer is given a copy, in a folder that QTemporaryDir removes at the end of
    // the test, rather than the file in the source tree.
    const QString receipt = folder.filePath(QStringLiteral("rkd.dkr"));
    // Without the copy the designer would be checked on a report that does not exist, so a failure
    // ends the test here.
    ASSERT_TRUE(QFile::copy(QStringLiteral(QT_TESTCASE_SOURCEDIR "/report/rkd.dkr"), receipt));
    // products and classTree are handed to two of the dialogs through lambdas that capture by
    // reference. They are declared before the table and so outlive each window made in the loop.
    TF_Part products;
    QTreeWidget classTree;
    // TF_Part and TF_Set_Customer appear twice, once for each screen width; a row with {} leaves
    // the QSize invalid, which marks a dialog that keeps its own size.
    const TLookCase cases[] = {
        {"TF_Part", Make<TF_Part>(), tabRoom},
        {"TF_Part_1024", Make<TF_Part>(), smallTabRoom},
        {"TF_Set_Customer", Make<TF_Set_Customer>(), tabRoom},
        {"TF_Set_Customer_1024", Make<TF_Set_Customer>(), smallTabRoom},
        {"TF_Set_Provide", Make<TF_Set_Provide>(), smallTabRoom},
        {"TF_Set_Personnel", Make<TF_Set_Personnel>(), smallTabRoom},
        {"TF_Set_BarCode", Make<TF_Set_BarCode>(), smallTabRoom},
        {"TF_TM_SL", MakeDialog<TF_TM_SL>(), {}},
        {"TF_TM_SetReport", MakeDialog<TF_TM_SetReport>(), {}},
        {"TF_PartBasic", MakeDialog<TF_PartBasic>(), {}},
        {"TF_Unit", MakeDialog<TF_Unit>(), {}},
        {"TF_SelectSP", MakeDialog<TF_SelectSP>(), {}},
        {"TF_SelectSP1", MakeDialog<TF_SelectSP1>(), {}},
        {"TF_SelectSPck", MakeDialog<TF_SelectSPck>(), {}},
        {"TF_sl", MakeDialog<TF_sl>(), {}},
        {"TF_Temp_Sl", MakeDialog<TF_Temp_Sl>(), {}},
        {"TF_Set_CustomerAdd", MakeDialog<TF_Set_CustomerAdd>(), {}},
        {"TF_Set_ProvideAdd", MakeDialog<TF_Set_ProvideAdd>(), {}},
        {"TF_SelectKh", MakeDialog<TF_SelectKh>(), {}},
        {"TF_SelectGhs", MakeDialog<TF_SelectGhs>(), {}},
        {"TF_Chain", MakeDialog<TF_Chain>(), {}},
        {"TF_ChainAdd", MakeDialog<TF_ChainAdd>(), {}},
        {"TF_Set_Use", MakeDialog<TF_Set_Use>(), {}},
        {"TF_Set_UseAdd", MakeDialog<TF_Set_UseAdd>(), {}},
        {"TF_Set_Use_qx", MakeDialog<TF_Set_Use_qx>(), {}},
        {"TF_Set_PersonnelAdd", MakeDialog<TF_Set_PersonnelAdd>(), {}},
        {"TF_Set_WareHouse", MakeDialog<TF_Set_WareHouse>(), {}},
        {"TF_Set_Ware_Add", MakeDialog<TF_Set_Ware_Add>(), {}},
        {"TF_Set_Settlement", MakeDialog<TF_Set_Settlement>(), {}},
        {"TF_Set_SettlementAdd", MakeDialog<TF_Set_SettlementAdd>(), {}},
        {"TF_Set_Parameter", MakeDialog<TF_Set_Parameter>(), {}},
        {"TF_Company", MakeDialog<TF_Company>(), {}},
        {"TF_Set_Other", MakeDialog<TF_Set_Other>(), {}},
        {"TF_Report", MakeDialog<TF_Report>(), {}},
        {"TF_Print_Setup", MakeDialog<TF_Print_Setup>(), {}},
        {"TF_Send_SMS", MakeDialog<TF_Send_SMS>(), {}},
        {"TReportDesigner", [&] { return static_cast<QWidget*>(new TReportDesigner(receipt, QStringLiteral("入库单"))); }, {}},
        {"TF_pltj", MakeDialog<TF_pltj>(), {}},
        {"TF_SelectPrice", MakeDialog<TF_SelectPrice>(), {}},
        {"TF_SetPrice", [&] { return static_cast<QWidget*>(new TF_SetPrice(products.CDS_Spxx)); }, {}},
        {"TF_Update_Lx", [&] { return static_cast<QWidget*>(new TF_Update_Lx(&classTree)); }, {}},
        {"TF_Image_res", [] {
             // This window is given its picture before the check, so it needs more than the plain
             // construction MakeDialog offers.
             auto* card = new TF_Image_res;
             card->ShowPicture(1);
             return static_cast<QWidget*>(card);
         }, {}},
    };
    for (const TLookCase& c : cases) {
        // The window is destroyed at the end of each pass, before the next one is created, so just
        // one of the table's windows exists at a time.
        std::unique_ptr<QWidget> form(c.create());
        CheckLook(c.name, form.get(), c.size);
    }
}

} // namespace
} // namespace backoffice_testing
