#pragma once
// TF_s_ygxsfx "员工销售能力分析": the sales staff over a date range: each employee's sales and returns
// ranked by net amount, the lines behind them, and each employee's commission by the commission mode
// and tiers set in "员工提成设置", with the per-product commission lines of an employee paid by product.
// Employees are the handlers named on the documents, matched by name.
#include "backoffice/queries/query_screen.h"
#include "common/data/client_data_set.h"

class TF_s_ygxsfx : public TQueryScreen {
    Q_OBJECT
public:
    TF_s_ygxsfx();
    ~TF_s_ygxsfx() override;

    TClientDataSet ClientDataSet4; // the summary
    TClientDataSet CDS_Mx;         // the lines
    TClientDataSet ClientDataSet1; // the commission table
    TClientDataSet CDS_Tcmx;       // the commission lines of the chosen employee
    TDBGridEh* DBGridEh8;
    TDBGridEh* DBGridEh2;
    TDBGridEh* DBGridEh1;
    TDBGridEh* DBGridEh3;
    QComboBox* EmployeeCombo;      // 员工名称：
    QLabel* EmployeeLabel;         // 员工名称： and the chosen employee

    void QueryTab(int tab) override;
    TDBGridEh* MainGrid(int tab) const override;
    // A click on a cell of the commission grid: the commission lines of its employee when paid by product.
    void LoadCommissionLines(int row);

protected:
    void TabChanged(int tab) override;
    // The three main grids keep their layouts; the commission lines keep the designed one.
    void RestoreGridLayouts() override;
    void SaveGridLayouts() override;

private:
    TQueryFilters StaffFilters() const;
    void QueryCommission(const TQueryFilters& f);
};

extern TF_s_ygxsfx* F_s_ygxsfx;
