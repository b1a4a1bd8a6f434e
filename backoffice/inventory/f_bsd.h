#pragma once
// TF_Bsd "报损单" and TF_Byd "报溢单": goods written off one warehouse, or found in it beyond its
// recorded stock, posted at once with Save_KcBs / Save_KcBy. One screen on the document entry form
// without partner and amounts; what the twins differ in is their side (TLossOverflowSide).
#include "backoffice/documents/document_screen.h"

struct TLossOverflowSide {
    TDocumentSide document;
    bool loss;                // goods leave: pickers and quick entry limited to the warehouse's stock
    const char* pickerCaption; // "选择商品 当前仓库("
    const char* quickEntryPrice; // the price of a quick-entry line
    const char* templateName;    // "bsd" / "byd"; null: no template item
    int pickerMode;              // TF_SelectSP1.Tag of goods leaving (sdLoss, sdTransfer)
    const char* titleBand;       // "商品报损", "商品报溢", "仓库调拨"
};

class TStockLossScreen : public TDocumentScreen {
    Q_OBJECT
public:
    ~TStockLossScreen() override;

    void SelectPartner(const QString&) override {}
    void AddGoods() override;
    void TakeQuickEntryRow() override;
    // "保存(F5)": the checks, then the posting at once (these documents have no temporary save).
    void Save() override;
    // The price of a quick-entry line taken from the current row of the result.
    virtual double QuickEntryPrice() const;
    void PrintDocument() override;
    void DesignTemplate();

    const TLossOverflowSide& LossSide() const { return loss_; }
    QLabel* Label_title = nullptr; // the title band

protected:
    template <class T>
    TStockLossScreen(T*& global, T* self, const TLossOverflowSide& side) : TDocumentScreen(global, self, side.document), loss_(side)
    {
        BuildStockControls();
        Start();
        KeepRateOutOfTheGrid();
    }
    void FindPartner() override {}
    QString QuickEntrySql(const QString& likePattern) const override;
    bool QuickEntryNeedsWarehouse() const override { return loss_.loss; }
    bool FinalSave() override;
    // The next document starts with an empty quick-entry box.
    void ClearExtras() override;
    // The header of the posting: the 19 fields every stock document begins with, `last`, the key.
    engine::Packet PostingHeader(const std::vector<engine::FieldDef>& fields, const engine::Value& last, const QString& oldId) const;

private:
    void BuildStockControls();
    void KeepRateOutOfTheGrid();
    const TLossOverflowSide& loss_;
};

class TF_Bsd : public TStockLossScreen {
    Q_OBJECT
public:
    TF_Bsd();
    ~TF_Bsd() override;
};

class TF_Byd : public TStockLossScreen {
    Q_OBJECT
public:
    TF_Byd();
    ~TF_Byd() override;
};

extern TF_Bsd* F_Bsd;
extern TF_Byd* F_Byd;
