#pragma once
// The report template: a page, bands and the objects on them, kept as a readable, versioned JSON file
// (extension ".dkr") in report/ (documents) or BarCode/ (labels).
//
//   page     paper size (mm), orientation, margins (mm)
//   bands    in print order; each has a kind and a height (mm):
//              title         once, at the top of the first page
//              pageHeader    at the top of every page
//              columnHeader  before the rows of the next detail band, repeated on every page they continue
//              detail        once per row of its data source ("DataSet1", "DataSet2"); `columns` > 1 tiles
//                            the rows across the page (a label sheet: the detail band is one label)
//              detailFooter  after the rows of the detail band before it (sums)
//              summary       once, after everything else
//              pageFooter    at the bottom of every page
//   objects  placed on a band (mm from the band's top left): text, line, rect, picture, barcode
//
// A text object's text may hold placeholders: [variable], [DataSet1.field], [sum(DataSet1.field)],
// [Page], [Pages], [Line] (row number in its band), each with an optional format after "|":
// "0.00" fixed decimals, "upper" the amount in Chinese capitals, "date" the first ten characters.
// A barcode object encodes the text it holds after its placeholders are filled; a picture shows a file
// beside the template (the company logo) or an embedded PNG.
#include <QByteArray>
#include <QColor>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

enum class TBandKind { Title, PageHeader, ColumnHeader, Detail, DetailFooter, Summary, PageFooter };
enum class TObjectKind { Text, Line, Rect, Picture, Barcode };
enum class THAlign { Left, Center, Right };

struct TReportObject {
    TObjectKind kind = TObjectKind::Text;
    double x = 0, y = 0, w = 30, h = 6;   // mm within the band
    QString text;                          // text and barcode: the content with placeholders
    QString fontFamily;                    // empty: the report's font
    double fontSize = 10;                  // points
    bool bold = false;
    THAlign align = THAlign::Left;
    bool vcenter = true;
    bool wordWrap = false;                 // else the font shrinks until the text fits the width
    bool frame = false;                    // a thin frame around the object
    double lineWidth = 0.2;                // mm, lines, rectangles and frames
    QString picture;                       // picture: a file name beside the template
    QByteArray pictureData;                // picture: embedded PNG bytes
    QString symbology = QStringLiteral("code128"); // barcode: code128, ean13, qrcode, code39
    bool showText = true;                  // barcode: the readable text under the bars
    bool operator==(const TReportObject&) const = default;
};

struct TReportBand {
    TBandKind kind = TBandKind::Detail;
    double height = 8;                     // mm
    QString source;                        // detail band: its data source
    int columns = 1;                       // detail band: rows side by side
    double columnGap = 0;                  // mm between columns
    std::vector<TReportObject> objects;
    bool operator==(const TReportBand&) const = default;
};

struct TReportPage {
    QString paper = QStringLiteral("A4");  // A4, A5, B5, Letter, Custom
    double width = 210, height = 297;      // mm of the paper in portrait
    bool landscape = false;
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;
    QSizeF size() const { return landscape ? QSizeF(height, width) : QSizeF(width, height); }
    double printableWidth() const { return size().width() - marginLeft - marginRight; }
    double printableHeight() const { return size().height() - marginTop - marginBottom; }
    bool operator==(const TReportPage&) const = default;
};

class TReportTemplate {
public:
    static constexpr int kVersion = 1;
    static constexpr const char* kExtension = ".dkr";

    QString title;                         // the document kind, the designer's caption
    QString fontFamily = QStringLiteral("WenQuanYi Micro Hei");
    TReportPage page;
    std::vector<TReportBand> bands;
    bool operator==(const TReportTemplate&) const = default;

    // Reading and writing. Load returns nothing and sets `error` when the file is missing or not a
    // template of a version this program knows.
    static std::optional<TReportTemplate> Load(const QString& fileName, QString* error = nullptr);
    static std::optional<TReportTemplate> FromJson(const QByteArray& json, QString* error = nullptr);
    QByteArray ToJson() const;
    // Writes atomically; false with `error` when the file cannot be written.
    bool Save(const QString& fileName, QString* error = nullptr) const;

    // The paper sizes the designer offers: name and portrait size in mm.
    static const std::vector<std::pair<QString, QSizeF>>& PaperSizes();
    void SetPaper(const QString& name);    // a known name; the size of "Custom" stays

    // The first band of a kind (and source), or null.
    TReportBand* FindBand(TBandKind kind, const QString& source = QString());
    const TReportBand* FindBand(TBandKind kind, const QString& source = QString()) const;
    // A new empty template of a kind: title, page header, DataSet1 column header, detail and footer,
    // summary and page footer bands with the title text.
    static TReportTemplate NewEmpty(const QString& title);
};

QString BandKindName(TBandKind kind);
std::optional<TBandKind> BandKindFromName(const QString& name);
QString BandKindCaption(TBandKind kind);   // the designer's Chinese name
QString ObjectKindName(TObjectKind kind);
QString ObjectKindCaption(TObjectKind kind);
