/*
 * Lets the user pick or delete one of the stocktake drafts read from the server. The filter
 * controls feed Query, which reloads CDS_Open; the grid shows that data set, and DeleteDraft and
 * Choose act on its current row. Choosing closes the dialog as accepted and leaves that row
 * current for the code that opened it.
 */
#include "backoffice/stocktake/f_openpd.h"

#include "backoffice/core/dm.h"
#include "backoffice/stocktake/stocktake_counts.h"
#include "common/core/public_globals.h"
#include "common/core/sql_text.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/get_selectck.h"
#include "common/grid/select_date.h"
#include "common/lists/combo_fillers.h"
#include "common/net/server_gateway.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

TF_OpenPD* F_OpenPD = nullptr;

namespace {

// The quick picks of the draft dialog: 今天, 昨天, 本周, 本月, 本年 and 所有, each querying at once.
QMenu* OpenPdDateMenu(TF_OpenPD* dialog)
{
    auto* menu = new QMenu(dialog);
    for (int preset : {0, 1, 3, 5}) {
        menu->addAction(SelectDateCaption(preset), dialog, [dialog, preset] {
            Set_Select_Date(dialog->DateTimePicker1, dialog->DateTimePicker2, dialog->Button1, preset);
        });
        // The year has no preset number here, so its entry is built by hand right after preset 5,
        // which keeps it ahead of the last entry. It runs from January 1 to today: on 17 May 2024
        // the range is 2024-01-01 to 2024-05-17.
        if (preset == 5)
            menu->addAction(QStringLiteral("本年"), dialog, [dialog] {
                const QDate today = SelectDateToday();
                dialog->DateTimePicker1->setDate(QDate(today.year(), 1, 1));
                dialog->DateTimePicker2->setDate(today);
                dialog->Button1->click();
            });
    }
    menu->addAction(SelectDateCaption(7), dialog,
                    [dialog] { Set_Select_Date(dialog->DateTimePicker1, dialog->DateTimePicker2, dialog->Button1, 7); });
    return menu;
}

} // namespace

