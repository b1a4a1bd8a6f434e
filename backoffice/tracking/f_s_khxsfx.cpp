/*
 * Builds a list of customers on the client from three queries and then answers each condition by
 * filtering it. QueryTab first gets the condition from the panel, calls BuildList when zt is still
 * 0, and sets the filter made from the condition. Changing the condition therefore costs no
 * further server query. The text-message button takes its numbers from the same filtered list.
 */
#include "backoffice/tracking/f_s_khxsfx.h"

#include "backoffice/tracking/condition_panel.h"
#include "backoffice/tracking/tracking_services.h"
#include "backoffice/tracking/tracking_sql.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/set_db_grid.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/number_boxes.h"

#include <QComboBox>
#include <QMenu>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

TF_s_khxsfx* F_s_khxsfx = nullptr;

namespace {

const TQueryFrameOptions kCustomerTrackingFrame{.formName = "F_s_khxsfx",
                                                .caption = "客户销售跟踪分析",
                                                .tabs = {"客户销售跟踪分析"},
                                                .textBox = nullptr,
                                                .functionKeys = false,
                                                .viewButton = false,
                                                .dateRange = false,
                                                .status = "  F2-导出 F3-打印 Esc-退出"};

QRadioButton* CustomerRadio(const char* caption, const char* name)
{
    auto* radio = new QRadioButton(QString::fromUtf8(caption));
    radio->setObjectName(QString::fromLatin1(name));
    return radio;
}

// Condition() casts the index of the chosen item straight to TCompare, so the items must stand in
// the order of its values: "=" 0, ">" 1, "<" 2, "<>" 3.
QComboBox* CustomerOperators(const char* name)
{
    auto* combo = new QComboBox;
    combo->setObjectName(QString::fromLatin1(name));
    combo->addItems({QStringLiteral("="), QStringLiteral(">"), QStringLiteral("<"), QStringLiteral("<>")});
    combo->setCurrentIndex(0);
    return combo;
}

} // namespace

TF_s_khxsfx::TF_s_khxsfx() : TQueryScreen(F_s_khxsfx, this, kCustomerTrackingFrame)
{
    // The captions, the AddPage calls and the cases in Condition() go by position: the second
    // caption belongs to the second page and case 1.
    Conditions = new TConditionPanel(this, "AdvComboBox1", {"消费时间跟踪", "消费金额跟踪", "客户欠款跟踪"});
    RadioButton1 = CustomerRadio("显示最后一次消费后", "RadioButton1");
    RadioButton2 = CustomerRadio("从未消费过的客户", "RadioButton2");
    RadioButton3 = CustomerRadio("累计欠款金额", "RadioButton3");
    RadioButton4 = CustomerRadio("无欠款的客户", "RadioButton4");
    AdvEdit1 = NewNumberBox(nullptr, "AdvEdit1", 0, QStringLiteral("0"));
    AdvEdit2 = NewNumberBox(nullptr, "AdvEdit2", 2, QStringLiteral("0.00"));
    AdvEdit3 = NewNumberBox(nullptr, "AdvEdit3", 2, QStringLiteral("0.00"));
    for (QLineEdit* box : {AdvEdit1, AdvEdit2, AdvEdit3}) box->setMaximumWidth(90);
    AdvComboBox2 = CustomerOperators("AdvComboBox2");
    AdvComboBox3 = CustomerOperators("AdvComboBox3");
    // The two choices of a page exclude each other (they share the page), not those of the other page.
    Conditions->AddPage({RadioButton1, AdvEdit1, ConditionText(nullptr, "天内未再消费的客户"), RadioButton2});
    Conditions->AddPage({ConditionText(nullptr, "累计消费金额"), AdvComboBox2, AdvEdit2, ConditionText(nullptr, " 元的客户")});
    Conditions->AddPage({RadioButton3, AdvComboBox3, AdvEdit3, ConditionText(nullptr, " 元的客户"), RadioButton4});
    // Both can be on at once because each pair lives on its own page. Each page needs a default:
    // with neither button on, Condition() would take the second choice, "never bought" or "no
    // debt".
    RadioButton1->setChecked(true);
    RadioButton3->setChecked(true);
    SmsButton = NewButton(this, QStringLiteral("群发短信"), "SmsButton");
    AddFilter(QStringLiteral("查询条件："), Conditions);
    AddFilter(QString(), SmsButton);
    connect(SmsButton, &QPushButton::clicked, this, &TF_s_khxsfx::SendSms);
    for (QLineEdit* box : {AdvEdit1, AdvEdit2, AdvEdit3}) Keys().onEnter(box, [this] { Query(); });

    RzPageControl1->tabBar()->hide();
    ClientDataSet1.setObjectName(QStringLiteral("ClientDataSet1"));
    // The fields are defined before the grid is bound, since no query opens this dataset;
    // BuildList fills it by merging.
    DefineCustomerList(ClientDataSet1);
    DBGridEh1 = NewGrid(Page(0), "DBGridEh1", &ClientDataSet1,
                        {{"c_id", "客户编号"}, {"c_name", "客户名称"}, {"khlx", "客户类型"}, {"lxr", "联系人"},
                         {"lxdh", "联系电话"}, {"ywy", "业务员"}, {"xsrq", "最后消费日期", false, false, 130},
                         {"xsje", "累计消费", true}, {"qkje", "欠款金额", true}, {"lxdz", "联系地址", false, false, 200}});
    QMenu* menu = GridMenu(DBGridEh1);
    AddExportAndPrint(menu, this);
    SetDBGrid(this);
}

