#pragma once
// TF_tssp "特殊商品积分": the products in use with their special points, searched by text or by
// class, and the special points of the current product set through TF_tssp_set.
#include "common/data/client_data_set.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TDBGridEh;
class TKeyMap;

class TF_tssp : public QDialog {
    Q_OBJECT
public:
    explicit TF_tssp(QWidget* parent = nullptr);
    ~TF_tssp() override;

    TClientDataSet CDS_Spxx;
    QLineEdit* Edit1;          // 请输入商品编码或名称：
    QPushButton* Button1;      // 查询
    QPushButton* Button2;      // 设置
    QPushButton* Button3;      // 退出
    QTreeWidget* RzTreeView1;  // the product classes
    TDBGridEh* DBGridEh1;

    // The products with their class name as cx, for every product.
    static QString BaseQuery();
    // "查询": the products in use matching the search text (code, name, short name, size,
    // model or barcode).
    void Query();
    // A class chosen in the tree: the products in use of its branch matching the search text (without
    // the barcode); the root empties the search and runs "查询".
    void QueryClass(QTreeWidgetItem* node);
    void SetPoints();

private:
    bool Load(const QString& sql);
};

extern TF_tssp* F_tssp;
