#pragma once
// TF_KC_MX "商品明细": every movement of a product with its quantity in and out and the balance after
// it. The stock overview opens it modally for one product (the product box holds its code); the
// inventory home page opens it as the tab "商品变动情况", where the product box searches by text.
#include "backoffice/queries/query_screen.h"
#include "common/data/client_data_set.h"

class QComboBox;
class QLabel;

class TF_KC_MX : public TQueryScreen {
    Q_OBJECT
public:
    TF_KC_MX();
    ~TF_KC_MX() override;

    TClientDataSet CDS_Mx;
    TDBGridEh* DBGridEh1;
    QComboBox* AdvComboBox1; // 仓库名称：
    QComboBox* AdvComboBox2; // 单据类型：
    QLabel* Label3;          // 商品名称：
    QLabel* Label5;          // 库存数量：
    QString P_ID;

    // What the overview sets before showing it modally: the product, the position of its warehouse box,
    // the product's name and stock. It queries only when asked.
    void OpenFor(const QString& productId, int warehouseIndex, const QString& name, double stock);

    void QueryTab(int tab) override;
    TDBGridEh* MainGrid(int) const override { return DBGridEh1; }
    void ViewDocument() override;

private:
    bool exact_ = false; // opened for one product
};

extern TF_KC_MX* F_KC_MX;

// "查看明细" of the overview and the movement summary: needs U_Kc position 16, then shows the ledger
// of the product modally, its warehouse box at `warehouseIndex`.
void ShowProductLedger(QWidget* parent, const QString& productId, int warehouseIndex, const QString& name, double stock);
