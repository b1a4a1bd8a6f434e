/*
 * Reads .xlsx and .xls workbooks into cells of plain text, one sheet at a time. open() chooses a
 * reader by the first bytes of the file, lets it collect the sheet names and loads the first
 * sheet; activate() then swaps in the cells of another one. Both readers sit behind Backend and
 * fill a map from {row, column}, counted from 1, to text, in which cell() looks up. The reader
 * lives from open() to close(), because sheets are read from it on demand.
 */
#include "common/excel/excel_workbook.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QObject>

#include <freexl.h>
#include <pugixml.hpp>
#include <unzip.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

// What a file format has to supply. The index counts from 0 in the order of sheetNames() and is
// not checked by the implementations, so callers pass one in range. Cells without text are left
// out of the map, which load() relies on to find the last used row.
struct ExcelWorkbook::Backend {
    virtual ~Backend() = default;
    virtual QStringList sheetNames() const = 0;
    // Fills the cells of sheet `index`; false with `error` set when the sheet cannot be read.
    virtual bool readSheet(int index, Cells& cells, QString& error) = 0;
};

// Whole numbers print without a fraction or exponent: 12.0 gives "12". The bound of 1e15 keeps the
// cast within long long and within the range where a double holds each integer exactly. Other
// values get the shortest digits that read back as the same double, so 0.1 stays "0.1". Infinity
// and NaN give an empty string.
QString ExcelNumberText(double value)
{
    if (!std::isfinite(value))
        return QString();
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<long long>(value));
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

