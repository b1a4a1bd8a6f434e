// The partner quick pickers of the supplier tracking, the supplier's product sales, the purchase
// summary and the monthly analyses: the columns each shows, the supplier flags as tick boxes.
#include "backoffice/tracking/tracking_fixture.h"

#include "backoffice/analysis/f_p_jhyfx.h"
#include "backoffice/analysis/f_s_xsyfx.h"
#include "backoffice/masterdata/partners/partner_quick_picker.h"
#include "backoffice/purchasing/f_p_rkth.h"
#include "backoffice/reports/f_p_cghz.h"
#include "backoffice/tracking/f_p_ghssjgz.h"
#include "backoffice/tracking/f_p_ghsspxs.h"

#include <functional>

namespace {

using backoffice_testing::TrackingSession;

// TF_p_ghssjgz is the session's form, so the case with a null make uses it and the other screens
// are built beside it on the same seeded database.
class PartnerPickerColumns : public TrackingSession<TF_p_ghssjgz> {};

// Walks the grid's columns from left to right and skips the hidden ones, so comparing the result
// checks the order of the columns as well as which of them show.
QStringList PickerShownTitles(TDBGridEh* grid)
{
    QStringList titles;
    for (int c = 0; c < grid->ColumnCount(); ++c)
        if (grid->ColumnVisible(c)) titles << grid->Model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return titles;
}

TEST_F(PartnerPickerColumns, EachScreenShowsTheColumnsOfItsPicker)
{
    // Gives one supplier a ticked default flag while its stop flag stays off, so both states of a
    // tick box are met in a single row below.
    sql("update ProvideBasic set mr = 1 where Provide_id = 'G01'");
    const QStringList suppliersWithFlags{"供货商编号", "供货商名称", "联系人", "联系电话", "联系地址", "默认供货商", "是否禁用", "备注"};
    const QStringList suppliers{"供货商编号", "供货商名称", "联系人", "联系电话", "联系地址", "备注"};
    struct Case {
        const char* screen;
        std::function<std::unique_ptr<TQueryScreen>()> make;
        QStringList titles;
    };
    const Case cases[] = {
        {"supplier events", nullptr, suppliersWithFlags}, // the session's own screen
        {"supplier product sales", [] { return std::make_unique<TF_p_ghsspxs>(); }, suppliersWithFlags},
        {"purchase summary", [] { return std::make_unique<TF_P_cghz>(); }, suppliersWithFlags},
        {"monthly purchase analysis", [] { return std::make_unique<TF_p_jhyfx>(); }, suppliersWithFlags},
        {"receipt query", [] { return std::make_unique<TF_P_RKTH>(); }, suppliers},
        {"monthly sales analysis", [] { return std::make_unique<TF_s_xsyfx>(); }, QStringList{"编号", "名称", "联系电话", "联系地址"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        // A screen built by the case belongs to made and is destroyed at the end of the pass;
        // screen itself owns nothing.
        std::unique_ptr<TQueryScreen> made = c.make ? c.make() : nullptr;
        TQueryScreen* screen = made ? made.get() : form.get();
        screen->show();
        ASSERT_NE(screen->PartnerPicker, nullptr);
        TPartnerQuickPicker* picker = screen->PartnerPicker;
        picker->ShowAll();
        EXPECT_EQ(PickerShownTitles(picker->DBGridEh1), c.titles);
        // The receipt query and the monthly sales analysis show no flag columns, so their cases
        // end with the titles.
        if (!c.titles.contains(QStringLiteral("默认供货商"))) continue;
        ASSERT_TRUE(picker->CDS_kh.Locate(QStringLiteral("Provide_id"), QStringLiteral("G01")));
        // Locate has made G01 the current record, and its position serves as the row in the grid's
        // model.
        const int row = picker->CDS_kh.CurrentRow();
        for (const auto& [field, ticked] : {std::pair{"mr", true}, {"Provide_Stop", false}}) {
            const QModelIndex cell = picker->DBGridEh1->Model()->index(row, picker->DBGridEh1->ColumnOfField(QString::fromLatin1(field)));
            EXPECT_EQ(cell.data(Qt::CheckStateRole).toInt(), ticked ? Qt::Checked : Qt::Unchecked) << field;
            // The flag shows as a tick alone, with no 0 or 1 beside the box.
            EXPECT_TRUE(cell.data(Qt::DisplayRole).toString().isEmpty()) << field;
            // The picker only displays the flags: a cell can be neither edited nor ticked by the
            // user.
            EXPECT_FALSE(cell.flags() & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)) << field;
        }
    }
}

} // namespace
