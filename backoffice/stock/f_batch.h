#pragma once
// TF_Batch "商品批次查询": the incoming batches of a first-in-first-out product with what is left of
// each, in one warehouse or in all the operator's warehouses. Opened modally by the stock overview.
#include "backoffice/stock/stock_sql.h"
#include "common/data/client_data_set.h"

#include <QDialog>

class QLabel;
class QPushButton;
class TDBGridEh;

class TF_Batch : public QDialog {
    Q_OBJECT
public:
    explicit TF_Batch(QWidget* parent = nullptr);
    ~TF_Batch() override;

    TClientDataSet CDS_Batch;
    TDBGridEh* DBGridEh1;
    QLabel* Label1; // the warehouse
    QLabel* Label2; // the product code
    QLabel* Label3; // the product name

    // Shows the labels and runs the query: `place` is the overview tab's warehouse choice.
    void OpenFor(const QString& productId, const QString& name, const TStockPlace& place, const QString& warehouseText);
    void ViewDocument();
};

extern TF_Batch* F_Batch;
