/*
 * Maps the one row of Sys_Setup to check boxes, a combo box, a spin box and an amount, and back
 * again. The constructor builds the page, connects the signals and then loads the row through
 * ShowParameters. UpdateStatement turns the current state of the controls into SQL without
 * changing anything, and Save runs it. Once that succeeds, Save copies the parameters the running
 * program holds in globals, so they never get ahead of the database.
 */
#include "backoffice/masterdata/organisation/f_set_parameter.h"

#include "backoffice/core/parameters.h"
#include "common/ui/numeric_key_filter.h"
#include "common/core/sql_text.h"
#include "common/data/client_data_set.h"
#include "common/net/server_gateway.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

TF_Set_Parameter* F_Set_Parameter = nullptr;

namespace {

// Shared by the spin box range, the loading, the statement and the global, so that all of them
// agree on the same limit.
constexpr int kMaxMoneyDecimals = 4;

QCheckBox* NewCheck(QWidget* parent, const char* name, const QString& caption)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// Gives a bare digit that goes into the SQL text without quotes.
QString Flag(const QCheckBox* box) { return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); }

// Any value other than 0 counts as ticked, so a stored -1 shows as ticked and is written back as 1
// on the next save.
bool RowFlag(const TClientDataSet& row, const char* column) { return row.FieldByName(QLatin1String(column)).AsInteger() != 0; }

} // namespace

TF_Set_Parameter::TF_Set_Parameter(QWidget* parent) : QDialog(parent)
{
    F_Set_Parameter = this;
    setObjectName(QStringLiteral("F_Set_Parameter"));
    setWindowTitle(QStringLiteral("参数设置"));
    auto* page = new QGroupBox(QStringLiteral("基本参数"), this);

    CheckBox1 = NewCheck(page, "CheckBox1", QStringLiteral("进货时本次进价与最近进价相差"));
    AdvEdit1 = new QLineEdit(QStringLiteral("0"), page);
    AdvEdit1->setObjectName(QStringLiteral("AdvEdit1"));
    AdvEdit1->setMaximumWidth(80);
    new TNumericKeyFilter(AdvEdit1, 2, QStringLiteral("0"));
    CheckBox2 = NewCheck(page, "CheckBox2", QStringLiteral("销售时销售价小于最低售价时弹出提示"));
    CheckBox3 = NewCheck(page, "CheckBox3", QStringLiteral("库存为零时允许出库"));
    CheckBox4 = NewCheck(page, "CheckBox4", QStringLiteral("出库时出库数量大于库存量时弹出提示"));
    CheckBox5 = NewCheck(page, "CheckBox5", QStringLiteral("POS端销售时使用模糊查询"));
    AdvComboBox1 = new QComboBox(page);
    AdvComboBox1->setObjectName(QStringLiteral("AdvComboBox1"));
    // The position in the list is the stored POSws value: 元 is 0, 角 is 1, 分 is 2. Reordering the
    // items would change the meaning of rows already saved.
    AdvComboBox1->addItems({QStringLiteral("元"), QStringLiteral("角"), QStringLiteral("分")});
    CheckBox6 = NewCheck(page, "CheckBox6", QStringLiteral("只舍不入"));
    CheckBox7 = NewCheck(page, "CheckBox7", QStringLiteral("添加商品时自动编号"));
    CheckBox8 = NewCheck(page, "CheckBox8", QStringLiteral("添加会员时自动编号"));
    CheckBox9 = NewCheck(page, "CheckBox9", QStringLiteral("发送短信时显示提示窗口"));
    CheckBox10 = NewCheck(page, "CheckBox10", QStringLiteral("POS端会员只能刷卡消费"));
    SpinEdit1 = new QSpinBox(page);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setRange(0, kMaxMoneyDecimals);
    CheckBox11 = NewCheck(page, "CheckBox11", QStringLiteral("销售时销售价小于成本价时不允许销售"));
    CheckBox12 = NewCheck(page, "CheckBox12", QStringLiteral("软件中只显示本店员工"));
    CheckBox13 = NewCheck(page, "CheckBox13", QStringLiteral("启用调拨审核功能"));
    CheckBox14 = NewCheck(page, "CheckBox14", QStringLiteral("库存调拨时显示成本价，不选中时显示零售价"));

    auto* rows = new QVBoxLayout(page);
    // Puts the given widgets on one row, with the stretch pushing them to the left. The widgets
    // belong to the page, so labels created inside a call need no other owner.
    const auto line = [&](std::initializer_list<QWidget*> widgets) {
        auto* row = new QHBoxLayout;
        for (QWidget* w : widgets) row->addWidget(w);
        row->addStretch();
        rows->addLayout(row);
    };
    line({CheckBox1, AdvEdit1, new QLabel(QStringLiteral("元时弹出提示"), page)});
    line({CheckBox2});
    line({CheckBox3});
    line({CheckBox4});
    line({CheckBox5});
    line({new QLabel(QStringLiteral("POS端结账时精确到"), page), AdvComboBox1, CheckBox6});
    line({CheckBox7, CheckBox8});
    line({CheckBox9});
    line({CheckBox10});
    line({new QLabel(QStringLiteral("后台程序中金额保留"), page), SpinEdit1, new QLabel(QStringLiteral("位小数(0-4位)"), page)});
    line({CheckBox11});
    line({CheckBox12});
    line({CheckBox13});
    line({CheckBox14});

    Button1 = NewButton(this, QStringLiteral("保存(F5)"), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出(Esc)"), "Button2");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(page);
    layout->addLayout(ButtonRow({Button1, Button2}));

    // The toggled signal also fires when code changes the box, not only on a click. Unticking sets
    // the amount to 0, since an amount of 0 is how the row stores a switched-off warning.
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) {
        AdvEdit1->setEnabled(on);
        if (!on) AdvEdit1->setText(QStringLiteral("0"));
    });
    connect(Button1, &QPushButton::clicked, this, &TF_Set_Parameter::Save);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    (new TKeyMap(this))->on(Qt::Key_F5, Button1);

    TClientDataSet setup;
    if (Select_SQL(QStringLiteral("select * from Sys_Setup"), setup) && !setup.IsEmpty()) {
        setup.First();
        ShowParameters(setup);
    } else {
        // CheckBox1 starts unticked and has sent no signal, so the amount box has to be disabled
        // by hand to match it.
        AdvEdit1->setEnabled(false);
    }
}

