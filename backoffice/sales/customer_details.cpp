/*
 * Adds a details button, its menu and a group of read-only boxes to a host form, and swaps that
 * group with the form's header. BuildCustomerDetails must run first, since it creates the widgets
 * and keeps the header the other methods work on. Filling the boxes and showing them are separate
 * steps, so the fields can be set while the group is hidden.
 */
#include "backoffice/sales/customer_details.h"

#include "backoffice/sales/sale_customer.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPushButton* NewDetailsButton(QWidget* parent, const QString& caption, const char* name)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

QLineEdit* NewDetailsBox(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    return box;
}

} // namespace

void TCustomerDetails::BuildCustomerDetails(QWidget* form, QGroupBox* nameGroup, QHBoxLayout* nameRow, QGroupBox* header,
                                            QVBoxLayout* formLayout, std::function<void()> accountEntry)
{
    header_ = header;
    SpeedButton6 = NewDetailsButton(nameGroup, QStringLiteral("显示详细信息"), "SpeedButton6");
    nameRow->addWidget(SpeedButton6);
    PopupMenu1 = new QMenu(form);
    PopupMenu1->setObjectName("PopupMenu1");
    // `form` is the context of the connection, which ends with it; the lambda holds `this`, so
    // this object must live as long as the form can send the signal.
    PopupMenu1->addAction(QStringLiteral("客户详细信息"), form, [this] { ShowCustomerDetails(true); });
    PopupMenu1->addAction(QStringLiteral("客户账务信息"), form, std::move(accountEntry));
    QObject::connect(SpeedButton6, &QPushButton::clicked, form,
                     [this] { PopupMenu1->popup(SpeedButton6->mapToGlobal(QPoint(0, SpeedButton6->height()))); });

    RzGroupBox6 = new QGroupBox(form);
    RzGroupBox6->setObjectName("RzGroupBox6");
    AdvEdit_khlx = NewDetailsBox(RzGroupBox6, "AdvEdit_khlx");
    AdvEdit_khbz = NewDetailsBox(RzGroupBox6, "AdvEdit_khbz");
    AdvEdit_kh_ywy = NewDetailsBox(RzGroupBox6, "AdvEdit_kh_ywy");
    SpeedButton8 = NewDetailsButton(RzGroupBox6, QStringLiteral("隐藏详细信息"), "SpeedButton8");
    QObject::connect(SpeedButton8, &QPushButton::clicked, form, [this] { ShowCustomerDetails(false); });
    auto* row = new QHBoxLayout(RzGroupBox6);
    // The labels get no parent here; the layout gives them RzGroupBox6 as they are added.
    row->addWidget(new QLabel(QStringLiteral("客户类型：")));
    row->addWidget(AdvEdit_khlx, 1);
    row->addWidget(new QLabel(QStringLiteral("备注：")));
    row->addWidget(AdvEdit_khbz, 2);
    row->addWidget(new QLabel(QStringLiteral("业务员：")));
    row->addWidget(AdvEdit_kh_ywy, 1);
    row->addWidget(SpeedButton8);
    RzGroupBox6->hide();
    // `header` must sit directly in formLayout: at position 1 the group goes to 2, but a header
    // not found gives -1 and puts the group at 0, the top.
    formLayout->insertWidget(formLayout->indexOf(header) + 1, RzGroupBox6);
}

void TCustomerDetails::ShowCustomerFields(const TSaleCustomer& customer)
{
    AdvEdit_khlx->setText(customer.type);
    AdvEdit_khbz->setText(customer.note);
    AdvEdit_kh_ywy->setText(customer.salesman);
}

void TCustomerDetails::ShowCustomerDetails(bool shown)
{
    // Opposite values keep just one of the two visible.
    header_->setVisible(!shown);
    RzGroupBox6->setVisible(shown);
}
