/*
 * Asks for the production date of incoming goods and works out the expiry date from it. Get_Yxq
 * skips the dialog for goods without shelf life; otherwise ShowProduct must run before the dialog
 * is shown, as it sets the days that are added. The label and the returned value both come from
 * ExpiryText, so what the clerk sees is what the line gets.
 */
#include "common/stock/f_yxq.h"
#include "common/ui/form_builder.h"

#include "common/stock/batch_product_group.h"
#include "common/ui/dialogs.h"
#include "common/ui/key_map.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TF_Yxq* F_Yxq = nullptr;

namespace {
// MM is the month; mm would be minutes. SQL date functions such as the date() in BatchQuery read
// dates in this form.
const QString kExpiryDateFormat = QStringLiteral("yyyy-MM-dd");
}

TF_Yxq::TF_Yxq(QWidget* parent) : QDialog(parent)
{
    F_Yxq = this;
    setObjectName(QStringLiteral("F_Yxq"));
    setWindowTitle(QStringLiteral("商品保质期"));

    GroupBox1 = new TBatchProductGroup(this);

    // Starts at today, so saving at once means goods produced today.
    AdvDateTimePicker1 = new QDateEdit(QDate::currentDate(), this);
    AdvDateTimePicker1->setObjectName(QStringLiteral("AdvDateTimePicker1"));
    AdvDateTimePicker1->setDisplayFormat(kExpiryDateFormat);
    AdvDateTimePicker1->setCalendarPopup(true);
    Label_gqrq = new QLabel(this);
    Label_gqrq->setObjectName(QStringLiteral("Label_gqrq"));
    Label_gqrq->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    auto* dates = new QFormLayout;
    dates->addRow(QStringLiteral("生产日期："), AdvDateTimePicker1);
    dates->addRow(QStringLiteral("过期日期："), Label_gqrq);

    auto* hint = new QLabel(QStringLiteral("该商品有[保质期]请输入商品的生产日期"), this);
    hint->setObjectName(QStringLiteral("Label_ts"));

    Button1 = NewButton(this, QStringLiteral("保存(F5)"), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出(Esc)"), "Button2");
    auto* buttons = ButtonRow({Button1, Button2});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addLayout(dates);
    layout->addWidget(hint);
    layout->addLayout(buttons);

    // Connected after the picker has its first date, so the label stays empty until ShowProduct
    // fills it; from then on each change of date updates it.
    connect(AdvDateTimePicker1, &QDateEdit::dateChanged, this, &TF_Yxq::ShowExpiry);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    auto* keys = new TKeyMap(this);
    keys->on(Qt::Key_F5, Button1).onEnter(AdvDateTimePicker1, Button1);
    AdvDateTimePicker1->setFocus();
}

TF_Yxq::~TF_Yxq()
{
    // Leaves the pointer alone when a newer dialog has taken it over.
    if (F_Yxq == this) F_Yxq = nullptr;
}

void TF_Yxq::ShowProduct(TClientDataSet& product)
{
    GroupBox1->ShowProduct(product);
    // Must precede ShowExpiry, which would otherwise add the old number of days. This yxq is a
    // count of days, while the yxq of Get_Yxq is the date text.
    yxq = ShelfLifeDays(product);
    ShowExpiry();
}

// Counts calendar days across month ends and leap years: 1 March with 30 days gives 31 March,
// which BatchQuery turns back into 1 March.
QString TF_Yxq::ExpiryText() const { return AdvDateTimePicker1->date().addDays(yxq).toString(kExpiryDateFormat); }

void TF_Yxq::ShowExpiry() { Label_gqrq->setText(ExpiryText()); }

bool Get_Yxq(TClientDataSet& CDS, QString& yxq)
{
    if (ShelfLifeDays(CDS) <= 0) return true;
    TF_Yxq dialog;
    dialog.ShowProduct(CDS);
    // On cancel the caller's yxq keeps its value, so the false result is the only sign.
    if (ShowModal(dialog) != QDialog::Accepted) return false;
    yxq = dialog.ExpiryText();
    return true;
}
