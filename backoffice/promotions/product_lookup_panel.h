#pragma once
// The drop panel of the product boxes of the gift-scheme editor: the active products under the box
// that opened it, "选中" and "取消". Enter in a box looks its text up: one product is taken at once;
// otherwise the panel shows what matched (or, when it is already open for that box, the focus moves
// into it, or stays in the box when nothing matched). While the panel is open, the arrow keys in its
// box move through the list.
#include "common/data/client_data_set.h"

#include <QFrame>

class QLineEdit;
class QPushButton;
class TDBGridEh;
class TKeyMap;

class TProductLookupPanel : public QFrame {
    Q_OBJECT
public:
    explicit TProductLookupPanel(QWidget* dialog);

    TClientDataSet CDS_Select; // p_id, p_name, P_Unit, P_Type, P_RetailPrice
    TDBGridEh* DBGridEh1;
    QPushButton* Button1;      // 选中
    QPushButton* Button2;      // 取消

    // The box's ">" button: every active product.
    void OpenFor(QLineEdit* box);
    // Enter in the box.
    void LookUp(QLineEdit* box);
    // Takes the current row for the box that opened the panel.
    void Take();
    // Enter in the list takes its row; the arrow keys of the box move the list.
    void BindKeys(TKeyMap& keys, std::initializer_list<QLineEdit*> boxes);
    QLineEdit* Box() const { return box_; }

signals:
    // A product was taken for the box: the current row of CDS_Select is the product.
    void Taken(QLineEdit* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Query(const QString& search);
    void ShowUnder(QLineEdit* box);

    QLineEdit* box_ = nullptr;
};
