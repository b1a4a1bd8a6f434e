#pragma once
// TEventTracking: the ledger events of a date range, newest first, optionally of one partner (its exact
// name) and one kind, in one grid; the stored document of an event opens by its kind. The customer
// side (TF_s_khsjgz, sales ledger) and the supplier side (TF_p_ghssjgz, purchase ledger) differ only in
// their TEventTrackingSide.
#include "backoffice/queries/query_screen.h"
#include "backoffice/tracking/tracking_sql.h"
#include "common/data/client_data_set.h"

#include <vector>

class QComboBox;

struct TEventTrackingSide {
    TQueryFrameOptions frame;
    TEventLedger ledger;
    const char* dataSetName;              // CDS / CDS_DJ
    const char* eventItems[3];            // the combo's items after "所有事件"
    std::vector<TQueryColumn> columns;
    void (*view)(int kind, const QString& id); // opens the stored document of an event of kind 1, 2 or 3
};

class TEventTracking : public TQueryScreen {
    Q_OBJECT
public:
    ~TEventTracking() override;

    TClientDataSet Events;
    TDBGridEh* DBGridEh1;
    QComboBox* AdvComboBox1; // 事件类型：

    const TEventTrackingSide& Side() const { return side_; }
    void QueryTab(int tab) override;
    TDBGridEh* MainGrid(int tab) const override;
    // 查看单据 (and a double click on a row): the event's document by its kind; other kinds nothing.
    void ViewDocument() override;

protected:
    template <class T>
    TEventTracking(T*& global, T* self, const TEventTrackingSide& side) : TQueryScreen(global, self, side.frame), side_(side)
    {
        Build();
    }

private:
    void Build();

    const TEventTrackingSide& side_;
};
