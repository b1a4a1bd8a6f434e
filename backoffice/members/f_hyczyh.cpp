/*
 * Edits one recharge bonus tier: its name, the amount to be paid in and the amount given on top.
 * ShowTier fills the boxes from the data set's current row and remembers the row's id in Tag,
 * which Save hands to TierSaveSql. For an existing tier, ShowTier therefore has to be called
 * before the user can save.
 */
#include "backoffice/members/f_hyczyh.h"

#include "backoffice/members/member_queries.h"
#include "common/data/client_data_set.h"
#include "common/net/server_gateway.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"
#include "common/ui/number_boxes.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TF_hyczyh* F_hyczyh = nullptr;

TF_hyczyh::TF_hyczyh(QWidget* parent) : QDialog(parent)
{
    F_hyczyh = this;
    setObjectName(QStringLiteral("F_hyczyh"));
    setWindowTitle(QStringLiteral("储值优惠"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(50);
    Edit2 = NewNumberBox(this, "Edit2", 2, QStringLiteral("0.00"));
    Edit3 = NewNumberBox(this, "Edit3", 2, QStringLiteral("0.00"));
    Button1 = NewButton(this, QStringLiteral("保存"), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出"), "Button2");
    auto* grid = new QGridLayout;
    // One table drives the form's rows, in display order; each caption gets its box as buddy and
    // shares its grid row.
    const std::pair<const char*, QLineEdit*> rows[] = {{"优惠名称：", Edit1}, {"储值金额：", Edit2}, {"赠送金额：", Edit3}};
    int row = 0;
    for (const auto& [caption, box] : rows) {
        auto* label = new QLabel(QString::fromUtf8(caption), this);
        label->setBuddy(box);
        grid->addWidget(label, row, 0);
        // The row number advances only here, after the label has used it, so label and box land
        // side by side.
        grid->addWidget(box, row++, 1);
    }
    auto* note = new QLabel(QStringLiteral("说明：会员每次储值时，系统会根据储值金额自动计算赠送金额。"), this);
    note->setObjectName(QStringLiteral("Label4"));
    note->setStyleSheet(QStringLiteral("color: blue"));
    note->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(note);
    layout->addLayout(ButtonRow({Button1, Button2}));
    connect(Button1, &QPushButton::clicked, this, &TF_hyczyh::Save);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    new TKeyMap(this);
}

TF_hyczyh::~TF_hyczyh()
{
    // The global is cleared only if it still points to this dialog, not to one opened later.
    if (F_hyczyh == this) F_hyczyh = nullptr;
}

void TF_hyczyh::ShowTier(const TClientDataSet& tiers)
{
    Tag = tiers.FieldByName(QStringLiteral("id")).AsLargeInt();
    Edit1->setText(tiers.FieldByName(QStringLiteral("mc")).AsString());
    // Amounts are shown with two decimals, so 500 appears as 500.00, the format the boxes start
    // with.
    Edit2->setText(QString::fromStdString(tiers.FieldByName(QStringLiteral("czje")).AsMoney().toString(2)));
    Edit3->setText(QString::fromStdString(tiers.FieldByName(QStringLiteral("yhje")).AsMoney().toString(2)));
}

void TF_hyczyh::Save()
{
    const QString name = Edit1->text().trimmed();
    // The name is trimmed first, so one made of blanks alone is turned away too.
    if (name.isEmpty()) {
        InfoBox(QStringLiteral("优惠名称不能为空！"));
        Edit1->setFocus();
        return;
    }
    engine::Money threshold, bonus;
    // The second amount is read only if the first one could be. If either fails, nothing is sent
    // and the dialog stays open with the input intact.
    if (!ReadMoney(Edit2, threshold) || !ReadMoney(Edit3, bonus)) return;
    // The amounts go in as parsed Money values, while the description is built from the text as it
    // stands in the boxes.
    Exec_SQL(TierSaveSql(Tag, name, threshold, bonus, TierDescription(Edit2->text(), Edit3->text())));
    accept();
}
