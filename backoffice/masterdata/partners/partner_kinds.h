#pragma once
// Customers and suppliers are kept alike: one description of each partner kind serves the customer
// and supplier lists and the two pickers (tables, columns, queries, captions and the record dialog).
#include <QString>
#include <QStringList>

#include <vector>

class QTreeWidget;
class QWidget;
class TClientDataSet;
class TRecordEditDialog;
class TServerMethods1Client;
namespace engine { struct Variant; }

struct TPartnerColumn {
    const char* field;
    const char* title;
    int width;
    int decimals = -1; // money columns: the decimals shown (-1: the grid's own)
};

struct TPartnerKind {
    QString noun;              // 客户 / 供货商
    QString listQuery;         // the list's base statement
    QString pickerQuery;       // the picker's base statement
    QString stopFilter;        // " and C_Stop=0"
    QString typeColumn;        // C_Type / P_Type
    QStringList searchColumns; // id, name, short name, telephone
    QString idField;           // C_ID / Provide_id
    QString typeCodeField;     // C_Type / p_type, as the list's rows name it
    QString typeTable;         // Customer_Type / Provide_Type
    QString countQuery;        // "select count(C_Type) from CustomerBasic where C_Type="
    std::vector<TPartnerColumn> listColumns;
    std::vector<TPartnerColumn> pickerColumns;
    bool trimSearch;           // the list trims the search text (suppliers)
    bool pickerHidesStopped;   // the picker adds the stop filter (the suppliers' base statement has it)
    bool typeTreeTakesEnter;   // Enter in the dialog's type tree takes the node (customers)

    // The record dialog of this kind, its type tree, its change mode and its id box's text.
    TRecordEditDialog* (*newDialog)(QWidget* parent);
    QTreeWidget* (*dialogTree)(TRecordEditDialog* dialog);
    void (*showRow)(TRecordEditDialog* dialog, const TClientDataSet& row);
    QString (*dialogId)(TRecordEditDialog* dialog);
    // Deletes one partner, moves partners to a type (packet of ids).
    int (*deleteCall)(TServerMethods1Client& server, QString& message, const QString& id);
    int (*moveCall)(TServerMethods1Client& server, QString& message, const QString& code, const engine::Variant& ids);
    // The main window's tree of this kind's types (null without a main window).
    QTreeWidget* (*mainTree)();
};

const TPartnerKind& CustomerKind();
const TPartnerKind& SupplierKind();

// The query of a partner list or picker: the base statement, then the search condition when the search
// text is not blank (the text between percent signs, as a quoted literal), then the stop filter when
// stopped partners are hidden, then the type filter (the quoted codes of a type's branch).
QString PartnerQuery(const TPartnerKind& kind, const QString& base, const QString& search, bool hideStopped,
                     const QString& typeCodes);
