#pragma once
// TPartnerAccount: the receivables account TF_SK "收款账务" and the payables account TF_FK "付款账务",
// one screen over the partner's ledger (PJ_CK or PJ_RK): per-partner statistics with each partner's
// documents, the ledger of documents with their goods, the vouchers and documents of a period, and
// the goods reconciliation. From it the clerk records a voucher, deletes one, views documents and
// sees which vouchers settled a document. The two sides differ in their texts, queries and the
// options each offers (TAccountSide).
#include "backoffice/core/tab_screen.h"
#include "common/data/client_data_set.h"

#include <QString>

#include <vector>

namespace engine::posting { struct SettlementSide; }

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class TClassChooserPanel;
class TDBGridEh;
class TPartnerQuickPicker;
struct TQuickPickerSide;
class TSettlementVoucher;

struct TAccountSide;

class TPartnerAccount : public TTabScreen {
    Q_OBJECT
public:
    ~TPartnerAccount() override;

    // The list and detail of each tab: statistics (0) with its detail, ledger (1) with its lines,
    // documents of the period (2), goods reconciliation (3).
    TClientDataSet Statistics, StatisticsDetail, Ledger, LedgerLines, Documents, Reconciliation;
    QString SelectKHID; // the chosen partner type and the types below it, each as ",'code'"

    QTabWidget* RzPageControl1;
    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QPushButton* MoreDates;     // 更多查询
    QComboBox* AdvComboBox1;    // 经办人
    QLineEdit* TypeBox;         // 客户类型 (receivables only)
    QLineEdit* PartnerBox;      // 客户名称 / 供货商名称
    QPushButton* PartnerButton; // ">": the partner picker
    TPartnerQuickPicker* PartnerPicker;
    QPushButton* QueryButton;   // 查询
    QPushButton* VoucherButton; // 收款(F2) / 付款(F2)
    QPushButton* ExportButton;  // 导出(F3)
    QPushButton* PrintButton;   // 打印(F4)
    QPushButton* ViewButton;    // 查看单据(F5)
    QPushButton* CloseButton;   // 退出(Esc)
    QCheckBox* CheckBox1;       // 显示所有账务
    QCheckBox* CheckBox2;       // 显示所有欠款客户 (receivables only)
    QCheckBox* CheckBox3;       // 显示所有欠款单据 (receivables only)
    QLabel* DetailLabel;        // the partner and the period of the tab-0 detail
    QLabel* NumberLabel;        // 单据号码：
    TDBGridEh* DBGridEh1;
    TDBGridEh* DBGridEh2;
    TDBGridEh* DBGridEh3;
    TDBGridEh* DBGridEh4;
    TDBGridEh* DBGridEh5;
    TDBGridEh* DBGridEh6;
    QMenu* LedgerMenu;          // DBGridEh2's pop-up
    QAction* ProcedureAction;   // 收款过程 / 付款过程
    QLabel* StatusLine;

    const TAccountSide& Side() const { return side_; }
    // "查询": the active tab's query.
    void Query();
    void QueryTab(int tab);
    // The voucher for the partner of the active tab's current row.
    void RecordVoucher();
    void DeleteVoucher();
    void ViewDocument();
    // The vouchers that settled the current ledger row.
    void ShowProcedure();
    void ExportList();
    void PrintList();
    // Enter in the partner box: the partners the text finds (one is taken at once, several are offered
    // in the picker), then the query; an empty box queries at once.
    // The current statistics row's partner in tab 1 (ledger) or tab 2 (documents).
    void DrillDown(int tab);
    // 单据过滤 on the ledger: 0 all, else that Dj_zt.
    void FilterLedger(int kind);
    TDBGridEh* MainGrid(int tab) const;

protected:
    template <class T>
    TPartnerAccount(T*& global, T* self, const TAccountSide& side) : TTabScreen(global, self), side_(side)
    {
        Build();
    }

private:
    void Build();
    void BuildFilters(class QBoxLayout* layout);
    void BuildTabs();
    void BuildMenus();
    void DeclareKeys();
    QString Filters(const QString& nameColumn, bool dates, bool clerk, bool types) const;
    void LoadStatisticsDetail();
    void LoadLedgerLines();
    void ChooseType();

    const TAccountSide& side_;
    TClassChooserPanel* typePanel_ = nullptr;
    QString typeCode_;
};

struct TGridColumnSpec {
    const char* field;
    const char* title;
    bool sum;
    bool hidden;
};

// What tells the receivables account from the payables account.
struct TAccountSide {
    const engine::posting::SettlementSide& posting;
    const char* formName;
    const char* caption;
    const char* tabCaptions[4];
    const char* status;
    const char* voucherCaption;   // 收款(F2) / 付款(F2)
    const char* partnerLabel;     // 客户名称： / 供货商名称：
    const char* allAccountsNote;  // the explanation beside 显示所有账务
    bool receivables;             // customer types, 显示所有欠款客户 and 显示所有欠款单据, the clerk on tab 0
    int rightsModule;             // U_Sale / U_Purchase in Qx
    std::vector<TGridColumnSpec> grids[6]; // DBGridEh1 .. DBGridEh6
    const char* documentsDrillCaption; // 查看应收单明细 / 查看付款单明细
    const char* ledgerKinds[3];   // 销售单 退货单 收款单 / 进货单 退货单 付款单
    const char* procedureCaption; // 收款过程 / 付款过程
    const char* procedureForm;    // F_SK_Procedure / F_FK_Procedure
    std::vector<std::pair<const char*, const char*>> procedureLabels; // caption, ledger field
    std::vector<TGridColumnSpec> procedureGrid;
    // Viewing a document by its ledger kind (1, 2, 3) and a reconciliation line by its StockChange kind.
    void (*view)(int ledgerKind, const QString& id);
    int reconciliationKinds[2];   // StockChange kinds: 4, 5 / 2, 3
    bool viewsVoucherAllocations; // the procedure dialog views settling vouchers too (receivables)
    TSettlementVoucher* (*newVoucher)(QWidget* parent);
    const TQuickPickerSide& (*quickPicker)(); // the partner box's quick picker
};
