#pragma once
// TF_Set_BarCode "条码打印": the products with their stored label counts, filtered by class and by a
// search text; the counts are set one product at a time or cleared, and "打印条码" prints that many
// labels of every listed product through the chosen label template. A tab page of the main window.
#include "backoffice/core/tab_screen.h"
#include "common/data/client_data_set.h"

#include <vector>

class QAction;
class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;
class TAdvEditBtn;
class TClassChooserPanel;
class TDBGridEh;
struct TLabelProduct;

class TF_Set_BarCode : public TTabScreen {
    Q_OBJECT
public:
    TF_Set_BarCode();
    ~TF_Set_BarCode() override;

    TClientDataSet CDS_TM;          // the listed products with their counts (TM_SL)

    TAdvEditBtn* AdvEditBtn1;       // 商品类型： (">" opens the class panel)
    TClassChooserPanel* Panel_Tree; // the class tree with 确定 and 取消
    QLineEdit* AdvEdit1;            // 商品编码或名称：
    QPushButton* Button1;           // 查询
    QCheckBox* CheckBox1;           // 只显示有数量的记录
    QPushButton* Button2;           // 设置数量
    QPushButton* Button3;           // 清除数量 (its menu: PopupMenu2)
    QPushButton* Button4;           // 打印条码
    QPushButton* Button5;           // 条码设置
    QPushButton* Button6;           // 退出
    TDBGridEh* DBGridEh1;
    QMenu* PopupMenu1;              // of the grid
    QMenu* PopupMenu2;              // under 清除数量
    QAction* N_ClearCurrent;        // 清除当前打印数量
    QAction* N_ClearAll;            // 清除所有打印数量

    QString ClassFilter;            // quoted class codes of the chosen class and its descendants; empty: all
    // The list query of the current filters.
    QString ListQuery() const;
    // The listed products as a label run, in list order.
    std::vector<TLabelProduct> LabelProducts() const;

    void Query();
    void SetCount();
    void ClearCurrentCount();
    void ClearAllCounts();
    void PrintLabels();
    void LabelSettings();

private:
    void BuildLayout();
    void BuildMenus();
    void ChooseClass();
    bool HasCurrentRow() const;

    QString classCode_;             // the chosen node's own code (the panel's)
};

extern TF_Set_BarCode* F_Set_BarCode;
