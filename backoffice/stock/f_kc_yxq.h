#pragma once
// TF_KC_Yxq "商品有效期查询": the batches still in stock that expire within a number of days, or that
// have expired already, in one warehouse or in all.
#include "backoffice/core/tab_screen.h"
#include "common/data/client_data_set.h"

#include <QDate>

class QComboBox;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TDBGridEh;

class TF_KC_Yxq : public TTabScreen {
    Q_OBJECT
public:
    TF_KC_Yxq();
    ~TF_KC_Yxq() override;

    TClientDataSet CDS_Yxq;
    TDBGridEh* DBGridEh1;
    QComboBox* AdvComboBox1;    // 仓库名称：
    QRadioButton* RadioButton1; // 还有 N 天到期的商品
    QRadioButton* RadioButton2; // 所有已到期的商品
    QSpinBox* AdvEdit1;         // the days, kept in SysSetup.ini
    QPushButton* QueryButton;
    QPushButton* ExportButton;
    QPushButton* PrintButton;
    QPushButton* ViewButton;
    QPushButton* CloseButton;
    QDate Today; // the day the query counts from; invalid: the current date

    void Query();
    void ViewDocument();
};

extern TF_KC_Yxq* F_KC_Yxq;
