#pragma once
// TF_KC_BJ "库存报警": the products whose total stock lies above their upper or below their lower
// limit; a limit changed from the list; the list turned into a temporary goods receipt and a temporary
// purchase return.
#include "backoffice/core/tab_screen.h"
#include "common/data/client_data_set.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class TDBGridEh;

class TF_KC_BJ : public TTabScreen {
    Q_OBJECT
public:
    TF_KC_BJ();
    ~TF_KC_BJ() override;

    TClientDataSet CDS_Bj;
    TDBGridEh* DBGridEh1;
    QLineEdit* AdvEdit1;     // 商品编码或名称：
    QComboBox* AdvComboBox1; // 报警类型：
    QPushButton* QueryButton;
    QPushButton* ExportButton;
    QPushButton* PrintButton;
    QPushButton* LimitButton;    // 修改数量
    QPushButton* DocumentButton; // 生成单据
    QPushButton* CloseButton;

    void Query();
    void ChangeLimit();
    void MakeDocuments();

private:
    // Each document keeps its key until both are stored, so that a retry stores neither twice.
    QString receiptKey_, returnKey_;
};

extern TF_KC_BJ* F_KC_BJ;