TF_Set_Parameter::~TF_Set_Parameter()
{
    if (F_Set_Parameter == this) F_Set_Parameter = nullptr;
}

void TF_Set_Parameter::ShowParameters(const TClientDataSet& row)
{
    // One column holds both the switch and the amount: a stored 5 ticks CheckBox1 and shows the
    // amount, a stored 0 leaves it unticked.
    const engine::Money warning = row.FieldByName(QStringLiteral("PurchasePrice_TS")).AsMoney();
    AdvEdit1->setText(QString::fromStdString(warning.toString(2)));
    CheckBox1->setChecked(warning != engine::Money());
    // Setting a box to the state it already has emits no signal. With an amount of 0 the handler
    // would not run, so the enabled state is set here as well.
    AdvEdit1->setEnabled(CheckBox1->isChecked());
    CheckBox2->setChecked(RowFlag(row, "P_MinimumPrice_TS"));
    CheckBox3->setChecked(RowFlag(row, "Fkc"));
    CheckBox4->setChecked(RowFlag(row, "CK_TS"));
    CheckBox5->setChecked(RowFlag(row, "SelectMH"));
    // A value outside the list is pulled to the nearest item, 7 to 2 and -1 to 0; otherwise the
    // combo box could end up with nothing selected.
    AdvComboBox1->setCurrentIndex(std::clamp(row.FieldByName(QStringLiteral("POSws")).AsInteger(), 0, 2));
    CheckBox6->setChecked(RowFlag(row, "POSws_zt"));
    CheckBox7->setChecked(RowFlag(row, "SPid"));
    CheckBox8->setChecked(RowFlag(row, "MemberID"));
    CheckBox9->setChecked(RowFlag(row, "SMS_TX"));
    CheckBox10->setChecked(RowFlag(row, "hysk"));
    // A stored 6 is shown as 4, and the next save writes that 4.
    SpinEdit1->setValue(std::clamp(row.FieldByName(QStringLiteral("htxsw")).AsInteger(), 0, kMaxMoneyDecimals));
    CheckBox11->setChecked(RowFlag(row, "set_xscb"));
    CheckBox12->setChecked(RowFlag(row, "Setup_ygxx"));
    CheckBox13->setChecked(RowFlag(row, "Setup_Kcdb"));
    CheckBox14->setChecked(RowFlag(row, "Setup_Kcdb_Cbj"));
}

