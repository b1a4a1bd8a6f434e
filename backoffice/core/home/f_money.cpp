/*
 * Builds the money page from a single section of four buttons; it adds no links and passes false
 * to the base class where the home pages with links pass true.
 */
#include "backoffice/core/home/f_money.h"

using E = TEntryId;

TF_Money::TF_Money(TEntryRunner run, QWidget* parent)
    : THomePage(QStringLiteral("F_Money1"), QStringLiteral("钱流管理"), QColor(0x8a, 0x63, 0xc9), 4, false, std::move(run),
                parent)
{
    Section(0, "收支与账户");
    AdvShapeButton1 = Button("AdvShapeButton1", "费用支出", "支", 0, 0, E::Expenses);
    AdvShapeButton2 = Button("AdvShapeButton2", "其它收入", "收", 0, 1, E::OtherIncome);
    AdvShapeButton3 = Button("AdvShapeButton3", "现金银行", "银", 0, 2, E::CashBank);
    AdvShapeButton4 = Button("AdvShapeButton4", "经营情况表", "利", 0, 3, E::ProfitStatement);
    FinishPanels();
}
