#pragma once
// The movement summary as the stock overview's third tab and the screen "进销存变动情况" show it: the
// data set Load_StockBD fills, its banded columns, and the query from the screen's filters.
#include "backoffice/queries/query_screen.h"

#include <vector>

class QComboBox;
class TClientDataSet;

// Defines the fields Load_StockBD fills (texts, float quantities, money amounts).
void DefineMovementSummary(TClientDataSet& data);
std::vector<TQueryColumn> MovementSummaryColumns();
// Fills the data set for the period, warehouse box ("所有仓库": no warehouse condition), product text
// and class codes.
void LoadMovementSummary(TClientDataSet& data, const QDate& from, const QDate& to, const QComboBox* warehouse,
                         const QString& text, const QString& selectId);
