#pragma once
// TF_PdNew "新增盘点单": the snapshot of a new stocktake: the warehouse, a class, optional conditions
// on the stock quantity and the average cost, and what the counted quantity starts at.
#include "common/data/client_data_set.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TF_PdNew : public QDialog {
    Q_OBJECT
public:
    explicit TF_PdNew(QWidget* parent = nullptr);
    ~TF_PdNew() override;

    QComboBox* AdvComboBox1;    // 仓库名称：
    QComboBox* AdvComboBox2;    // 商品类型：
    QStringList ClassCodes;     // parallel to AdvComboBox2
    QCheckBox* CheckBox1;       // 库存数量
    QComboBox* AdvComboBox3;    // its operator
    QLineEdit* AdvEdit1;        // its number
    QCheckBox* CheckBox2;       // 库存金额
    QComboBox* AdvComboBox4;
    QLineEdit* AdvEdit2;
    QRadioButton* RadioButton1; // 盘点数量默认为0
    QRadioButton* RadioButton2; // 盘点数量默认为库存数量
    QPushButton* Button1;       // 确定
    QPushButton* Button2;       // 取消

    TClientDataSet Snapshot;    // the stock rows taken by 确定

    void TakeSnapshot();
};

extern TF_PdNew* F_PdNew;
