/*
 * Collects the conditions of a new stocktake and runs the query that fills Snapshot. The
 * constructor loads warehouses and classes and ties each comparison's operator and number to its
 * check box. TakeSnapshot validates the input, has SnapshotSql build the query and accepts the
 * dialog only if the select succeeds, so the caller should read Snapshot only after acceptance.
 * The radio buttons play no part in the query.
 */
#include "backoffice/stocktake/f_pdnew.h"

#include "backoffice/stocktake/stocktake_counts.h"
#include "common/core/public_globals.h"
#include "common/net/server_gateway.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>
#include <tuple>

TF_PdNew* F_PdNew = nullptr;

namespace {

// The texts must stay among those ComparisonOperator knows, since any other would drop the
// condition from the SQL. The box starts disabled, matching its unticked check box.
QComboBox* PdNewOperatorBox(QWidget* parent, const char* name)
{
    auto* box = Named(new QComboBox(parent), name);
    box->addItems({QStringLiteral("="), QStringLiteral(">"), QStringLiteral("<"), QStringLiteral("<>"), QStringLiteral(">="),
                   QStringLiteral("<=")});
    box->setEnabled(false);
    return box;
}

// The number of a ticked comparison; false (with the message shown) when it is no number.
bool PdNewComparison(QCheckBox* on, QComboBox* op, QLineEdit* number, const QString& refusal, TStockComparison& out)
{
    // An unticked comparison passes without its number being read, so leftover text in a disabled
    // edit can't block the snapshot; out.value then keeps its default of 0.
    out.on = on->isChecked();
    out.op = op->currentText();
    if (!out.on) return true;
    bool ok = false;
    out.value = number->text().trimmed().toDouble(&ok);
    if (ok && std::isfinite(out.value)) return true;
    InfoBox(refusal);
    number->setFocus();
    return false;
}

} // namespace

TF_PdNew::TF_PdNew(QWidget* parent) : QDialog(parent)
{
    F_PdNew = this;
    setObjectName(QStringLiteral("F_PdNew"));
    setWindowTitle(QStringLiteral("新增盘点单"));
    AdvComboBox1 = Named(new QComboBox(this), "AdvComboBox1");
    AdvComboBox1->addItems(Ware_Name);
    AdvComboBox1->setCurrentIndex(Ware_Name.isEmpty() ? -1 : 0);
    AdvComboBox2 = Named(new QComboBox(this), "AdvComboBox2");
    TClientDataSet classes;
    // If the select fails, both the class box and ClassCodes stay empty, the index becomes -1 and
    // the snapshot can still be taken, without a class filter.
    if (Select_SQL(QStringLiteral("select Child_Num, NoteName from Part_Class order by id"), classes))
        for (classes.First(); !classes.Eof(); classes.Next()) {
            // Code and name are appended in the same pass because TakeSnapshot finds the code by
            // the box's index; sorting or filtering just one of them would select the wrong class.
            ClassCodes << classes.FieldByName(QStringLiteral("Child_Num")).AsString();
            AdvComboBox2->addItem(classes.FieldByName(QStringLiteral("NoteName")).AsString());
        }
    AdvComboBox2->setCurrentIndex(ClassCodes.isEmpty() ? -1 : 0);
    CheckBox1 = Named(new QCheckBox(QStringLiteral("库存数量"), this), "CheckBox1");
    AdvComboBox3 = PdNewOperatorBox(this, "AdvComboBox3");
    AdvEdit1 = Named(new QLineEdit(QStringLiteral("0"), this), "AdvEdit1");
    AdvEdit1->setEnabled(false);
    CheckBox2 = Named(new QCheckBox(QStringLiteral("库存金额"), this), "CheckBox2");
    AdvComboBox4 = PdNewOperatorBox(this, "AdvComboBox4");
    AdvEdit2 = Named(new QLineEdit(QStringLiteral("0"), this), "AdvEdit2");
    AdvEdit2->setEnabled(false);
    RadioButton1 = Named(new QRadioButton(QStringLiteral("盘点数量默认为0"), this), "RadioButton1");
    RadioButton2 = Named(new QRadioButton(QStringLiteral("盘点数量默认为库存数量"), this), "RadioButton2");
    RadioButton2->setChecked(true);
    Button1 = NewButton(this, QStringLiteral("确定"), "Button1");
    Button2 = NewButton(this, QStringLiteral("取消"), "Button2");

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("仓库名称："), this), 0, 0);
    grid->addWidget(AdvComboBox1, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("商品类型："), this), 1, 0);
    grid->addWidget(AdvComboBox2, 1, 1, 1, 2);
    grid->addWidget(CheckBox1, 2, 0);
    grid->addWidget(AdvComboBox3, 2, 1);
    grid->addWidget(AdvEdit1, 2, 2);
    grid->addWidget(CheckBox2, 3, 0);
    grid->addWidget(AdvComboBox4, 3, 1);
    grid->addWidget(AdvEdit2, 3, 2);
    auto* start = new QGroupBox(QStringLiteral("盘点数量"), this);
    auto* startLayout = new QVBoxLayout(start);
    startLayout->addWidget(RadioButton1);
    startLayout->addWidget(RadioButton2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(start);
    layout->addLayout(ButtonRow({Button1, Button2}));

    // The lambda copies the two pointers, since the tuple they come from is gone by the time a box
    // is toggled. Unticking keeps the operator and number for a later tick.
    for (auto [box, op, number] : {std::tuple{CheckBox1, AdvComboBox3, AdvEdit1}, std::tuple{CheckBox2, AdvComboBox4, AdvEdit2}})
        connect(box, &QCheckBox::toggled, this, [op, number](bool on) {
            op->setEnabled(on);
            number->setEnabled(on);
        });
    connect(Button1, &QPushButton::clicked, this, &TF_PdNew::TakeSnapshot);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    new TKeyMap(this);
}

TF_PdNew::~TF_PdNew()
{
    // The test keeps a newer dialog's pointer intact when an older one is destroyed after it.
    if (F_PdNew == this) F_PdNew = nullptr;
}

void TF_PdNew::TakeSnapshot()
{
    if (AdvComboBox1->currentIndex() < 0) {
        InfoBox(QStringLiteral("请先选择盘点仓库！"));
        AdvComboBox1->setFocus();
        return;
    }
    TStockComparison quantity, cost;
    // The checks stop at the first refusal, so a single message appears and the focus stays on the
    // edit it concerns.
    if (!PdNewComparison(CheckBox1, AdvComboBox3, AdvEdit1, QStringLiteral("库存数量必须是数字！"), quantity) ||
        !PdNewComparison(CheckBox2, AdvComboBox4, AdvEdit2, QStringLiteral("库存金额必须是数字！"), cost))
        return;
    // value() gives an empty string for index -1, which SnapshotSql takes as no class condition.
    const QString classCode = ClassCodes.value(AdvComboBox2->currentIndex());
    if (Select_SQL(SnapshotSql(AdvComboBox1->currentText(), classCode, quantity, cost), Snapshot)) accept();
}
