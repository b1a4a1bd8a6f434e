#pragma once
// TDM: the back office's data module. Owns the connections and the data sets that live for the run.
#include "common/data/client_data_set.h"
#include "common/net/ds_connection.h"

#include <QObject>

class TDM : public QObject {
    Q_OBJECT
public:
    explicit TDM(QObject* parent = nullptr);
    ~TDM() override;

    TDSConnection Con1;     // the application server
    TDSConnection Con2;     // the product-catalogue server
    TClientDataSet CDS_Czy; // the operators offered at login; then the logged-in operator's row
};

extern TDM* DM;
