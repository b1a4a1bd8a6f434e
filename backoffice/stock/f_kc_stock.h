#pragma once
// TF_KC_Stock "库存综合查询": what is in stock, where, at what cost and value. Five tabs: stock per
// product, per product and warehouse side by side, the movement summary of a period, totals per
// warehouse and per product class; each with its own warehouse box. From a product row it opens the
// product ledger, the batches, the distribution, and (first tab) the average-cost adjustment.
#include "backoffice/queries/query_screen.h"
#include "common/data/client_data_set.h"

#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QMenu;

class TF_KC_Stock : public TQueryScreen {
    Q_OBJECT
public:
    TF_KC_Stock();
    ~TF_KC_Stock() override;

    TClientDataSet CDS_Kc; // 库存情况
    TClientDataSet CDS_Fb; // 库存分布情况 (the per-warehouse table)
    TClientDataSet CDS_Bd; // 进销存变动情况
    TClientDataSet CDS_Ck; // 仓库分类汇总
    TClientDataSet CDS_Lx; // 商品分类汇总
    TDBGridEh* DBGridEh1;
    TDBGridEh* DBGridEh2;
    TDBGridEh* DBGridEh3;
    TDBGridEh* DBGridEh4;
    TDBGridEh* DBGridEh5;
    QComboBox* AdvComboBox1; // the warehouse boxes of tabs 1 to 4
    QComboBox* AdvComboBox2;
    QComboBox* AdvComboBox3;
    QComboBox* AdvComboBox4;
    QCheckBox* CheckBox1;    // 隐藏0库存商品
    QPushButton* DetailButton;       // 查看明细 F4
    QPushButton* BatchButton;        // 批次查询 F5
    QPushButton* DistributionButton; // 商品分布 F6
    QPushButton* CostButton;         // 调整均价 F7

    void QueryTab(int tab) override;
    TDBGridEh* MainGrid(int tab) const override;

    void ShowDetail();
    void ShowBatches();
    void ShowDistribution();
    void ChangeCost();
    void StopProduct();

protected:
    void TabChanged(int tab) override;

private:
    void BuildStockTab();
    void BuildWareTab();
    void BuildMovementTab();
    void BuildTotalsTabs();
    // The pop-up menu of a product list: 设置显示列, 导出, 打印, 批次查询, 查看明细, 商品分布.
    QMenu* AddProductMenu(TDBGridEh* grid);
    QComboBox* AddWareBand(int tab, const char* name, QCheckBox* extra = nullptr);
    void QueryStock();
    void QueryDistributionTab();
    // The current tab's product row: code, name and stock; false when the tab has none.
    bool CurrentProduct(QString& id, QString& name, double& stock, QComboBox*& warehouse) const;
    // Each tab keeps its own product text (tabs 1 to 3) and class (tabs 1, 3 and 5): the filter bar
    // shows the active tab's, and a tab without one has the box disabled.
    struct TTabFilter {
        QString text, classCodes, className = QStringLiteral("所有类型");
    };
    void ShowTabFilters(int tab);
    TTabFilter tabFilters_[5];
    int filtersTab_ = 0;
    QStringList wares_; // the warehouse box's warehouses when the screen was created
};

extern TF_KC_Stock* F_KC_Stock;