TF_s_khxsfx::~TF_s_khxsfx() = default;

TDBGridEh* TF_s_khxsfx::MainGrid(int) const { return DBGridEh1; }

// The queries go into local datasets and stop at the first failure, so a partly loaded set never
// reaches the list.
bool TF_s_khxsfx::BuildList()
{
    TClientDataSet customers, lastSales, totals;
    if (!Load(TrackedCustomersSql(), customers) || !Load(CustomerLastSalesSql(), lastSales) || !Load(CustomerTotalsSql(), totals))
        return false;
    // The filter is taken off so that the merge does not work on a list narrowed by an earlier
    // condition.
    ClientDataSet1.SetFiltered(false);
    MergeCustomerList(ClientDataSet1, customers, lastSales, totals);
    // Set only after the merge: a failed load leaves 0, and the next query tries to build the list
    // again.
    zt = 1;
    return true;
}

// An empty result means that a needed number could not be read, and the caller then drops the
// query. Only the fields that belong to the chosen kind are filled in.
std::optional<TCustomerCondition> TF_s_khxsfx::Condition()
{
    TCustomerCondition c;
    // A combo without a choice has index -1, which max turns into 0, the "=" operator.
    const auto compare = [](const QComboBox* combo) { return static_cast<TCompare>(std::max(0, combo->currentIndex())); };
    switch (Conditions->Current()) {
    case 0: {
        c.kind = RadioButton1->isChecked() ? TCustomerCondition::NotBoughtFor : TCustomerCondition::NeverBought;
        // This choice needs no number. It returns before the box is read, so an empty box does not
        // stop it.
        if (c.kind == TCustomerCondition::NeverBought) return c;
        const std::optional<int> days = ReadTrackedDays(AdvEdit1);
        if (!days) return std::nullopt;
        c.days = *days;
        return c;
    }
    case 1: {
        c.kind = TCustomerCondition::TotalSales;
        // With ">" chosen and 500 typed, compare gets the value 1 and amount 500.
        c.compare = compare(AdvComboBox2);
        const std::optional<engine::Money> amount = ReadTrackedAmount(AdvEdit2);
        if (!amount) return std::nullopt;
        c.amount = *amount;
        return c;
    }
    default: {
        c.kind = RadioButton3->isChecked() ? TCustomerCondition::Debt : TCustomerCondition::NoDebt;
        // As with "never bought", the operator and the amount of this page are not looked at when
        // customers without debt are wanted.
        if (c.kind == TCustomerCondition::NoDebt) return c;
        c.compare = compare(AdvComboBox3);
        const std::optional<engine::Money> amount = ReadTrackedAmount(AdvEdit3);
        if (!amount) return std::nullopt;
        c.amount = *amount;
        return c;
    }
    }
}

void TF_s_khxsfx::QueryTab(int)
{
    const std::optional<TCustomerCondition> condition = Condition();
    // Checked before the list is built, so an unreadable number costs no server query and leaves
    // the rows as they are.
    if (!condition) return;
    // Only the first query goes to the server. While zt is 1 later ones filter the same list, so
    // sales entered meanwhile do not show up in it.
    if (zt == 0 && !BuildList()) return;
    ClientDataSet1.SetFiltered(false);
    // The text is exchanged while filtering is off and takes effect when it is switched on again.
    // The date is taken at each query, not when the list was built.
    ClientDataSet1.SetFilter(CustomerFilter(*condition, TrackingToday()));
    ClientDataSet1.SetFiltered(true);
    // The row that was current may not pass the new filter, so the list starts again at its first
    // row.
    ClientDataSet1.First();
}

void TF_s_khxsfx::SendSms()
{
    // Before the first query there may be no open list, so that is asked first. The filter is
    // still on here, which limits the numbers to the chosen customers.
    if (!ClientDataSet1.Active() || ClientDataSet1.IsEmpty()) return;
    HandNumbersToSms(this, ShownNumbers(ClientDataSet1, "lxdh"));
}
