/*
 * Builds a dialog around a list of tickable entries and gives access to the ticks by position. The
 * list is filled through AddColumn, and the index taken by Checked and SetChecked is the order of
 * those calls, counted from 0. Both buttons just end the dialog, so the ticks stay in the list and
 * can be read for as long as the object lives.
 */
#include "common/grid/f_se_ttitle.h"
#include "common/ui/form_builder.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TF_SeTtitle* F_SeTtitle = nullptr;

TF_SeTtitle::TF_SeTtitle(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_SeTtitle"));
    setWindowTitle(QStringLiteral("设置显示列"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    F_SeTtitle = this;

    GroupBox1 = new QGroupBox(QStringLiteral("设置下列要显示的列"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    CheckListBox1 = new QListWidget(GroupBox1);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    auto* groupLayout = new QVBoxLayout(GroupBox1);
    groupLayout->addWidget(CheckListBox1);

    Label1 = new QLabel(QStringLiteral("说明：打勾的列每次打开窗口时都显示，不打勾的列不显示。"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setStyleSheet(QStringLiteral("color: blue;"));

    Button1 = NewButton(this, QStringLiteral("保存"), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出"), "Button2");
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = ButtonRow({Button1, Button2});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1, 1);
    layout->addWidget(Label1);
    layout->addLayout(buttons);
    resize(300, 420);
}

TF_SeTtitle::~TF_SeTtitle()
{
    // If a second dialog was created meanwhile, the pointer names that newer one, and destroying
    // the older must not clear it.
    if (F_SeTtitle == this) F_SeTtitle = nullptr;
}

void TF_SeTtitle::AddColumn(const QString& caption, bool visible)
{
    // Given the list as parent, the item appends itself and belongs to the list.
    auto* item = new QListWidgetItem(caption, CheckListBox1);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(visible ? Qt::Checked : Qt::Unchecked);
}

int TF_SeTtitle::ColumnCount() const { return CheckListBox1->count(); }

bool TF_SeTtitle::Checked(int index) const
{
    // item() returns null for an index outside the list, which counts as not ticked.
    const QListWidgetItem* item = CheckListBox1->item(index);
    return item && item->checkState() == Qt::Checked;
}

void TF_SeTtitle::SetChecked(int index, bool checked)
{
    if (QListWidgetItem* item = CheckListBox1->item(index)) item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}
