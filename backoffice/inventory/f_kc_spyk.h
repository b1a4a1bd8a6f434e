#pragma once
// TF_Kc_Spyk "商品移库": the relocations of a whole warehouse into another, by date, source, target
// and handler; "商品移库" opens TF_Kc_SpykAdd, which moves one warehouse with Update_Stock_Yk.
#include "backoffice/queries/query_screen.h"
#include "common/data/client_data_set.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

class TF_Kc_SpykAdd : public QDialog {
    Q_OBJECT
public:
    explicit TF_Kc_SpykAdd(QWidget* parent = nullptr);
    ~TF_Kc_SpykAdd() override;

    QComboBox* AdvComboBox1; // 移出仓库：
    QComboBox* AdvComboBox2; // 移入仓库：
    QComboBox* AdvComboBox3; // 经办人：
    QLineEdit* AdvEdit1;     // 备注信息：
    QLineEdit* AdvEdit2;     // 库存数量：
    QLineEdit* AdvEdit3;     // 库存总值：
    QPushButton* Button1;    // 保存
    QPushButton* Button2;    // 退出(Esc)

    // The source's stock as it stands now.
    void ShowSourceStock();
    void Save();

private:
    QString docKey_;
};

class TF_Kc_Spyk : public TQueryScreen {
    Q_OBJECT
public:
    TF_Kc_Spyk();
    ~TF_Kc_Spyk() override;

    TClientDataSet CDS_Yk;
    TDBGridEh* DBGridEh1;
    QComboBox* AdvComboBox1; // 移出仓库：
    QComboBox* AdvComboBox2; // 移入仓库：
    QPushButton* MoveButton; // 商品移库

    void QueryTab(int tab) override;
    TDBGridEh* MainGrid(int) const override { return DBGridEh1; }
    void NewRelocation();
};

extern TF_Kc_Spyk* F_Kc_Spyk;
extern TF_Kc_SpykAdd* F_Kc_SpykAdd;

// The relocations of the range, for the list's filters (empty: any).
QString RelocationsSql(const TQueryFilters& f, const QString& from, const QString& to);
