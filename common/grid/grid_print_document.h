#pragma once
// The printed form of a grid: its title on the first page, the column titles on every page, the rows,
// the sum footer after the last row, and the page footer at the bottom of every page. The visible
// columns print in grid order, each as wide as its title and texts need, and together they fill the
// page width. When they need more than the page has, the widest give way and their texts wrap onto
// a second or third line; a title is never cut, it wraps too. PrintGrid turns the page to landscape
// first when the columns need more than a portrait page's width.
//
// Rows have one height, so the pages are known once the texts are measured (the first rows of a long
// grid stand for the rest); a page's rows are read (through the grid's model, formatted as the grid
// shows them) again when that page is painted.
#include <QDateTime>
#include <QFont>
#include <QRectF>
#include <QString>

#include <functional>
#include <vector>

class QFontMetricsF;
class QPaintDevice;
class QPainter;
class QPrinter;
class TDBGridEh;

class TGridPrintDocument {
public:
    // The page footer of the grid printer; &[Page], &[Pages], &[Date] and &[Time] are filled in.
    static const QString kPageFooter;

    TGridPrintDocument(TDBGridEh* grid, const QString& title);

    QString Title() const { return title_; }
    void SetTitle(const QString& title) { title_ = title; }
    // Lines printed between the title and the grid on the first page.
    QString BeforeGridText() const { return beforeGridText_; }
    void SetBeforeGridText(const QString& text) { beforeGridText_ = text; }
    QString PageFooter() const { return pageFooter_; }
    void SetPageFooter(const QString& pattern) { pageFooter_ = pattern; }
    QDateTime PrintTime() const { return printTime_; }
    void SetPrintTime(const QDateTime& time) { printTime_ = time; }

    // Lays the pages out on `device` for a page of `pageRect` (device pixels, the printable area).
    void Layout(QPaintDevice* device, const QRectF& pageRect);
    // The width the columns need on `device` to print their titles and texts on one line.
    double NeededWidth(QPaintDevice* device);
    // Turns the printer's page to landscape when the columns need more than its portrait width.
    void ChooseOrientation(QPrinter* printer);
    int PageCount() const { return pageCount_; }
    int RowCount() const { return rows_; }
    // The rows of page `page` (from 1): the first one (from 0) and how many.
    void PageRows(int page, int& first, int& count) const;
    // Paints page `page` (from 1) of the last layout.
    void PaintPage(QPainter& painter, int page) const;

    // Takes the print time, lays out on the printer and paints the pages it asks for (its page range,
    // or all): the handler of the print preview's paint request.
    void Print(QPrinter* printer);

    static QString PageFooterText(const QString& pattern, int page, int pages, const QDateTime& time);

private:
    struct TPrintColumn {
        int column;
        QString title;
        double left = 0, width = 0;     // laid out, device pixels
        int gridWidth;
        double need = 0, textNeed = 0, titleNeed = 0; // laid out, device pixels, padding included
        Qt::Alignment alignment;
        bool check;                     // a Boolean column: printed as a tick
    };

    void paintTitles(QPainter& painter, double top) const;
    void paintRows(QPainter& painter, double top, int first, int count) const;
    void paintFooterRow(QPainter& painter, double top) const;
    void paintColumnLines(QPainter& painter, double top, double bottom) const;
    void paintCell(QPainter& painter, const QFontMetricsF& metrics, const QRectF& cell, const QString& text,
                   Qt::Alignment alignment) const;
    void Measure(QPaintDevice* device);
    void FitWidths(double width);
    QString cellText(int row, const TPrintColumn& column) const;

    TDBGridEh* grid_;
    QString title_;
    QString beforeGridText_;
    QString pageFooter_ = kPageFooter;
    QDateTime printTime_;
    std::vector<TPrintColumn> columns_;
    int rows_ = 0;
    bool footer_ = false;

    // Layout.
    QFont cellFont_, titleFont_, footerFont_;
    QRectF page_;
    double gridRight_ = 0;
    double rowHeight_ = 0, titleRowHeight_ = 0, titleHeight_ = 0, beforeHeight_ = 0, titleBlock_ = 0, pageFooterHeight_ = 0, padding_ = 0;
    int rowLines_ = 1, titleLines_ = 1;
    int firstCapacity_ = 1, otherCapacity_ = 1;
    int pageCount_ = 1;
};

// The time the page footer shows: the clock unless a test gave another.
QDateTime GridPrintTimeNow();
void SetGridPrintTimeForTests(std::function<QDateTime()> now);   // empty: the clock again
