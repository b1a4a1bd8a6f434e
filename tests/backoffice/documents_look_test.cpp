// The document, account and promotion screens as a person first sees them: every control inside its
// window, every caption readable, at the main window's tab room on the smallest screen the shops use
// and on the common one. With DK_SHOTS set to a folder, each window is also saved there as a picture.
#include "backoffice/masterdata/masterdata_fixture.h"

#include "backoffice/documents/f_temp_dj.h"
#include "backoffice/documents/modal_screen.h"
#include "backoffice/purchasing/f_p_th.h"
#include "backoffice/sales/f_s_xsth.h"
#include "backoffice/promotions/f_cxfa.h"
#include "backoffice/promotions/f_cxfa_set.h"
#include "backoffice/promotions/f_selectcxsp.h"
#include "backoffice/purchasing/f_p_dd.h"
#include "backoffice/purchasing/f_p_purchase.h"
#include "backoffice/sales/f_bdzk.h"
#include "backoffice/sales/f_s_dd.h"
#include "backoffice/sales/f_s_xs.h"
#include "backoffice/settlement/f_fk.h"
#include "backoffice/settlement/f_fk_fkd.h"
#include "backoffice/settlement/f_sk.h"
#include "backoffice/settlement/f_sk_skd.h"
#include "backoffice/screen_look.h"

#include <QTabWidget>

#include <functional>
#include <memory>

namespace backoffice_testing {
namespace {

class DocumentsLook : public MasterDataSession {};

template <class Form>
QWidget* Tab()
{
    return new Form();
}
// An order screen on its query tab.
template <class Form>
QWidget* QueryTab()
{
    auto* form = new Form();
    form->PageControl1->setCurrentWidget(form->TabSheet2);
    return form;
}
template <class Form>
QWidget* Dialog()
{
    return new Form(nullptr);
}
// A document screen as another screen opens it: in a dialog of its own (订单出库, 过账 of the
// temporary documents), over the main window.
template <class Form>
QWidget* AsDialog()
{
    return new TModalScreen(std::make_unique<Form>(), nullptr);
}

TEST_F(DocumentsLook, EveryControlLiesInsideItsWindowAndEveryCaptionIsReadable)
{
    const QSize tabRoom(1366 - 8, 768 - 200), smallTabRoom(1024 - 8, 768 - 200);
    const struct {
        const char* name;
        std::function<QWidget*()> create;
        QSize size;
    } cases[] = {
        {"TF_P_Purchase", Tab<TF_P_Purchase>, tabRoom},
        {"TF_P_Purchase_1024", Tab<TF_P_Purchase>, smallTabRoom},
        {"TF_S_XS", Tab<TF_S_XS>, tabRoom},
        {"TF_S_XS_1024", Tab<TF_S_XS>, smallTabRoom},
        {"TF_Temp_dj", Tab<TF_Temp_dj>, smallTabRoom},
        {"TF_S_DD", Tab<TF_S_DD>, tabRoom},
        {"TF_S_DD_1024", Tab<TF_S_DD>, smallTabRoom},
        {"TF_S_DD_query_1024", QueryTab<TF_S_DD>, smallTabRoom},
        {"TF_p_DD", Tab<TF_p_DD>, tabRoom},
        {"TF_p_DD_1024", Tab<TF_p_DD>, smallTabRoom},
        {"TF_p_DD_query_1024", QueryTab<TF_p_DD>, smallTabRoom},
        {"TF_SK", Tab<TF_SK>, smallTabRoom},
        {"TF_FK", Tab<TF_FK>, smallTabRoom},
        {"TF_SK_1366", Tab<TF_SK>, tabRoom},
        {"TF_S_XS_dialog", AsDialog<TF_S_XS>, {}},
        {"TF_S_XSTH_dialog", AsDialog<TF_S_XSTH>, {}},
        {"TF_P_Purchase_dialog", AsDialog<TF_P_Purchase>, {}},
        {"TF_P_TH_dialog", AsDialog<TF_P_TH>, {}},
        {"TF_SK_SKD", Dialog<TF_SK_SKD>, {}},
        {"TF_FK_FKD", Dialog<TF_FK_FKD>, {}},
        {"TF_bdzk", Dialog<TF_bdzk>, {}},
        {"TF_cxfa_set", Dialog<TF_cxfa_set>, {}},
        {"TF_selectcxsp", Dialog<TF_selectcxsp>, {}},
    };
    for (const auto& c : cases) {
        std::unique_ptr<QWidget> form(c.create());
        CheckLook(c.name, form.get(), c.size);
    }
    // The promotion screen, page by page.
    for (const QSize room : {smallTabRoom, tabRoom}) {
        for (int page = 0; page < 3; ++page) {
            TF_cxfa promotions;
            promotions.RzPageControl1->setCurrentIndex(page);
            const std::string name = "TF_cxfa_" + std::to_string(page + 1) + "_" + std::to_string(room.width());
            CheckLook(name.c_str(), &promotions, room);
        }
    }
}

} // namespace
} // namespace backoffice_testing
