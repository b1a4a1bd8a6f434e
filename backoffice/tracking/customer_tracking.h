#pragma once
// The customer list of the customer sales tracking, built on the client from three results (every
// customer with its type, the last back-office sale per customer, sales and debt per customer), and
// the conditions that filter it.
#include "common/data/client_data_set.h"
#include "engine/common/money.h"

#include <QDate>

// c_id, c_name, khlx, lxr, lxdh, ywy, lxdz, xsrq, xsje, qkje, empty.
void DefineCustomerList(TClientDataSet& list);
// Empties the list and adds a row per customer in their order, with the last sale date and the sums
// of the customer's rows of the other two results (empty and 0 without them).
void MergeCustomerList(TClientDataSet& list, TClientDataSet& customers, TClientDataSet& lastSales, TClientDataSet& totals);

enum class TCompare { Equal, Greater, Less, NotEqual }; // "=", ">", "<", "<>"
bool Compares(engine::Money value, TCompare compare, engine::Money amount);

struct TCustomerCondition {
    enum Kind { NotBoughtFor, NeverBought, TotalSales, Debt, NoDebt } kind = NotBoughtFor;
    int days = 0;
    TCompare compare = TCompare::Equal;
    engine::Money amount;
};
// The rows the condition lets through. Dates compare as text: a last sale "yyyy-mm-dd hh:mm:ss" on the
// limit day is later than the bare limit date.
TClientDataSet::FilterFunc CustomerFilter(const TCustomerCondition& condition, const QDate& today);
