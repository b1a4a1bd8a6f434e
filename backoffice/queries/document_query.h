#pragma once
// TDocumentQuery: the query of posted stock documents on one ledger, the sales and returns query
// TF_S_XS_TH and the receipt and return query TF_P_RKTH: the documents with the lines of the current
// one, a summary per product, the flow of lines and a summary per class; viewing a document through
// its template, drill-downs, copying a number, reverse checkout and delete (TF_wx_fjz, TF_Delete_dj),
// and the picker mode in which a return document chooses the document it returns. The two screens
// differ in their statements, grids, texts and rights (TDocumentQuerySide).
#include "backoffice/queries/class_totals.h"
#include "backoffice/queries/query_screen.h"
#include "common/data/client_data_set.h"

#include <vector>

class QAction;
class TServerMethods1Client;
namespace engine { struct Variant; }

struct TDocumentQuerySide {
    TQueryFrameOptions frame;
    int rightsModule;  // Qx entry: U_Sale / U_Purchase
    int reverseRight;  // 反结账
    int deleteRight;   // 删除单据
    int costRight;     // cost and profit columns shown; 0 when no column depends on a right
    QString (*documentsSql)(const TQueryFilters& f, bool pickerMode);
    QString (*summarySql)(const TQueryFilters& f);
    QString (*flowSql)(const TQueryFilters& f);
    QString (*classSql)(const TQueryFilters& f);
    TClassTotalsFields classTotals;
    bool linesAlwaysPositive; // the purchase side shows every document's lines positive
    int flowMainKind;         // StockChange kind of the flow rows viewed as a sale or a receipt
    const char* returnFlag;   // th_zt / TH_Zt
    const char* partnerName;  // C_Name / Provide_Name
    const char* due;          // YS_je / YF_je
    const char* partnerCaption; // 客户名称： / 供货商名称：
    void (*view)(const QString& id, bool isReturn);
    std::vector<TQueryColumn> grids[5]; // documents, lines, summary, flow, classes
    const char* alreadyReturned;        // the picker's refusal of a document with a return
    const char* notPickable;            // the picker's refusal of a return
    bool copyNumber;                    // "复制单据号" in the documents' menu
    bool refusesTillDelete;             // a till sale ("LS") is not deleted here
    int (*reverseCall)(TServerMethods1Client& server, QString& message, const engine::Variant& packet);
    int (*deleteCall)(TServerMethods1Client& server, QString& message, const engine::Variant& packet);
};

class TDocumentQuery : public TQueryScreen {
    Q_OBJECT
public:
    ~TDocumentQuery() override;

    int TH_ZT = 0; // 1 in picker mode
    TClientDataSet Documents, Lines, Summary, Flow, Classes;
    TClientDataSet CDS_Fjz; // the packet of a reverse checkout or delete
    TDBGridEh* DBGridEh1; // documents
    TDBGridEh* DBGridEh2; // lines of the current document
    TDBGridEh* DBGridEh3; // summary per product
    TDBGridEh* DBGridEh4; // flow
    TDBGridEh* DBGridEh5; // per class
    QLabel* NumberLabel;  // 单据号码：
    QPushButton* ReverseButton; // 反结账
    QPushButton* DeleteButton;  // 删除单据
    QPushButton* SelectButton;  // 选中 (picker mode)

    const TDocumentQuerySide& Side() const { return side_; }
    void QueryTab(int tab) override;
    TDBGridEh* MainGrid(int tab) const override;
    void ViewDocument() override;
    void LoadLines();
    // 查看本单明细, 查看该商品明细: the flow of the current document or product.
    void ShowDocumentFlow();
    void ShowProductFlow(const TClientDataSet& list);
    void CopyNumber();
    void ReverseCheckout();
    void DeleteDocument();
    // The screen as the picker of a return's document: the documents tab alone, 选中 for 删除单据.
    void OpenAsPicker();
    // "选中": closes with OK for a document without a return; otherwise tells why not.
    void Choose();

signals:
    void Chosen();

protected:
    template <class T>
    TDocumentQuery(T*& global, T* self, const TDocumentQuerySide& side) : TQueryScreen(global, self, side.frame), side_(side)
    {
        Build();
    }
    void TabChanged(int tab) override;

private:
    void Build();
    void BuildMenus();
    void QueryClasses();
    bool SendPacket(const QString& note, bool reverse);
    QString Current(const char* field) const;

    const TDocumentQuerySide& side_;
    QString linesFor_;
};