// Returns two statements in one text. The update has no where clause and relies on Sys_Setup
// holding a single row; the insert before it does nothing when a row exists. With CheckBox2 ticked
// and CheckBox3 not, the text contains ",P_MinimumPrice_TS=1,Fkc=0". SPidws has no control on the
// page and is written as 5 each time. A combo box without a selection has index -1, which is
// stored as 0.
QString TF_Set_Parameter::UpdateStatement() const
{
    engine::Money warning;
    // An unticked box or text that does not parse gives 0, so the warning is saved as off. The
    // reset is explicit because parse has been handed the variable and may have touched it.
    if (!CheckBox1->isChecked() || !engine::Money::parse(AdvEdit1->text().trimmed().toStdString(), warning))
        warning = engine::Money();
    const int decimals = std::clamp(SpinEdit1->value(), 0, kMaxMoneyDecimals);
    // An account set without its parameter row gets one, so that the update has a row to change.
    return QStringLiteral("insert into Sys_Setup (SPidws) select 5 where not exists (select 1 from Sys_Setup);")
         + QStringLiteral("update Sys_Setup set PurchasePrice_TS=") + SqlNumber(warning)
         + QStringLiteral(",P_MinimumPrice_TS=") + Flag(CheckBox2) + QStringLiteral(",Fkc=") + Flag(CheckBox3)
         + QStringLiteral(",CK_TS=") + Flag(CheckBox4) + QStringLiteral(",SelectMH=") + Flag(CheckBox5)
         + QStringLiteral(",POSws=") + SqlNumber(std::max(0, AdvComboBox1->currentIndex()))
         + QStringLiteral(",SPid=") + Flag(CheckBox7) + QStringLiteral(",SPidws=5,MemberID=") + Flag(CheckBox8)
         + QStringLiteral(",SMS_TX=") + Flag(CheckBox9) + QStringLiteral(",POSws_zt=") + Flag(CheckBox6)
         + QStringLiteral(",hysk=") + Flag(CheckBox10) + QStringLiteral(",htxsw=") + SqlNumber(decimals)
         + QStringLiteral(",set_xscb=") + Flag(CheckBox11) + QStringLiteral(",Setup_ygxx=") + Flag(CheckBox12)
         + QStringLiteral(",Setup_Kcdb=") + Flag(CheckBox13) + QStringLiteral(",Setup_Kcdb_Cbj=") + Flag(CheckBox14);
}

void TF_Set_Parameter::Save()
{
    // On failure the globals keep their old values and no success message appears.
    if (!Exec_SQL(UpdateStatement())) return;
    // These globals are the parameters already loaded in this program; the other settings are only
    // written to the row. The dialog stays open after saving.
    htxsw = std::clamp(SpinEdit1->value(), 0, kMaxMoneyDecimals);
    Setup_ygxx = CheckBox12->isChecked();
    Setup_Kcdb = CheckBox13->isChecked();
    Setup_Kcdb_Cbj = CheckBox14->isChecked();
    InfoBox(QStringLiteral("保存成功！"));
}
