#pragma once
// The combo fillers every screen uses: branches, payment methods, expense and income items, member
// types, staff, warehouses and operators. Each replaces the combo's items only when its query
// succeeded; a failed query (the gateway shows why) leaves the items as they were.
#include <QList>
#include <QStringList>

class QComboBox;
class TClientDataSet;

// The active branches; FD_id gets each branch's Chain_ID in parallel (item i <-> line i).
void Load_Chain(QComboBox* combo, QStringList& FD_id);

// The payment methods. With xszt 0 (purchase side) flag i is the method's jhqk, with 1 (sale side)
// its xsqk: true when that method leaves the amount owed. The flags get one entry per method; any
// other xszt leaves them as they were.
void Load_Settlement(QComboBox* combo, QList<bool>& Settlement_qk, int xszt);

// Expense items (zt 0) or income items (zt 1) of Fy_Sr.
void Load_FyZc(QComboBox* combo, int zt);

// Member types in their list order.
void Load_Hylx(QComboBox* combo);

// The active staff; with zt 0 and Setup_ygxx on, only those of the operator's branch.
void Load_Ygxx(QComboBox* combo, int zt);

// Every warehouse, not only the operator's.
void Load_AllCkxx(QComboBox* combo);

// The operators of the data module's operator list, in its order. Reads the rows without moving the
// list, and leaves it on the logged-in operator's row (U_Name) when there is one: the login positioned
// it there and Set_Czy_Qx and the report screens read that row.
void Load_Czy(QComboBox* combo, TClientDataSet& CDS_Czy);
