#pragma once
// What differs between the expense screens and the other-income screens: the record kind, the item
// names' kind and every caption, message and right. Everything else of the twin screens is one code.
#include <QString>

struct TMoneyEntryTwin {
    int zt;                  // Fy_Sr_jl.zt: 0 expense, 1 other income
    const char* nameKind;    // Fy_Sr.zt: "费用" / "收入"
    const char* namesCaption; // the names list
    const char* listForm;    // the list's form name
    const char* listCaption;
    const char* summaryTab, *detailTab;
    const char* addCaption;  // the add button and menu items
    const char* changeItem, *deleteItem;
    const char* nameLabel;
    const char* amountTitle, *amountLabel;
    const char* methodTitle, *methodLabel;
    const char* entryForm;   // the entry dialog's form name (its SysSetup.ini section)
    const char* entryNew, *entryChange, *entryGroup;
    int changeRight, deleteRight; // positions of U_Money
    const char* deleteQuestion;
    const char* logName, *logAmount; // the log text after a delete: "删除...:[" name ...];[" amount ...元]"
    const char* logTitle;
    const char* missingName, *missingMethod;
    const char* status;

    QString Text(const char* text) const { return QString::fromUtf8(text); }
};

extern const TMoneyEntryTwin kExpenseTwin;
extern const TMoneyEntryTwin kIncomeTwin;
