#pragma once
// TF_KC_FB "商品分布": a product's stock in each of the operator's warehouses, and its sales of today,
// this month and this year over all warehouses. Opened modally by the stock overview.
#include "common/data/client_data_set.h"

#include <QDate>
#include <QDialog>

class QLabel;
class QTableWidget;
class TDBGridEh;

class TF_KC_FB : public QDialog {
    Q_OBJECT
public:
    explicit TF_KC_FB(QWidget* parent = nullptr);
    ~TF_KC_FB() override;

    TClientDataSet CDS_Kc;
    TDBGridEh* DBGridEh1;
    QTableWidget* StringGrid1; // 统计信息
    QLabel* Label1;            // the product name
    QString P_ID;

    // Loads both parts for P_ID; `today` is the day the sales are counted up to.
    void OpenDate(const QDate& today = QDate::currentDate());
};

extern TF_KC_FB* F_KC_FB;
