#pragma once
// TFzhcx "经营历程": every stock document of a period with its counterpart, warehouse, employee and
// money, filtered by type, warehouse, employee, branch, counterpart (supplier, customer or member,
// with its picker) and number; "查看单据" (F4, double click) opens the document's print preview.
// The list is read a page at a time (TPagedList) in the order of the document number and kind: the
// first page shows at once, the next ones as the grid is scrolled to its end (all of them before an
// export, a print or a title-click sort); the footers show the figures of the whole list from one
// summing query.
#include "backoffice/queries/query_screen.h"
#include "backoffice/finance/finance_sql.h"
#include "backoffice/queries/paged_list.h"
#include "common/data/client_data_set.h"

#include <memory>

class TFzhcx : public TQueryScreen {
    Q_OBJECT
public:
    TFzhcx();
    ~TFzhcx() override;

    TClientDataSet CDS_Zhcx;
    TDBGridEh* DBGridEh1;
    QComboBox* AdvComboBox5; // 单据类型：

    void QueryTab(int tab) override;
    TDBGridEh* MainGrid(int tab) const override;
    void ViewDocument() override;
    void LoadWholeList(int tab) override;

    // Documents-and-kinds a page reads (each gives one to three rows).
    int PageGroups = 200;
    // Whether rows of the list are still to be read.
    bool MoreRows() const { return pages_->More(); }
    // Reads the next page into the list (nothing when all rows are held).
    void FetchNextPage() { pages_->ReadNext(); }

private:
    int NotePage(const TClientDataSet& page);

    THistoryFilters filters_;
    engine::finance::HistoryPageKey next_;
    std::unique_ptr<TPagedList> pages_;
};

extern TFzhcx* Fzhcx;

// The counterparts of the picker: active suppliers, customers and members.
const TQuickPickerSide& HistoryCounterpartSide();
