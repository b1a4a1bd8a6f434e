#pragma once
// TF_PartBegin "商品期初建账": the stock items of a warehouse with their stock; "期初建账" enters the
// opening quantity and cost of one (TF_PartBeginAdd), "导入" reads them from a workbook (TF_Qcjz_in).
#include "backoffice/core/tab_screen.h"
#include "common/data/client_data_set.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class TDBGridEh;

class TF_PartBegin : public TTabScreen {
    Q_OBJECT
public:
    TF_PartBegin();
    ~TF_PartBegin() override;

    QComboBox* AdvComboBox1;  // 选择建账仓库：
    QLineEdit* Edit1;         // 请输入商品编码或名称：
    QPushButton* Button1;     // 查询
    QPushButton* Button2;     // 期初建账
    QPushButton* Button3;     // 导入
    QPushButton* Button4;     // 导出
    QPushButton* Button5;     // 打印
    TDBGridEh* DBGridEh1;
    TClientDataSet CDS_Spxx;

    void Query();
    void EnterOpeningStock();
    void ImportOpeningStock();
};

extern TF_PartBegin* F_PartBegin;

// The stock items in use with their stock in the warehouse, filtered by a text when it is filled.
QString OpeningStockListSql(const QString& warehouse, const QString& text);
