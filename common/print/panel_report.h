#pragma once
// The print of a form panel as shown: the labels of a panel laid out in a QGridLayout become the cells
// of a table in the layout's rows and columns, spans kept, under a title. The table is stretched to
// the page width (its columns keep the proportions of the panel's), every cell is drawn with its grid
// lines, and a text too long for its cell wraps within it, the row growing to hold it. Rows that do
// not fit go on to the next page. Buttons and the layout's empty rows are not printed.
//
//   QPrintPreviewDialog preview(&printer, this);
//   connect(&preview, &QPrintPreviewDialog::paintRequested, [&](QPrinter* p) { PrintPanelReport(p, panel, title); });
#include <QFont>
#include <QRectF>
#include <QString>

#include <vector>

class QPaintDevice;
class QPainter;
class QPrinter;
class QWidget;

struct TPanelReportCell {
    QRectF rect;            // on its page, in device pixels from the printable area's top left
    QString text;
    Qt::Alignment alignment;
    int lines = 0;          // the lines its text takes wrapped within the cell (0: an empty cell)
};

struct TPanelReportPage {
    QRectF titleRect;       // the title's place (first page only; empty on the others)
    std::vector<TPanelReportCell> cells;
};

struct TPanelReportLayout {
    QString title;
    QFont font, titleFont;    // the panel's font and the title's
    double gridLineWidth = 1; // device pixels
    double padding = 0;       // between a cell's grid lines and its text
    std::vector<TPanelReportPage> pages;
};

// Lays the panel out for a device (its resolution and fonts) on pages of `pageSize` device pixels.
TPanelReportLayout LayoutPanelReport(const QWidget* panel, const QString& title, QPaintDevice* device, const QSizeF& pageSize);
// Paints one page of the layout with the printable area's top left at the painter's origin.
void PaintPanelReportPage(QPainter& painter, const TPanelReportLayout& layout, int page);
// Lays the panel out on the printer's printable area and prints every page.
void PrintPanelReport(QPrinter* printer, const QWidget* panel, const QString& title);