QString ExcelSerialDateText(double serial)
{
    // Day 0 is 1899-12-30 because Excel counts a 29 February 1900 that never existed; with this
    // origin the serials from 61 (1900-03-01) on match Excel's dates.
    const QDate origin(1899, 12, 30);
    const long long days = static_cast<long long>(std::floor(serial));
    // The fraction of the day becomes whole seconds: 45292.75 is 2024-01-01 plus 64800 seconds,
    // "2024-01-01 18:00:00", while 45292 prints the date alone. Rounding hides the binary error of
    // the fraction; if it reaches 86400, addSecs() carries into the next day.
    const long long seconds = std::llround((serial - double(days)) * 86400.0);
    const QDateTime at = QDateTime(origin.addDays(days), QTime(0, 0)).addSecs(seconds);
    if (seconds == 0)
        return at.date().toString(QStringLiteral("yyyy-MM-dd"));
    return at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

namespace {

// --- .xlsx --------------------------------------------------------------------------------------

class ZipArchive {
public:
    explicit ZipArchive(const QString& path) : zip_(unzOpen64(QFile::encodeName(path).constData())) {}
    ~ZipArchive()
    {
        if (zip_) unzClose(zip_);
    }
    bool isOpen() const { return zip_ != nullptr; }
    // The entry's bytes; false when the archive has no such entry or it cannot be read.
    bool read(const std::string& name, std::string& out)
    {
        // The archive must be open, which XlsxBackend::load() checks before its first read. After
        // a failure `out` may hold part of the entry.
        out.clear();
        if (unzLocateFile(zip_, name.c_str(), 0) != UNZ_OK || unzOpenCurrentFile(zip_) != UNZ_OK)
            return false;
        char buffer[65536];
        int got = 0;
        while ((got = unzReadCurrentFile(zip_, buffer, sizeof buffer)) > 0)
            out.append(buffer, std::size_t(got));
        // minizip reports a checksum mismatch only on closing an entry that was read to its end.
        // The loop also stops on a negative count, a read error, hence the test for exactly 0.
        const bool crcOk = unzCloseCurrentFile(zip_) == UNZ_OK;
        return got == 0 && crcOk;
    }

private:
    unzFile zip_ = nullptr;
};

bool parseXml(ZipArchive& zip, const std::string& name, pugi::xml_document& doc)
{
    std::string bytes;
    // load_buffer() parses a copy of its own, so `bytes` may go out of scope while the document
    // lives on.
    return zip.read(name, bytes) && doc.load_buffer(bytes.data(), bytes.size());
}

// Excel's built-in number formats that show dates or times.
bool builtInDateFormat(int id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

// A custom format code shows a date when it has a day, month, year or hour outside quotes and brackets.
bool customDateFormat(const std::string& code)
{
    // Quoted text, the character after a backslash and bracketed parts are skipped: "[Red]0.00" is
    // no date in spite of its d, while "yyyy-mm-dd" is one at its first letter.
    bool quoted = false, bracket = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char ch = code[i];
        if (ch == '"') quoted = !quoted;
        else if (quoted) continue;
        else if (ch == '\\') ++i;
        else if (ch == '[') bracket = true;
        else if (ch == ']') bracket = false;
        else if (!bracket && std::strchr("dDmMyYhH", ch)) return true;
    }
    return false;
}

std::string joinedText(const pugi::xml_node& node)
{
    // A rich text holds its runs in <r><t>; phonetic runs (<rPh>) are not part of the value.
    std::string text;
    for (const auto& child : node.children()) {
        const std::string name = child.name();
        if (name == "t") text += child.text().get();
        else if (name == "r") text += child.child("t").text().get();
    }
    return text;
}

// Column letters and row number of a reference such as "AB12".
bool cellPosition(const char* ref, int& row, int& column)
{
    // The letters are digits of base 26 running from 1 to 26: "AB12" gives 1 * 26 + 2 = 28 for the
    // column, and 12 for the row.
    column = 0;
    const char* p = ref;
    while (*p >= 'A' && *p <= 'Z') column = column * 26 + (*p++ - 'A' + 1);
    row = std::atoi(p);
    return column > 0 && row > 0;
}

class XlsxBackend final : public ExcelWorkbook::Backend {
public:
    explicit XlsxBackend(const QString& path) : zip_(path) {}

    bool load(QString& error)
    {
        if (!zip_.isOpen()) return fail(error, QObject::tr("文件不是有效的Excel工作簿"));
        pugi::xml_document workbook, relations;
        if (!parseXml(zip_, "xl/workbook.xml", workbook) || !parseXml(zip_, "xl/_rels/workbook.xml.rels", relations))
            return fail(error, QObject::tr("工作簿中没有工作表"));
        // The workbook part names its sheets by relationship id only; the relations part maps that
        // id to the sheet's file in the archive.
        std::map<std::string, std::string> targets;
        for (const auto& rel : relations.child("Relationships").children("Relationship"))
            targets[rel.attribute("Id").value()] = rel.attribute("Target").value();
        for (const auto& sheet : workbook.child("workbook").child("sheets").children("sheet")) {
            std::string target = targets[sheet.attribute("r:id").value()];
            // An id without a relation yields an empty target. Such a sheet is skipped before
            // either list grows, so names_ and paths_ keep the same indexes.
            if (target.empty()) continue;
            // A target with a leading slash counts from the archive root, any other from xl/:
            // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml".
            target = target.front() == '/' ? target.substr(1) : "xl/" + target;
            names_ << QString::fromUtf8(sheet.attribute("name").value());
            paths_.push_back(target);
        }
        if (paths_.empty()) return fail(error, QObject::tr("工作簿中没有工作表"));
        // Strings and styles are shared by the sheets, so they are read once here, before a
        // readSheet() needs them. Either part may be absent without failing the load.
        readSharedStrings();
        readStyles();
        return true;
    }

    QStringList sheetNames() const override { return names_; }

    bool readSheet(int index, ExcelWorkbook::Cells& cells, QString& error) override
    {
        pugi::xml_document sheet;
        if (!parseXml(zip_, paths_[std::size_t(index)], sheet)) return fail(error, QObject::tr("工作表无法读取"));
        // The position attributes are optional in the format. A row without one follows the row
        // before it, and a cell without one stands right of its predecessor: after C5 comes column
        // 4.
        int nextRow = 1;
        for (const auto& row : sheet.child("worksheet").child("sheetData").children("row")) {
            const int rowNumber = row.attribute("r").as_int(nextRow);
            nextRow = rowNumber + 1;
            int nextColumn = 1;
            for (const auto& c : row.children("c")) {
                int r = rowNumber, column = nextColumn;
                if (const char* ref = c.attribute("r").value(); *ref) cellPosition(ref, r, column);
                nextColumn = column + 1;
                const QString text = cellText(c);
                if (!text.isEmpty()) cells[{r, column}] = text;
            }
        }
        return true;
    }

private:
    static bool fail(QString& error, const QString& text)
    {
        error = text;
        return false;
    }

    void readSharedStrings()
    {
        pugi::xml_document doc;
        if (!parseXml(zip_, "xl/sharedStrings.xml", doc)) return;
        for (const auto& si : doc.child("sst").children("si")) shared_ << QString::fromUtf8(joinedText(si).c_str());
    }

    void readStyles()
    {
        pugi::xml_document doc;
        if (!parseXml(zip_, "xl/styles.xml", doc)) return;
        const auto styles = doc.child("styleSheet");
        std::map<int, bool> customDates;
        // The custom formats have to be collected first, since the loop below looks each style's
        // format up among them.
        for (const auto& f : styles.child("numFmts").children("numFmt"))
            customDates[f.attribute("numFmtId").as_int()] = customDateFormat(f.attribute("formatCode").value());
        for (const auto& xf : styles.child("cellXfs").children("xf")) {
            const int id = xf.attribute("numFmtId").as_int();
            const auto custom = customDates.find(id);
            // One entry per xf in document order, because a cell's "s" attribute is an index into
            // this list. A format defined in the file takes precedence over the built-in meaning
            // of its id.
            dateStyles_.push_back(custom != customDates.end() ? custom->second : builtInDateFormat(id));
        }
    }

    QString cellText(const pugi::xml_node& c) const
    {
        const std::string type = c.attribute("t").value();
        const char* value = c.child("v").text().get();
        // The value of a shared string cell is an index into shared_; one outside the list gives
        // no text.
        if (type == "s") {
            const int index = std::atoi(value);
            return index >= 0 && index < shared_.size() ? shared_[index] : QString();
        }
        if (type == "inlineStr") return QString::fromUtf8(joinedText(c.child("is")).c_str());
        if (type == "str" || type == "e") return QString::fromUtf8(value);
        if (type == "b") return std::string(value) == "1" ? QStringLiteral("True") : QStringLiteral("False");
        if (!*value) return QString();
        char* end = nullptr;
        const double number = std::strtod(value, &end);
        // Text that is not a number to its last character is kept as written, such as an ISO date,
        // where parsing stops at the first hyphen.
        if (*end) return QString::fromUtf8(value);
        const int style = c.attribute("s").as_int(0);
        // Dates are stored as ordinary numbers, and only the cell's style tells them apart.
        if (style >= 0 && std::size_t(style) < dateStyles_.size() && dateStyles_[std::size_t(style)])
            return ExcelSerialDateText(number);
        return ExcelNumberText(number);
    }

    ZipArchive zip_;
    QStringList names_;
    std::vector<std::string> paths_;
    QStringList shared_;
    std::vector<bool> dateStyles_;
};

// --- .xls ---------------------------------------------------------------------------------------

class XlsBackend final : public ExcelWorkbook::Backend {
public:
    ~XlsBackend() override
    {
        if (handle_) freexl_close(handle_);
    }

    bool load(const QString& path, QString& error)
    {
        if (freexl_open(QFile::encodeName(path).constData(), &handle_) != FREEXL_OK) {
            error = QObject::tr("文件不是有效的Excel工作簿");
            return false;
        }
        unsigned int count = 0;
        freexl_get_info(handle_, FREEXL_BIFF_SHEET_COUNT, &count);
        for (unsigned int i = 0; i < count; ++i) {
            const char* name = nullptr;
            freexl_get_worksheet_name(handle_, static_cast<unsigned short>(i), &name);
            // A sheet without a name still takes its place in the list, so that the index remains
            // FreeXL's sheet number.
            names_ << QString::fromUtf8(name ? name : "");
        }
        if (names_.isEmpty()) {
            error = QObject::tr("工作簿中没有工作表");
            return false;
        }
        return true;
    }

    QStringList sheetNames() const override { return names_; }

    bool readSheet(int index, ExcelWorkbook::Cells& cells, QString& error) override
    {
        unsigned int rows = 0;
        unsigned short columns = 0;
        // FreeXL's dimension and cell calls work on the active sheet, so it has to be selected
        // first.
        if (freexl_select_active_worksheet(handle_, static_cast<unsigned short>(index)) != FREEXL_OK ||
            freexl_worksheet_dimensions(handle_, &rows, &columns) != FREEXL_OK) {
            error = QObject::tr("工作表无法读取");
            return false;
        }
        for (unsigned int r = 0; r < rows; ++r)
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue value;
                if (freexl_get_cell_value(handle_, r, c, &value) != FREEXL_OK) continue;
                const QString text = cellText(value);
                // FreeXL counts rows and columns from 0, the map from 1: its cell (0, 0) is stored
                // under {1, 1}.
                if (!text.isEmpty()) cells[{int(r) + 1, int(c) + 1}] = text;
            }
        return true;
    }

private:
    static QString cellText(const FreeXL_CellValue& v)
    {
        switch (v.type) {
        case FREEXL_CELL_INT: return QString::number(v.value.int_value);
        case FREEXL_CELL_DOUBLE: return ExcelNumberText(v.value.double_value);
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        // FreeXL delivers recognised dates and times as text already, so no serial number is
        // converted here.
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME: return QString::fromUtf8(v.value.text_value ? v.value.text_value : "");
        default: return QString();
        }
    }

    const void* handle_ = nullptr;
    QStringList names_;
};

} // namespace

