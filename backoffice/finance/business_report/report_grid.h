#pragma once
// The read-only lists of the reminders and the business report: columns from a table, money with two
// decimals, a count or sum footer where a column asks for one.
#include <vector>

class QWidget;
class TClientDataSet;
class TDBGridEh;

enum class TReportGridFooter { None, Count, Sum, RecordCaption };

struct TReportGridColumn {
    const char* field;
    const char* title;
    TReportGridFooter footer = TReportGridFooter::None;
    int decimals = -1; // -1: as the value comes
    bool hidden = false;
    int width = 90;
};

TDBGridEh* NewReportGrid(QWidget* parent, const char* name, TClientDataSet* data, const std::vector<TReportGridColumn>& columns);
