/*
 * Turns a report template into versioned JSON text and back, and supplies the fixed name tables,
 * paper sizes and starter layout that go with it. Load reads a file and hands its bytes to
 * FromJson, which checks format and version, then the page, then each band with its objects; Save
 * sends the text from ToJson through a temporary file. Writing and reading must stay in step,
 * because the writer leaves out many values that equal a default and relies on the reader to put
 * the same default back. The name tables are indexed by enum value in both directions.
 */
#include "common/print/report_template.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <array>
#include <utility>

namespace {

// Stored in the "format" key and demanded by FromJson, so changing it makes every template saved
// before unreadable.
constexpr const char* kFormat = "dk-report";

struct TNamed {
    const char* name;
    const char* caption;
};

// Entries stand in the order of TBandKind, because the enum value is the index: a new kind must be
// inserted at the same place in both. The first name goes into the files, so renaming it breaks
// saved templates; the caption is only shown and may change.
constexpr std::array<TNamed, 7> kBandNames{{{"title", "报表标题"},
                                            {"pageHeader", "页眉"},
                                            {"columnHeader", "表头"},
                                            {"detail", "明细"},
                                            {"detailFooter", "明细合计"},
                                            {"summary", "报表合计"},
                                            {"pageFooter", "页脚"}}};
// Same rule as above, in the order of TObjectKind.
constexpr std::array<TNamed, 5> kObjectNames{{{"text", "文本"},
                                              {"line", "直线"},
                                              {"rect", "矩形"},
                                              {"picture", "图片"},
                                              {"barcode", "条码"}}};
// In the order of THAlign; the position is the enum value when writing and when reading.
constexpr std::array<const char*, 3> kAlignNames{"left", "center", "right"};

// Searches the table and turns the position found into the enum value: "detail" is at index 3,
// which is TBandKind::Detail. The match is exact, including case, and an unknown name gives
// nothing, so the caller decides how to report it.
template <class Enum, std::size_t N>
std::optional<Enum> FromName(const std::array<TNamed, N>& names, const QString& name)
{
    for (std::size_t i = 0; i < N; ++i)
        if (name == QLatin1String(names[i].name)) return static_cast<Enum>(i);
    return std::nullopt;
}

// Writes only the keys that matter for the object's kind. A field of another kind, such as the
// text of a line, is not stored and comes back as its default.
QJsonObject ObjectToJson(const TReportObject& o)
{
    QJsonObject j;
    j["type"] = ObjectKindName(o.kind);
    j["x"] = o.x;
    j["y"] = o.y;
    j["w"] = o.w;
    j["h"] = o.h;
    if (o.kind == TObjectKind::Text || o.kind == TObjectKind::Barcode) j["text"] = o.text;
    if (o.kind == TObjectKind::Text) {
        if (!o.fontFamily.isEmpty()) j["font"] = o.fontFamily;
        j["size"] = o.fontSize;
        if (o.bold) j["bold"] = true;
        j["align"] = QLatin1String(kAlignNames[static_cast<std::size_t>(o.align)]);
        // Written only when false, since the reader takes a missing key as true; showText below
        // works the same way.
        if (!o.vcenter) j["vcenter"] = false;
        if (o.wordWrap) j["wrap"] = true;
    }
    if (o.frame) j["frame"] = true;
    // The width counts only where a stroke is drawn, so a plain text without a frame gets no key
    // and reads back with the default 0.2 mm.
    if (o.kind == TObjectKind::Line || o.kind == TObjectKind::Rect || o.frame) j["lineWidth"] = o.lineWidth;
    if (o.kind == TObjectKind::Picture) {
        if (!o.picture.isEmpty()) j["file"] = o.picture;
        // JSON cannot hold raw bytes, so the embedded picture is stored as Base64 text.
        if (!o.pictureData.isEmpty()) j["png"] = QString::fromLatin1(o.pictureData.toBase64());
    }
    if (o.kind == TObjectKind::Barcode) {
        j["symbology"] = o.symbology;
        if (!o.showText) j["showText"] = false;
    }
    return j;
}

// Fills `o` from one JSON object. Several missing keys keep the value `o` already has, so callers
// pass a freshly constructed object: without "w" it stays 30 mm wide. Only an unknown type is an
// error; `o` is then left as it was and `error` names the type.
bool ObjectFromJson(const QJsonObject& j, TReportObject& o, QString& error)
{
    const auto kind = FromName<TObjectKind>(kObjectNames, j["type"].toString());
    if (!kind) {
        error = QStringLiteral("未知的报表对象类型：%1").arg(j["type"].toString());
        return false;
    }
    o.kind = *kind;
    o.x = j["x"].toDouble();
    o.y = j["y"].toDouble();
    o.w = j["w"].toDouble(o.w);
    o.h = j["h"].toDouble(o.h);
    o.text = j["text"].toString();
    o.fontFamily = j["font"].toString();
    o.fontSize = j["size"].toDouble(o.fontSize);
    o.bold = j["bold"].toBool();
    const QString align = j["align"].toString(QStringLiteral("left"));
    // An unknown alignment matches no entry and leaves the object's alignment unchanged.
    for (std::size_t i = 0; i < kAlignNames.size(); ++i)
        if (align == QLatin1String(kAlignNames[i])) o.align = static_cast<THAlign>(i);
    o.vcenter = j["vcenter"].toBool(true);
    o.wordWrap = j["wrap"].toBool();
    o.frame = j["frame"].toBool();
    o.lineWidth = j["lineWidth"].toDouble(o.lineWidth);
    o.picture = j["file"].toString();
    o.pictureData = QByteArray::fromBase64(j["png"].toString().toLatin1());
    o.symbology = j["symbology"].toString(o.symbology);
    o.showText = j["showText"].toBool(true);
    return true;
}

} // namespace

