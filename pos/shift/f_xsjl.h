#pragma once
// TF_xsjl "当班销售记录" (F5 on the sales screen): the logged-in operator's till sales of a period (from
// the login on), in three tabs: the sales, the products summed, and the sold lines. The product-class
// filter (a class and every class below it) applies to the second and third tab. Export to .xlsx,
// print, and the column chooser work on the active tab's grid.
#include "common/data/client_data_set.h"
#include "pos/shift/shift_queries.h"

#include <QDialog>

class QFrame;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TDBGridEh;

class TF_xsjl : public QDialog {
    Q_OBJECT
public:
    explicit TF_xsjl(QWidget* parent = nullptr);
    ~TF_xsjl() override;

    TClientDataSet CDS1, CDS2, CDS3; // the three tabs
    QString RQ1, RQ2;                // the period, "yyyy-mm-dd hh:mm:ss"
    QPushButton *Button_Export, *Button_Print, *Button_Close;
    QLabel* Label_Period;
    QToolButton* SpeedButton1;       // 选择查询时间
    QLineEdit* Edit_Class;           // 商品类型：
    QToolButton* Button_Class;
    QLineEdit* Edit1;                // 单据号/商品/会员：
    QPushButton* Button_Query;       // 查询
    QTabWidget* PageControl1;
    TDBGridEh *DBGridEh1, *DBGridEh2, *DBGridEh3;
    QFrame* Panel_Tree;              // the class tree with 确定 and 取消
    QTreeWidget* RzTreeView1;
    QFrame* Panel_Custom;            // 自定义: two pickers with 确定 and 取消
    QDateTimeEdit *DateTimePicker1, *DateTimePicker2;

    // Runs the active tab's query.
    void Query();
    void SetPeriod(const QString& from, const QString& to);
    void QuickPick(int quick); // a TTillQuick
    // Chooses a class node ("所有类型" removes the filter), closes the tree and queries.
    void ChooseClass(QTreeWidgetItem* node);
    // "查看本单明细" / "查看该商品明细": the current row's number or product into the search, third tab.
    void DrillDown();
    // "上传本条数据" (offline only): the current sale of the first tab uploaded on its own.
    void UploadCurrentSale();
    TDBGridEh* ActiveGrid() const;
    TShiftFilter Filter() const;

protected:
    void done(int result) override;

private:
    void TabChanged(int index);
    QStringList classCodes_;
};

extern TF_xsjl* F_xsjl;
