#pragma once
// Held sales at the till (End on the sales screen): the sale on the screen is parked as a held sale
// (TempSheet kind 41) and taken back later. Online the server's Save_Temp_Dj_POS stores it, offline
// the same rule writes it into the local file in one transaction (engine/posting/till_hold_posting.h).
#include <QDateTime>
#include <QString>

class TClientDataSet;
class TForm1;

// CDS_XS_DD: the one-row header of a hold from the sales screen (member, today, warehouse, clerk,
// "现金", "前台挂单", operator, branch, operator id, Print false, DD_ID empty, zt 41, old_id Temp_id).
void InsertData(TForm1& form, TClientDataSet& header);

// Holds the sale on the screen (online or offline by Net_zt); on success the screen is cleared. False
// (with the messages shown) when nothing was held; the screen keeps the sale.
bool HoldSale(TForm1& form);

// The held sales of the operator held between the two times, of the clerk (none or "所有员工": all) and
// whose number contains the text: id, W_Name, Personnel_Name, Provide_id, Provide_Name, Date_Time, zje.
QString HeldSalesSql(const QString& operatorName, const QDateTime& from, const QDateTime& to, const QString& clerk,
                     const QString& numberPart);
// The lines of a held sale with their products and each product's stock in the held sale's warehouse
// (Part_SL), in the order they were held.
QString HeldLinesSql(const QString& id);
QString DeleteHeldSaleSql(const QString& id);

// Takes the held sale's lines (rows of HeldLinesSql) into the sales screen's line table, each with its
// status and remark as held and the stock read with them (the held sale's warehouse, which taking it
// back makes the screen's).
void AppendHeldLines(TForm1& form, TClientDataSet& heldLines);
