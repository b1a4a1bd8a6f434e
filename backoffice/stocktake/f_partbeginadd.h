#pragma once
// TF_PartBeginAdd "期初库存录入": the opening quantity and cost of one product in a warehouse, saved
// with Spxx_Qcjz; a product with a shelf life asks for its production date first.
#include "engine/packet/packet.h"

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
class TClientDataSet;

class TF_PartBeginAdd : public QDialog {
    Q_OBJECT
public:
    // `product` is the list's current row (code, unit, barcode, shelf life, stock and cost).
    TF_PartBeginAdd(TClientDataSet& product, const QString& warehouse, QWidget* parent = nullptr);
    ~TF_PartBeginAdd() override;

    QLineEdit* AdvEdit1;   // 期初数量：
    QLineEdit* AdvEdit2;   // 成本价格：
    QLineEdit* AdvEdit3;   // 库存总值：
    QPushButton* Button1;  // 保存
    QPushButton* Button2;  // 退出(Esc)

    void Save();

private:
    void ShowTotal();
    TClientDataSet& product_;
    QString warehouse_;
};

extern TF_PartBeginAdd* F_PartBeginAdd;

// One opening stock row of the packet Spxx_Qcjz takes.
engine::Packet OpeningStockPacket(const QString& warehouse, const QString& productId, double cost, double quantity,
                                  const QString& unit, const QString& barcode, const QString& expiry);
