#pragma once
// TF_hyczyh "储值优惠": one bonus tier of the top-ups (hyczyh): name, threshold and bonus. Tag holds the
// tier's id for a change, 0 for a new tier.
#include <QDialog>

class QLineEdit;
class QPushButton;
class TClientDataSet;

class TF_hyczyh : public QDialog {
    Q_OBJECT
public:
    explicit TF_hyczyh(QWidget* parent = nullptr);
    ~TF_hyczyh() override;

    // A change: the tier of the current row of `tiers` (id, mc, czje, yhje).
    void ShowTier(const TClientDataSet& tiers);

    qint64 Tag = 0;
    QLineEdit* Edit1;     // 优惠名称：
    QLineEdit* Edit2;     // 储值金额：
    QLineEdit* Edit3;     // 赠送金额：
    QPushButton* Button1; // 保存
    QPushButton* Button2; // 退出

    void Save();
};

extern TF_hyczyh* F_hyczyh;
