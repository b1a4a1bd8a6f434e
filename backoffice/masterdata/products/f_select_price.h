#pragma once
// TF_SelectPrice "选择价格": a short list of a product's other prices; the opener fills the rows,
// shows it and, on OK, takes its own value for the chosen row (1 to the number of prices).
#include <QDialog>
#include <QList>
#include <QPair>

class QPushButton;
class QTableWidget;

class TF_SelectPrice : public QDialog {
    Q_OBJECT
public:
    explicit TF_SelectPrice(QWidget* parent = nullptr);
    ~TF_SelectPrice() override;

    // Row 0 "价格类型" / "价格", then one row per price kind and its price text.
    void SetPrices(const QList<QPair<QString, QString>>& prices);
    // The chosen row, 1 for the first price; 0 when none is chosen.
    int Row() const;

    QTableWidget* StringGrid1;
    QPushButton* Button1; // 确定
    QPushButton* Button2; // 取消
};

extern TF_SelectPrice* F_SelectPrice;
