#pragma once
// Printing of business documents through their report templates (report/<name>.dkr).
//
// A print routine (Print_ + the kind) takes the header record and the document's lines: it binds the
// lines as the template's data source DataSet1 (the exchange also DataSet2), sets the company variables
// (LoadReport) and the kind's variables, and previews (Show_Print true) or prints at once. A loader
// (+ _Cx) reads a stored document from the server by its number, fills the record and the lines
// itself, and calls the print routine. An unknown number shows a message and prints nothing.
#include "common/print/print_records.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
class TClientDataSet;
struct TReportData;

// The company globals of the program (the back office hands its own over when it starts).
struct TReportCompany {
    QString C_Name, C_Address, C_PostalCode, C_Tel, C_Fax, C_Net;
};
// The source of the company variables; empty values until the program installs its own.
std::function<TReportCompany()>& ReportCompanySource();

// The twelve document templates, in the order the designer dialog lists them.
struct TDocumentTemplate {
    const char* baseName;   // "rkd" -> report/rkd.dkr
    const char* title;      // "入库单"
    QStringList variables;  // the variables its print routine sets
    QStringList sources;    // its line data sources
};
const std::vector<TDocumentTemplate>& DocumentTemplates();
const TDocumentTemplate* FindDocumentTemplate(const QString& baseName);
// The fields every line data source offers.
QStringList DocumentLineFields();

// Opens the template designer on a document template ("单据设置"): a missing template starts as a new
// empty one of that kind, saved under the kind's own file name.
void DesignDocumentTemplate(const QString& baseName, QWidget* parent = nullptr);

// The six company variables.
void LoadReport(TReportData& report);

void Print_Cgjh(const TPrintrk& rk, const TClientDataSet& lines, bool Show_Print);
void Print_Cgth(const TPrintrk& rk, const TClientDataSet& lines, bool Show_Print);
void Print_Cgdd(const TPrintrk& rk, const TClientDataSet& lines, bool Show_Print);
void Print_Xsck(const TPrintck& ck, const TClientDataSet& lines, bool Show_Print);
void Print_Xsth(const TPrintck& ck, const TClientDataSet& lines, bool Show_Print);
void Print_Xsdd(const TPrintck& ck, const TClientDataSet& lines, bool Show_Print);
void Print_Xshh(const TPrintck& ck, const TClientDataSet& Print_DB_T, const TClientDataSet& Print_DB_S, bool Show_Print);
void Print_Kcbs(const TPrint_Kcbs_by& bs, const TClientDataSet& lines, bool Show_Print);
void Print_Kcby(const TPrint_Kcbs_by& by, const TClientDataSet& lines, bool Show_Print);
void Print_Kcdb(const TPrint_Kcdb& db, const TClientDataSet& lines, bool Show_Print);
void Print_Khskd(const TPrint_Khskd& sk);
void Print_Ghsfkd(const TPrint_Ghsfkd& fk);

void Print_Cgjh_Cx(const QString& djid, bool Show_Print);
void Print_Cgth_Cx(const QString& djid, bool Show_Print);
void Print_Xsck_Cx(const QString& djid, bool Show_Print);
void Print_Xsth_Cx(const QString& djid, bool Show_Print);
void Print_Kcbs_Cx(const QString& djid, bool Show_Print);
void Print_Kcby_Cx(const QString& djid, bool Show_Print);
void Print_Kcdb_Cx(const QString& djid, bool Show_Print);
void Print_Cgdd_Cx(const TPrintrk& rk, const QString& djid, bool Show_Print);
void Print_Xsdd_Cx(const TPrintck& ck, const QString& djid, bool Show_Print);
void Print_Khskd_Cx(const QString& djid);
void Print_Ghsfkd_Cx(const QString& djid);

// The line query of a stock-moving document: quantities without sign except on an exchange ("HH"),
// only the receiving half of a transfer ("DB").
QString Get_SQL(const QString& djid);
// The line query of an order (TempSheet).
QString Get_SQL_DD(const QString& djid);

// A balance text: "客户欠款：12.00" / "客户预付：12.50" from a customer's balance (below 0: prepaid).
QString BalanceText(engine::Money balance, const QString& owesLabel, const QString& prepaidLabel);
