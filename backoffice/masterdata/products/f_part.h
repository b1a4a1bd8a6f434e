#pragma once
// TF_Part "商品信息": the product catalogue screen, a tab page of the main window. A class tree on the
// left, the filtered product list on the right, and every product operation: add, change, delete,
// stop and resume, move products to a class by dragging them onto it, the stock per warehouse, the
// picture, the zero-stock stop, export and print.
#include "backoffice/core/tab_screen.h"
#include "common/data/client_data_set.h"

#include <functional>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class TClassTreeEditor;
class TDBGridEh;

class TF_Part : public TTabScreen {
    Q_OBJECT
public:
    TF_Part();
    ~TF_Part() override;

    TClientDataSet CDS_Spxx;  // the product list
    TClientDataSet CDS_Kcmx;  // the stock of the current product per warehouse

    QPushButton* Button1;     // 添加商品 F3
    QPushButton* Button2;     // 修改商品 F4
    QPushButton* Button3;     // 删除商品 F5
    QPushButton* Button4;     // 批量调价 F6
    QPushButton* Button5;     // 导出商品 F7
    QPushButton* Button6;     // 导入商品 F8
    QPushButton* Button7;     // 打印 F9
    QPushButton* Button8;     // 退出 Esc
    QPushButton* Button9;     // 隐藏类型 / 显示类型 F2
    QLineEdit* AdvEdit1;      // 请输入商品编码或名称：
    QPushButton* Button10;    // 查询
    QCheckBox* CheckBox1;     // 显示禁用商品
    QWidget* Panel_Tree;      // the class panel
    QTreeWidget* RzTreeView1;
    QPushButton* Button11;    // 增加
    QPushButton* Button12;    // 修改
    QPushButton* Button13;    // 删除
    TDBGridEh* DBGridEh1;     // the products
    TDBGridEh* DBGridEh2;     // the stock detail, hidden at first
    QMenu* PopupMenu1;        // of the product grid
    QMenu* PopupMenu2;        // of the tree
    QAction* N_Stop;          // 禁用商品 (checked while the current product is stopped)
    QAction* N_StockDetail;   // 显示库存明细
    QLabel* StatusBar1;
    TClassTreeEditor* TreeEditor;

    QString ClassFilter;      // the quoted codes of the chosen class and its descendants; empty: none
    QString BaseQuery() const;
    // The list query with the search text, the stopped products and the class filter.
    QString ListQuery() const;

    void Query();
    void AddProduct();
    void ChangeProduct();
    void DeleteProduct();
    void BatchPriceChange();
    void ExportProducts();
    void ImportProducts();
    void PrintProducts();
    void StopProduct();
    void StopZeroStockProducts();
    void ChangeProductId();
    void ToggleStockDetail();
    void ShowPicture();
    void ToggleClassPanel();
    void DownloadClasses();
    void PickClass(QTreeWidgetItem* node);
    // Moves the selected products into the node's class (a drop of grid rows onto the tree).
    bool MoveSelectedToClass(QTreeWidgetItem* node);

    // The screens of other areas that some actions open; while one is not registered, its action is
    // not offered (the buttons and menu items that run it are disabled). Each gets this screen; the
    // batch price change and the product import answer whether the list should be queried again.
    static std::function<bool(TF_Part&)> BatchPriceScreen;  // TF_SetPrice
    static std::function<bool(TF_Part&)> ImportScreen;      // TF_M_Input_new
    static std::function<bool(TF_Part&)> ChangeIdScreen;    // TF_Part_ChangeSpid: true when the code changed (P_ID updated in the row)
    static std::function<bool(TF_Part&)> ClassUpdateScreen; // TF_Update_Lx

protected:
    bool CloseQuery() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildLayout();
    void BuildMenus();
    void DeclareKeys();
    void CurrentProductChanged();
    void LocateProduct(const QString& id);
    bool HasCurrentRow() const;

    QTimer* typing_;
    QPoint dragStart_;
};

extern TF_Part* F_Part;

// The class tree of the open product list, or null when the screen is not open.
QTreeWidget* ProductListClassTree();
