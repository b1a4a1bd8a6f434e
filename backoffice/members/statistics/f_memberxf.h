#pragma once
// TF_MemberXF "会员消费统计": what members bought at the till in a date range: every line with its
// member (page "会员消费明细") and one total per member with quantity, amount, cost and profit (page
// "会员消费汇总"). Both pages are queried at once.
#include "backoffice/queries/query_screen.h"
#include "backoffice/members/statistics/member_consumption_sql.h"
#include "common/data/client_data_set.h"

class TF_MemberXF : public TQueryScreen {
    Q_OBJECT
public:
    TF_MemberXF();
    ~TF_MemberXF() override;

    TClientDataSet CDS_Mx;
    TClientDataSet CDS_Hz;
    QLineEdit* Edit1;       // 会员编号：
    TDBGridEh* DBGridEh1;   // 会员消费明细
    TDBGridEh* DBGridEh2;   // 会员消费汇总

    TMemberConsumptionFilters ConsumptionFilters() const;
    void QueryTab(int tab) override;
    TDBGridEh* MainGrid(int tab) const override;
};

extern TF_MemberXF* F_MemberXF;
