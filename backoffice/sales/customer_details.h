#pragma once
// The customer's details on the sale-side documents (the sale, the sales return): "显示详细信息"
// beside the customer's name opens a menu whose "客户详细信息" shows the customer's type, note and
// salesman in place of the header; "隐藏详细信息" brings the header back.
#include <functional>

class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QMenu;
class QPushButton;
class QVBoxLayout;
class QWidget;
struct TSaleCustomer;

class TCustomerDetails {
public:
    QPushButton* SpeedButton6 = nullptr; // 显示详细信息
    QMenu* PopupMenu1 = nullptr;
    QGroupBox* RzGroupBox6 = nullptr;    // the customer's details, shown in place of the header
    QLineEdit* AdvEdit_khlx = nullptr;
    QLineEdit* AdvEdit_khbz = nullptr;
    QLineEdit* AdvEdit_kh_ywy = nullptr;
    QPushButton* SpeedButton8 = nullptr; // 隐藏详细信息

    // "客户详细信息" / "隐藏详细信息".
    void ShowCustomerDetails(bool shown);

protected:
    // Adds the button to the name row of `nameGroup` and the details group to the form's layout just
    // below the header; "客户账务信息" runs `accountEntry`.
    void BuildCustomerDetails(QWidget* form, QGroupBox* nameGroup, QHBoxLayout* nameRow, QGroupBox* header,
                              QVBoxLayout* formLayout, std::function<void()> accountEntry);
    void ShowCustomerFields(const TSaleCustomer& customer);

private:
    QGroupBox* header_ = nullptr;
};
