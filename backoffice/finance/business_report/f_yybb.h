#pragma once
// TF_yybb "营业报表": the shop's trading per day ("营业日报表") or per month ("营业月报表") for a range, a
// warehouse and a branch: stock in and out, sales, cost, unpaid sales, member fees, profit and takings.
// A click on a summary row fills the detail panel beside it (printed as shown, with a preview); the
// summary exports and prints with right U_Other 7; "给老板发短信" texts the row to the owner's
// telephones ("设置电话", Sys_Setup.Tel).
#include "backoffice/core/tab_screen.h"
#include "backoffice/finance/business_report/business_report_sql.h"
#include "common/data/client_data_set.h"

#include <QStringList>

#include <map>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TDBGridEh;
class TLinkLabel;

// One tab: its filter bar, its summary grid and its detail panel.
struct TBusinessReportPage {
    bool monthly = false;
    TClientDataSet* data = nullptr;
    QDateEdit *from = nullptr, *to = nullptr;
    QToolButton* more = nullptr;            // 更多查询
    QComboBox *warehouse = nullptr, *branch = nullptr;
    QPushButton *query = nullptr, *tel = nullptr;
    TLinkLabel* sms = nullptr;              // 给老板发短信
    TDBGridEh* grid = nullptr;
    QGroupBox* detail = nullptr;            // 营业数据明细
    QPushButton* detailPrint = nullptr;
    std::map<QString, QLabel*> figures;     // detail figure key -> its value label
};

class TF_yybb : public TTabScreen {
    Q_OBJECT
public:
    TF_yybb();
    ~TF_yybb() override;

    TClientDataSet CDS_Rb, CDS_Yb, CDS_Mx;
    QStringList FD_id; // branch ids parallel to the branch lists ("" for 所有分店)
    QPushButton *ExportButton, *PrintButton, *CloseButton;
    QTabWidget* PageControl1;
    TBusinessReportPage Daily, Monthly;
    QWidget* Panel_Tel;
    QPlainTextEdit* Memo_Tel;
    QPushButton *Button_TelSave, *Button_TelCancel;

    TBusinessReportPage& ActivePage();
    TBusinessFilter Filter(const TBusinessReportPage& page) const;
    bool Query(TBusinessReportPage& page);
    // The detail of the page's current summary row; false when there is none or the query failed.
    bool ShowDetail(TBusinessReportPage& page);
    QString DetailText(const TBusinessReportPage& page, const QString& key) const;
    // "打印" of the detail panel: the panel as shown, as a table with its grid lines, in the preview.
    void PrintDetail(TBusinessReportPage& page);
    // The printed detail's title: the tab's report and the panel's caption.
    static QString DetailTitle(const TBusinessReportPage& page);
    void ExportSummary();
    void PrintSummary();
    void ShowTelPanel();
    void SaveTel();
    void SendToOwner(TBusinessReportPage& page);
    // The owner's text of the page's current summary row.
    QString OwnerText(const TBusinessReportPage& page) const;

private:
    void BuildPage(TBusinessReportPage& page, QWidget* tab, int first);
};

extern TF_yybb* F_yybb;
