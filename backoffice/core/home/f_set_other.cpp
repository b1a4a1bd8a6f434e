/*
 * Builds a fixed-size dialog of buttons in a three-column grid. EntryButton makes each button,
 * sets its enabled state and tooltip from the entry's availability, and on a click passes the
 * entry to the main window's RunEntry. The dialog publishes itself through F_Set_Other for as long
 * as it exists.
 */
#include "backoffice/core/home/f_set_other.h"

#include "backoffice/core/main_window.h"
#include "common/ui/key_map.h"

#include <QGridLayout>
#include <QPushButton>

#include <iterator>

TF_Set_Other* F_Set_Other = nullptr;

TF_Set_Other::TF_Set_Other(QWidget* parent) : QDialog(parent)
{
    F_Set_Other = this;
    setObjectName(QStringLiteral("F_Set_Other"));
    setWindowTitle(QStringLiteral("其它设置"));
    new TKeyMap(this);

    Button1 = EntryButton("Button1", "修改密码", TEntryId::ChangePassword);
    Button2 = EntryButton("Button2", "数据备份", TEntryId::Backup);
    Button3 = EntryButton("Button3", "数据恢复", TEntryId::Restore);
    Button4 = EntryButton("Button4", "本单位信息", TEntryId::Company);
    Button5 = EntryButton("Button5", "参数设置", TEntryId::Parameters);
    Button6 = EntryButton("Button6", "系统初始化", TEntryId::Initialization);
    Button7 = EntryButton("Button7", "报表设计", TEntryId::ReportDesign);
    Button8 = EntryButton("Button8", "查看日志", TEntryId::OperationLog);
    Button9 = EntryButton("Button9", "期初建账", TEntryId::OpeningStock);
    Button10 = EntryButton("Button10", "付款方式", TEntryId::PaymentMethods);
    Button12 = EntryButton("Button12", "升级数据库", TEntryId::UpgradeDatabase);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(24, 24, 24, 24);
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(12);
    QPushButton* const order[] = {Button1, Button2, Button3, Button4, Button5, Button6,
                                  Button7, Button8, Button9, Button10, Button12};
    // Fills row by row, three to a row: Button12 has index 10 and lands in row 3, column 1.
    for (int i = 0; i < int(std::size(order)); ++i)
        grid->addWidget(order[i], i / 3, i % 3);
    // Must come after the grid is filled, since the size hint is worked out from the widgets in
    // the layout.
    setFixedSize(sizeHint());
}

TF_Set_Other::~TF_Set_Other()
{
    // Cleared only if it still points here, so destroying an older dialog does not wipe the
    // pointer to a newer one.
    if (F_Set_Other == this)
        F_Set_Other = nullptr;
}

QPushButton* TF_Set_Other::EntryButton(const char* name, const char* caption, TEntryId entry)
{
    auto* button = new QPushButton(QString::fromUtf8(caption), this);
    button->setObjectName(QString::fromLatin1(name));
    button->setMinimumSize(120, 40);
    // Push buttons in a dialog are auto-default otherwise, and Enter could then trigger one.
    button->setAutoDefault(false);
    // Availability is read once, here; an open dialog does not follow later changes.
    button->setEnabled(IsEntryBuilt(entry));
    button->setToolTip(EntryUnavailableReason(ScreenEntry(entry)));
    button->setAccessibleDescription(button->toolTip());
    connect(button, &QPushButton::clicked, this, [button, entry] {
        // Form1 is tested at click time, so a click does nothing when there is no main window.
        if (Form1)
            Form1->RunEntry(entry, button);
    });
    return button;
}