QString BandKindName(TBandKind kind) { return QLatin1String(kBandNames[static_cast<std::size_t>(kind)].name); }
QString BandKindCaption(TBandKind kind) { return QString::fromUtf8(kBandNames[static_cast<std::size_t>(kind)].caption); }
std::optional<TBandKind> BandKindFromName(const QString& name) { return FromName<TBandKind>(kBandNames, name); }
QString ObjectKindName(TObjectKind kind) { return QLatin1String(kObjectNames[static_cast<std::size_t>(kind)].name); }
QString ObjectKindCaption(TObjectKind kind) { return QString::fromUtf8(kObjectNames[static_cast<std::size_t>(kind)].caption); }

// Built on the first call and kept until the program ends, so the returned reference stays valid.
const std::vector<std::pair<QString, QSizeF>>& TReportTemplate::PaperSizes()
{
    static const std::vector<std::pair<QString, QSizeF>> sizes = {
        {QStringLiteral("A4"), {210, 297}},
        {QStringLiteral("A5"), {148, 210}},
        {QStringLiteral("B5"), {176, 250}},
        {QStringLiteral("Letter"), {215.9, 279.4}},
        {QStringLiteral("241×140"), {241, 140}},   // continuous form, one third of a sheet
        {QStringLiteral("Custom"), {210, 297}},
    };
    return sizes;
}

// An unknown name changes nothing. Orientation and margins are kept, and the size is set as in the
// list: A5 gives 148 × 210, which size() turns into 210 × 148 when the page is landscape.
void TReportTemplate::SetPaper(const QString& name)
{
    for (const auto& [paper, size] : PaperSizes()) {
        if (paper != name) continue;
        page.paper = name;
        if (name != QLatin1String("Custom")) {
            page.width = size.width();
            page.height = size.height();
        }
        return;
    }
}

QByteArray TReportTemplate::ToJson() const
{
    QJsonObject root;
    root["format"] = QLatin1String(kFormat);
    root["version"] = kVersion;
    root["title"] = title;
    root["font"] = fontFamily;
    QJsonObject p;
    p["paper"] = page.paper;
    p["width"] = page.width;
    p["height"] = page.height;
    p["orientation"] = page.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait");
    // The order left, top, right, bottom is part of the file format; FromJson reads the margins by
    // position.
    p["margins"] = QJsonArray{page.marginLeft, page.marginTop, page.marginRight, page.marginBottom};
    root["page"] = p;
    QJsonArray bandArray;
    for (const TReportBand& band : bands) {
        QJsonObject b;
        b["band"] = BandKindName(band.kind);
        b["height"] = band.height;
        if (!band.source.isEmpty()) b["source"] = band.source;
        // The gap has a meaning only between columns, so a single-column band drops it and reads
        // back with 0.
        if (band.columns > 1) {
            b["columns"] = band.columns;
            b["columnGap"] = band.columnGap;
        }
        QJsonArray objects;
        for (const TReportObject& o : band.objects) objects.append(ObjectToJson(o));
        b["objects"] = objects;
        bandArray.append(b);
    }
    root["bands"] = bandArray;
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// Builds the template in a local variable and returns it only when every part was accepted, so a
// caller never gets a half-read one. `error` is written on failure only.
std::optional<TReportTemplate> TReportTemplate::FromJson(const QByteArray& json, QString* error)
{
    QString failure;
    // Returns nullopt, so each check can report and leave in one statement.
    auto fail = [&](const QString& text) {
        if (error) *error = text;
        return std::nullopt;
    };
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    // A failed parse yields a null document, so this one test covers broken JSON as well as a root
    // that is an array.
    if (!doc.isObject()) return fail(QStringLiteral("报表模板格式错误：%1").arg(parseError.errorString()));
    const QJsonObject root = doc.object();
    if (root["format"].toString() != QLatin1String(kFormat)) return fail(QStringLiteral("不是报表模板文件"));
    // A missing or non-numeric version becomes 0 and is refused below, as is any number above
    // kVersion.
    const int version = root["version"].toInt();
    if (version < 1 || version > kVersion)
        return fail(QStringLiteral("报表模板版本 %1 不能识别，请升级程序").arg(version));

    TReportTemplate t;
    t.title = root["title"].toString();
    t.fontFamily = root["font"].toString(t.fontFamily);
    const QJsonObject p = root["page"].toObject();
    t.page.paper = p["paper"].toString(t.page.paper);
    t.page.width = p["width"].toDouble(t.page.width);
    t.page.height = p["height"].toDouble(t.page.height);
    t.page.landscape = p["orientation"].toString() == QLatin1String("landscape");
    const QJsonArray margins = p["margins"].toArray();
    // Margins are taken as a complete set of four; with any other count the defaults of 10 mm
    // remain.
    if (margins.size() == 4) {
        t.page.marginLeft = margins[0].toDouble();
        t.page.marginTop = margins[1].toDouble();
        t.page.marginRight = margins[2].toDouble();
        t.page.marginBottom = margins[3].toDouble();
    }
    // Must come after orientation and margins are read, since the printable size depends on both.
    // On a 210 mm wide portrait page, left and right margins of 105 leave 0 and are refused.
    if (t.page.width < 10 || t.page.height < 10 || t.page.printableWidth() <= 0 || t.page.printableHeight() <= 0)
        return fail(QStringLiteral("报表模板的纸张大小或页边距不正确"));
    for (const QJsonValue& bv : root["bands"].toArray()) {
        const QJsonObject b = bv.toObject();
        const auto kind = BandKindFromName(b["band"].toString());
        if (!kind) return fail(QStringLiteral("未知的报表带区：%1").arg(b["band"].toString()));
        TReportBand band;
        band.kind = *kind;
        // A negative height becomes 0, while a missing one keeps the default of 8 mm.
        band.height = qMax(0.0, b["height"].toDouble(band.height));
        band.source = b["source"].toString();
        // At least one column, so 0 or a negative count in the file is read as 1.
        band.columns = qMax(1, b["columns"].toInt(1));
        band.columnGap = b["columnGap"].toDouble();
        for (const QJsonValue& ov : b["objects"].toArray()) {
            TReportObject o;
            if (!ObjectFromJson(ov.toObject(), o, failure)) return fail(failure);
            band.objects.push_back(std::move(o));
        }
        t.bands.push_back(std::move(band));
    }
    return t;
}

// Any failure to open gives the same message; errors in the content come from FromJson.
std::optional<TReportTemplate> TReportTemplate::Load(const QString& fileName, QString* error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("报表模板文件不存在：%1").arg(fileName);
        return std::nullopt;
    }
    return FromJson(file.readAll(), error);
}

