#pragma once
// TF_cxfa "促销方案": the till's promotions, a tab screen of three pages: the products with their price
// rules ("促销价格设置", edited one at a time in TF_selectcxsp or several at once in TF_pltj) with the
// price breakdown per member type, the buy-N-get-gifts schemes ("买一送一设置", edited in TF_cxfa_set)
// and the history of price-rule changes ("促销查询").
#include "backoffice/core/tab_screen.h"
#include "common/data/client_data_set.h"

class QAction;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class TAdvEditBtn;
class TClassChooserPanel;
class TDBGridEh;

class TF_cxfa : public TTabScreen {
    Q_OBJECT
public:
    TF_cxfa();
    ~TF_cxfa() override;

    QTabWidget* RzPageControl1;
    QWidget* TabSheet1;         // 促销价格设置
    QWidget* TabSheet2;         // 买一送一设置
    QWidget* TabSheet3;         // 促销查询

    // --- 促销价格设置 ---
    TClientDataSet CDS_Spxx;    // the products with their rules
    TClientDataSet CDS_sptjmx;  // the breakdown of the current product per member type
    TAdvEditBtn* AdvEdit4;      // 商品类型：
    TClassChooserPanel* Panel_Tree;
    QLineEdit* AdvEdit1;        // 商品编码或名称：
    QPushButton* Button1;       // 查询
    QPushButton* Button2;       // 调价
    QPushButton* Button3;       // 打印
    QPushButton* Button4;       // 退出
    TDBGridEh* DBGridEh1;       // the products
    TDBGridEh* DBGridEh2;       // the breakdown
    QMenu* PopupMenu1;
    QString SelectID;           // the quoted codes of the chosen class and its descendants; empty: all

    // --- 买一送一设置 ---
    TClientDataSet CDS_cxfa;    // the schemes
    TClientDataSet CDS_cxfamx;  // the gift lines of the current scheme
    QLineEdit* AdvEdit2;        // 商品编号或名称：
    QCheckBox* CheckBox1;       // 显示禁用设置
    QPushButton* Button5;       // 查询
    QPushButton* Button6;       // 添加
    QPushButton* Button7;       // 修改
    QPushButton* Button8;       // 删除
    TDBGridEh* DBGridEh3;       // the schemes
    TDBGridEh* DBGridEh4;       // 该商品赠送明细
    QLabel* Label_SchemeName;   // after 商品名称：
    QLabel* Label_SchemeGift;   // after 赠送方式：
    QMenu* PopupMenu2;
    QAction* N_Enable;          // 启用
    QAction* N_Disable;         // 禁用

    // --- 促销查询 ---
    TClientDataSet CDS_mx;      // the history
    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QPushButton* Button13;      // 更多查询
    QMenu* PopupMenu_Date;
    QLineEdit* AdvEdit3;        // 商品编号或名称：
    QPushButton* Button9;       // 查询
    QPushButton* Button10;      // 导出
    QPushButton* Button11;      // 打印
    QPushButton* Button12;      // 退出
    TDBGridEh* DBGridEh5;

    // The price page.
    void Query();
    void SearchEntered();       // Enter in the search box
    void ClassChosen();         // 确定 or a double click in the class tree
    void PriceChange();         // 调价: the editor for one row, the batch dialog for several
    void Breakdown();           // the breakdown of the current product

    // The scheme page.
    void QuerySchemes();
    void AddScheme();
    void ChangeScheme();
    void DeleteScheme();
    void EnableScheme(bool enabled);

    // The history page.
    void QueryHistory();

private:
    void BuildPricePage();
    void BuildSchemePage();
    void BuildHistoryPage();
    void DeclareKeys();
    bool HasProduct() const;
    bool HasScheme() const;
    void EditPrice();
    void BatchPrice(const QList<int>& rows);
    void SchemeChanged();
    void EditScheme(bool change);
    void LocateScheme(const QString& id);
    bool eventFilter(QObject* watched, QEvent* event) override;

    QString classCode_; // the chosen node's own code (the panel's; the filter is SelectID)
};

extern TF_cxfa* F_cxfa;