TF_OpenPD::TF_OpenPD(QWidget* parent) : QDialog(parent)
{
    F_OpenPD = this;
    setObjectName(QStringLiteral("F_OpenPD"));
    setWindowTitle(QStringLiteral("打开盘点单"));
    AdvComboBox1 = Named(new QComboBox(this), "AdvComboBox1");
    // Entry 0 stands for no restriction in both boxes; Query relies on this and treats only
    // indexes above 0 as a filter.
    AdvComboBox1->addItem(QStringLiteral("所有仓库"));
    AdvComboBox1->addItems(Ware_Name);
    AdvComboBox2 = Named(new QComboBox(this), "AdvComboBox2");
    // Without the data module the operator box still works, holding just the entry for all
    // operators.
    if (DM) Load_Czy(AdvComboBox2, DM->CDS_Czy);
    AdvComboBox2->insertItem(0, QStringLiteral("所有"));
    // Set after the insertion because putting an item in front of a selected one moves the
    // selection along with it.
    AdvComboBox2->setCurrentIndex(0);
    CheckBox1 = Named(new QCheckBox(QStringLiteral("盘点时间"), this), "CheckBox1");
    DateTimePicker1 = NewDateBox(this, SelectDateToday(), "DateTimePicker1");
    DateTimePicker2 = NewDateBox(this, SelectDateToday(), "DateTimePicker2");
    MoreButton = NewButton(this, QStringLiteral("更多查询"), "MoreButton");
    MoreButton->setMenu(OpenPdDateMenu(this));
    Button1 = NewButton(this, QStringLiteral("查询"), "Button1");
    Button2 = NewButton(this, QStringLiteral("删除"), "Button2");
    Button3 = NewButton(this, QStringLiteral("选中"), "Button3");
    Button4 = NewButton(this, QStringLiteral("退出"), "Button4");
    // Matches the unchecked CheckBox1: the dates take no part until it is ticked. The casts give
    // the braced list a single element type.
    for (QWidget* w : {static_cast<QWidget*>(DateTimePicker1), static_cast<QWidget*>(DateTimePicker2), static_cast<QWidget*>(MoreButton)})
        w->setEnabled(false);
    DBGridEh1 = Named(new TDBGridEh(this), "DBGridEh1");
    DBGridEh1->SetDataSet(&CDS_Open);
    DBGridEh1->AddColumn(QStringLiteral("PD_ID"), QStringLiteral("单据号"), 130).SetFooter(TFooterKind::Count);
    DBGridEh1->AddColumn(QStringLiteral("Date_Time"), QStringLiteral("日期"), 90);
    DBGridEh1->AddColumn(QStringLiteral("W_Name"), QStringLiteral("盘点仓库"), 90);
    DBGridEh1->AddColumn(QStringLiteral("U_Name"), QStringLiteral("操作员"), 80);
    DBGridEh1->AddColumn(QStringLiteral("Personnel_Name"), QStringLiteral("经办人"), 80);
    DBGridEh1->SetRowSelect(true);

    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("盘点仓库："), this));
    filters->addWidget(AdvComboBox1);
    filters->addWidget(new QLabel(QStringLiteral("操作员："), this));
    filters->addWidget(AdvComboBox2);
    filters->addWidget(CheckBox1);
    filters->addWidget(DateTimePicker1);
    filters->addWidget(new QLabel(QStringLiteral("至"), this));
    filters->addWidget(DateTimePicker2);
    filters->addWidget(MoreButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(DBGridEh1, 1);
    layout->addWidget(new QLabel(QStringLiteral("  F2-查询 F3-删除 F4-选中 Esc-退出"), this));
    layout->addLayout(ButtonRow({Button1, Button2, Button3, Button4}));
    resize(640, 400);

    // Ticking only unlocks the date controls; the list changes at the next query.
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) {
        DateTimePicker1->setEnabled(on);
        DateTimePicker2->setEnabled(on);
        MoreButton->setEnabled(on);
    });
    // Connected after the boxes are filled, so that filling them does not send queries. From here
    // on a new choice reloads the list at once, while edited dates wait for Button1.
    for (QComboBox* box : {AdvComboBox1, AdvComboBox2}) connect(box, &QComboBox::currentIndexChanged, this, &TF_OpenPD::Query);
    connect(Button1, &QPushButton::clicked, this, &TF_OpenPD::Query);
    connect(Button2, &QPushButton::clicked, this, &TF_OpenPD::DeleteDraft);
    connect(Button3, &QPushButton::clicked, this, &TF_OpenPD::Choose);
    connect(Button4, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TF_OpenPD::Choose);
    auto* keys = new TKeyMap(this);
    keys->on(Qt::Key_F2, Button1).on(Qt::Key_F3, Button2).on(Qt::Key_F4, Button3).onEnter(DBGridEh1, Button3);
    // Fills the list before the dialog is shown, with all warehouses, all operators and no date
    // limit.
    Query();
}

TF_OpenPD::~TF_OpenPD()
{
    if (F_OpenPD == this) F_OpenPD = nullptr;
}

void TF_OpenPD::Query()
{
    // Index 0 and the empty selection -1 both give an empty name, meaning no filter on that field.
    const QString warehouse = AdvComboBox1->currentIndex() > 0 ? AdvComboBox1->currentText() : QString();
    const QString operatorName = AdvComboBox2->currentIndex() > 0 ? AdvComboBox2->currentText() : QString();
    // The dates are passed even when unticked; the flag before them says whether they count. The
    // fixed yyyy-MM-dd format keeps the text independent of the user's locale.
    Select_SQL(DraftsSql(Chain_ID, warehouse, Get_Selectck(AdvComboBox1), operatorName, CheckBox1->isChecked(),
                         DateTimePicker1->date().toString(QStringLiteral("yyyy-MM-dd")),
                         DateTimePicker2->date().toString(QStringLiteral("yyyy-MM-dd"))),
               CDS_Open);
}

void TF_OpenPD::DeleteDraft()
{
    // The empty test comes first, so no question is asked when there is no row to delete.
    if (CDS_Open.IsEmpty() || !AskYesNo(QStringLiteral("是否要删除该单据?"))) return;
    // Only the draft's rows: a posted stocktake of the same number stays in the history.
    if (Exec_SQL(QStringLiteral("delete from StockPD where PDZT = 0 and PD_ID = ") +
                 QuotedStr(CDS_Open.FieldByName(QStringLiteral("PD_ID")).AsString())))
        CDS_Open.Delete();
}

void TF_OpenPD::Choose()
{
    // With an empty list the dialog stays open, so an accepted result means that CDS_Open has a
    // current row.
    if (!CDS_Open.IsEmpty()) accept();
}
