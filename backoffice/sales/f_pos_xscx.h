#pragma once
// TF_POS_xscx "前台POS销售查询": what the tills sold, read in the back office: the till's sale tickets
// with the lines of the current one, the flow of their lines, and the takings per cashier with the
// lines of the current cashier. It only reads. The query screen's frame with an employee and a
// cashier filter; Esc alone.
#include "backoffice/queries/query_screen.h"
#include "common/data/client_data_set.h"

class TF_POS_xscx : public TQueryScreen {
    Q_OBJECT
public:
    TF_POS_xscx();
    ~TF_POS_xscx() override;

    TClientDataSet CDS_Xsd, CDS_Xsd_Mx, CDS_Xsls, CDS_Syytj, CDS_Syytj_Mx;
    TDBGridEh* DBGridEh1; // tickets
    TDBGridEh* DBGridEh3; // lines of the current ticket
    TDBGridEh* DBGridEh2; // flow
    TDBGridEh* DBGridEh4; // takings per cashier
    TDBGridEh* DBGridEh5; // lines of the current cashier
    QLabel* NumberLabel;  // 单据号码：
    QLabel* CashierLabel; // 收银员：
    QComboBox*& AdvComboBox4 = ClerkCombo;
    QComboBox* AdvComboBox1; // 收银员：
    QLineEdit*& AdvEdit1 = TextBox;

    TQueryFilters Filters() const;
    void QueryTab(int tab) override;
    TDBGridEh* MainGrid(int tab) const override;
    void LoadTicketLines();
    void LoadCashierLines();
};

extern TF_POS_xscx* F_POS_xscx;
