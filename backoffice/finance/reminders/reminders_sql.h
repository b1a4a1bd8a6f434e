#pragma once
// The statements of the reminders window that are its own: customers whose repayment is due and
// customers who have not bought for a while or bought little. (The stock limits and the expiring
// batches are the stock screens' statements; the birthdays are the birthday messages' query.)
#include <QDate>
#include <QString>

// The repayment choices, in the order of their radio buttons.
enum class TRepaymentChoice { Today = 0, Overdue = 1, All = 2, Within = 3 };

// Sales and counted sales (Dj_zt 1 and 4) still owed, with their customers; the due date compared on
// its first ten characters: Within means today < due <= today + days.
QString RepaymentSql(TRepaymentChoice choice, const QDate& today, int days);

// Active customers with their latest purchase rq and total zje (0 without purchases); with idleDays,
// those whose latest purchase lies before today - idleDays or who never bought; with below, those whose
// total is below it. Negative values leave their condition out.
QString CustomerSalesSql(const QDate& today, int idleDays, double below);
