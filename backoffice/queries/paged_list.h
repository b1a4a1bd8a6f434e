#pragma once
// TPagedList: a list grid whose rows are read a page at a time. The first page replaces the rows and
// is painted at once, before the footers are summed; the grid asks for the next page when it is
// scrolled to its end; ReadRest() reads all the others at once (before an export or a print). The
// footers show the count and sums of the whole list, from the one row of a summing statement.
//
// The screen says how its pages are read: `sql(size)` is the statement of the next `size` units
// after the rows read so far (-1: all of them), `note(page)` records where that page ends and answers
// how many units it held (a unit is a row, or a group of rows that a page never splits); a page of
// fewer units than asked for ends the list. The screen forgets its position before Query() or Reread().
#include <QString>
#include <QStringList>

#include <functional>

class TClientDataSet;
class TDBGridEh;

struct TListPages {
    std::function<QString(int size)> sql;
    std::function<int(const TClientDataSet& page)> note;
};

struct TListTotals {
    std::function<QString()> sql;
    QString countField;  // the row count of the whole list
    QStringList sums;    // fields of the totals row, each the sum of the grid's column of that field
};

class TPagedList {
public:
    TPagedList(TDBGridEh* grid, TListPages pages, TListTotals totals);

    int PageSize = 200;

    // The first page, painted, then the footers of the whole list; false when the page's query failed.
    bool Query();
    // The first page again (the rows in another order); the footers stay. When its query fails the
    // rows held stay, and so does what is still to be read after them.
    bool Reread();
    bool More() const { return more_; }
    // The next page, appended (nothing when every row is held).
    void ReadNext();
    // Every row not yet read, appended.
    void ReadRest();

private:
    bool readPage(int size, bool first);
    void showTotals();

    TDBGridEh* grid_;
    TListPages pages_;
    TListTotals totals_;
    bool more_ = false;
};
