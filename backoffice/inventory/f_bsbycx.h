#pragma once
// TF_BsByCX "报损报溢查询" and TF_KC_ChangeCX "库存调拔查询": the posted losses and overflows, or the
// posted transfers, one row per document with the lines of the current one below, exported,
// printed and viewed through their templates. One screen on the query frame; the twins differ in their
// side (TStockQuerySide).
#include "backoffice/queries/query_screen.h"
#include "common/data/client_data_set.h"

#include <vector>

class QComboBox;
class QLabel;

struct TStockQuerySide {
    TQueryFrameOptions frame;
    bool transfers;
    std::vector<TQueryColumn> documents, lines;
};

class TStockDocumentQuery : public TQueryScreen {
    Q_OBJECT
public:
    ~TStockDocumentQuery() override;

    TClientDataSet Documents, Lines;
    TDBGridEh* DBGridEh1; // documents
    TDBGridEh* DBGridEh2; // lines of the current document
    QLabel* NumberLabel;  // the band's caption and the current number
    QPushButton* LinesExportButton;
    QComboBox* TypeCombo = nullptr;      // 类型： (losses and overflows)
    QComboBox* SendingCombo = nullptr;   // 调出仓库： (transfers)
    QComboBox* ReceivingCombo = nullptr; // 调入仓库： (transfers)

    void QueryTab(int tab) override;
    TDBGridEh* MainGrid(int) const override { return DBGridEh1; }
    // "查看单据": the current document through its template, in preview.
    void ViewDocument() override;
    void LoadLines();

protected:
    template <class T>
    TStockDocumentQuery(T*& global, T* self, const TStockQuerySide& side) : TQueryScreen(global, self, side.frame), side_(side)
    {
        Build();
    }

private:
    void Build();
    QComboBox* NewWarehouseFilter(const char* name, const QString& label);
    const TStockQuerySide& side_;
};

class TF_BsByCX : public TStockDocumentQuery {
    Q_OBJECT
public:
    TF_BsByCX();
    ~TF_BsByCX() override;
};

class TF_KC_ChangeCX : public TStockDocumentQuery {
    Q_OBJECT
public:
    TF_KC_ChangeCX();
    ~TF_KC_ChangeCX() override;
};

extern TF_BsByCX* F_BsByCX;
extern TF_KC_ChangeCX* F_KC_ChangeCX;