bool TReportTemplate::Save(const QString& fileName, QString* error) const
{
    QSaveFile file(fileName);
    // The order matters: commit is reached only after the write succeeded and then replaces the
    // target. If an earlier step fails, the temporary file is discarded and the old template stays
    // as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(ToJson()) < 0 || !file.commit()) {
        if (error) *error = QStringLiteral("报表模板保存失败：%1").arg(file.errorString());
        return false;
    }
    return true;
}

// An empty source matches any band of the kind; otherwise case is ignored, so "dataset1" finds
// "DataSet1". The pointer leads into `bands` and becomes invalid when bands are added or removed.
TReportBand* TReportTemplate::FindBand(TBandKind kind, const QString& source)
{
    for (TReportBand& band : bands)
        if (band.kind == kind && (source.isEmpty() || band.source.compare(source, Qt::CaseInsensitive) == 0))
            return &band;
    return nullptr;
}

const TReportBand* TReportTemplate::FindBand(TBandKind kind, const QString& source) const
{
    // Casting const away is acceptable because the other overload only searches and changes
    // nothing.
    return const_cast<TReportTemplate*>(this)->FindBand(kind, source);
}

TReportTemplate TReportTemplate::NewEmpty(const QString& title)
{
    TReportTemplate t;
    t.title = title;
    // With the default A4 page this is 210 - 10 - 10 = 190 mm; title and page number span it so
    // that centring works across the page.
    const double width = t.page.printableWidth();
    TReportObject caption;
    caption.x = 0;
    caption.y = 2;
    caption.w = width;
    caption.h = 10;
    caption.text = title;
    caption.fontSize = 18;
    caption.bold = true;
    caption.align = THAlign::Center;
    // The values follow the member order of TReportBand: kind, height, source, columns, gap,
    // objects. The caption ends at 2 + 10 = 12 mm, inside the 14 mm band.
    t.bands.push_back({TBandKind::Title, 14, {}, 1, 0, {caption}});
    t.bands.push_back({TBandKind::PageHeader, 8, {}, 1, 0, {}});
    t.bands.push_back({TBandKind::ColumnHeader, 7, QStringLiteral("DataSet1"), 1, 0, {}});
    t.bands.push_back({TBandKind::Detail, 6, QStringLiteral("DataSet1"), 1, 0, {}});
    t.bands.push_back({TBandKind::DetailFooter, 7, {}, 1, 0, {}});
    t.bands.push_back({TBandKind::Summary, 16, {}, 1, 0, {}});
    TReportObject pageNo;
    // Position and height keep their defaults, 0 and 6 mm, which fit the 7 mm footer.
    pageNo.w = width;
    pageNo.text = QStringLiteral("第[Page]页/共[Pages]页");
    pageNo.fontSize = 8;
    pageNo.align = THAlign::Center;
    t.bands.push_back({TBandKind::PageFooter, 7, {}, 1, 0, {pageNo}});
    return t;
}
