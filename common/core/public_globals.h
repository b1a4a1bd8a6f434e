#pragma once
// The login globals both programs share (the connection's own globals are in common/net/server_gateway.h).
#include <QString>
#include <QStringList>

extern QString U_Name;     // the logged-in operator
extern QString Uses_ID;    // the operator's id ("01" for admin)
extern QString Chain_ID;   // the operator's branch
extern QString Chain_Name;
extern QStringList Ware_Name; // the warehouses the operator may use
extern QString Dl_Date;    // login time "yyyy-mm-dd hh:mm:ss"

// The cached lists that product and document screens offer, filled when the parameters are loaded.
extern QStringList Unit_List;  // units of measure (P_Unit)
extern QStringList Type_List;  // sizes (规格) (P_type)
extern QStringList Brand_List; // models (P_Brand)
extern QStringList hjwz_List;  // shelf places (hjwz)
