#pragma once
// The member list both member choosers show: number (with the row count), name, type, points,
// stored value and spending (summed), and the contact columns.
class QWidget;
class TClientDataSet;
class TDBGridEh;

// The search dialog's list adds the join date, sex, birthday and expiry date after the spending.
TDBGridEh* NewMemberGrid(QWidget* parent, TClientDataSet* members, bool withDates);
