#pragma once
// TDM: the till's data module. Owns the server connection, the local database and the data sets that
// live for the run.
#include "common/data/client_data_set.h"
#include "common/net/ds_connection.h"
#include "pos/local/local_database.h"

#include <QObject>

class TDM : public QObject {
    Q_OBJECT
public:
    explicit TDM(QObject* parent = nullptr);
    ~TDM() override;

    TDSConnection Con1;       // the application server
    TLocalDatabase Local;     // data/POS_Date.dat; closed until offline selling or the exit question needs it
    TClientDataSet CDS_Czy;   // the operators offered at login; then the logged-in operator's row
    TClientDataSet CDS_XS_DD; // held sales
    TClientDataSet CDS_hy;    // the member on the sale
};

extern TDM* DM;