ExcelWorkbook::ExcelWorkbook() = default;
// Defined here, where Backend is a complete type, as destroying backend_ requires.
ExcelWorkbook::~ExcelWorkbook() = default;

ExcelWorkbook::Format ExcelWorkbook::detect(const QString& path)
{
    // The content decides, not the file extension. An archive that is no workbook passes as Xlsx
    // here and is refused by XlsxBackend::load(); a file that cannot be opened counts as Unknown.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return Format::Unknown;
    const QByteArray head = file.read(8);
    if (head.startsWith("PK\x03\x04")) return Format::Xlsx;
    if (head == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) return Format::Xls;
    return Format::Unknown;
}

bool ExcelWorkbook::open(const QString& path)
{
    // The previous workbook goes first, so a failed open() leaves no old cells behind.
    close();
    if (!QFile::exists(path)) {
        error_ = QObject::tr("文件不存在：") + path;
        return false;
    }
    switch (detect(path)) {
    case Format::Xlsx: {
        auto xlsx = std::make_unique<XlsxBackend>(path);
        if (!xlsx->load(error_)) return false;
        backend_ = std::move(xlsx);
        break;
    }
    case Format::Xls: {
        auto xls = std::make_unique<XlsBackend>();
        if (!xls->load(path, error_)) return false;
        backend_ = std::move(xls);
        break;
    }
    case Format::Unknown:
        error_ = QObject::tr("文件不是Excel工作簿（.xls或.xlsx）：") + path;
        return false;
    }
    path_ = path;
    sheetNames_ = backend_->sheetNames();
    if (!load(0)) {
        // close() does not touch error_, so the message from load() survives for the caller.
        close();
        return false;
    }
    open_ = true;
    return true;
}

void ExcelWorkbook::close()
{
    backend_.reset();
    sheetNames_.clear();
    cells_.clear();
    lastRow_ = 0;
    open_ = false;
}

bool ExcelWorkbook::activate(int index)
{
    if (!backend_ || index < 0 || index >= sheetNames_.size()) return false;
    return load(index);
}

bool ExcelWorkbook::load(int index)
{
    // The sheet is read into a local map and moved over only on success; a failed activate()
    // therefore leaves the cells of the former sheet in place.
    Cells cells;
    if (!backend_->readSheet(index, cells, error_)) return false;
    cells_ = std::move(cells);
    // The keys are ordered by row first, so the last key holds the highest row with text. Blank
    // rows after it do not count, and an empty sheet gives 0.
    lastRow_ = cells_.empty() ? 0 : cells_.rbegin()->first.first;
    return true;
}

QString ExcelWorkbook::cell(int row, int column) const
{
    // find() rather than operator[], which would insert an entry for each blank cell asked for.
    const auto found = cells_.find({row, column});
    return found == cells_.end() ? QString() : found->second;
}
