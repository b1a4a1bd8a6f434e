#pragma once
// Fills a report template with a print job's values and lays it out into pages; paints any page on a
// printer, a PDF file, an image or the preview; gives the page contents as table rows for the Excel
// export. Bands keep their heights: a text that is too long for its object is shrunk (or wrapped when
// the object wraps) until it fits, and only as a last resort cut with "…" (counted, see OverflowCount).
#include "common/print/report_template.h"
#include "engine/common/money.h"

#include <QHash>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

class QPainter;
class QPrinter;
class TClientDataSet;

// The values of one print: named text variables and the line data sources ("DataSet1", "DataSet2").
struct TReportData {
    QHash<QString, QString> variables;
    std::map<QString, std::shared_ptr<TClientDataSet>> sources;

    void SetVariable(const QString& name, const QString& value) { variables.insert(name, value); }
    QString Variable(const QString& name) const { return variables.value(name); }
    // Copies the rows of `lines` into the source `name` (the caller keeps its data set as it was).
    void Bind(const QString& name, const TClientDataSet& lines);
    TClientDataSet* Source(const QString& name) const;
};

class TReportRenderer {
public:
    // `folder` is where the template lies: pictures named by file are found there.
    TReportRenderer(TReportTemplate report, TReportData data, QString folder = QString());
    ~TReportRenderer();
    TReportRenderer(const TReportRenderer&) = delete;
    TReportRenderer& operator=(const TReportRenderer&) = delete;

    const TReportTemplate& Template() const { return template_; }
    const TReportData& Data() const { return data_; }

    int PageCount() const { return static_cast<int>(pages_.size()); }
    // Paints page `page` (from 0) with the paper's top left at the painter's origin, at `dpi` device
    // pixels per inch.
    void PaintPage(QPainter& painter, int page, double dpi) const;
    // Sets the printer's paper to the template's and prints the pages of its range (all by default).
    void Print(QPrinter* printer) const;
    bool ExportPdf(const QString& fileName, QString* error = nullptr) const;
    // The text of every band on every page, one row per band (the objects of a band from left to
    // right), for the Excel export.
    std::vector<QStringList> TableRows() const;

    // Texts that had to be cut while painting (none in a good layout).
    int OverflowCount() const { return overflows_; }

    // The text of a placeholder expression in a band row: "单号", "DataSet1.P_Name|0.00", "Page" ...
    QString Evaluate(const QString& expression, const QString& source, int row, int page) const;
    QString FillText(const QString& text, const QString& source, int row, int page) const;

private:
    struct TPlaced {
        int band;         // index into template_.bands
        int row;          // detail row (from 0), -1 elsewhere
        double x, y;      // mm on the paper
    };
    struct TPage {
        std::vector<TPlaced> bands;
    };
    void layout();
    void paintObject(QPainter& painter, const TReportObject& object, const QRectF& rect, double dpi,
                     const QString& source, int row, int page) const;
    void paintText(QPainter& painter, const TReportObject& object, const QRectF& rect, double dpi,
                   const QString& text) const;
    void paintBarcode(QPainter& painter, const TReportObject& object, const QRectF& rect, double dpi,
                      const QString& text) const;

    TReportTemplate template_;
    TReportData data_;
    QString folder_;
    std::vector<TPage> pages_;
    mutable int overflows_ = 0;
};

// The shortest decimal text of an amount (12.5, 100, 0, -3.25), as variables hand money over.
QString AmountText(engine::Money amount);
// A number in a template format: "0.00" fixed decimals, "0.##" at most two, trailing zeros dropped.
QString FormatNumber(double value, const QString& format);
