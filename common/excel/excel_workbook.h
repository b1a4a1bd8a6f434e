#pragma once
// Reads the cells of an Excel workbook for the imports: .xlsx (Office Open XML) and the older .xls
// (BIFF). A cell reads as text the way the imports take it: a number in its shortest decimal form
// (whole numbers such as barcodes without exponent or decimals), a date as "yyyy-mm-dd" (with
// " hh:mm:ss" when it has a time of day), an empty or missing cell as "".
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <utility>

class ExcelWorkbook {
public:
    ExcelWorkbook();
    ~ExcelWorkbook();
    ExcelWorkbook(const ExcelWorkbook&) = delete;
    ExcelWorkbook& operator=(const ExcelWorkbook&) = delete;

    // Opens the workbook and makes its first sheet the active one. On failure errorString() says why.
    bool open(const QString& path);
    void close();
    bool isOpen() const { return open_; }
    QString errorString() const { return error_; }

    QStringList sheets() const { return sheetNames_; }
    // Makes sheet `index` (0 = first) the one cell() reads.
    bool activate(int index);
    // The cell at row and column, both counted from 1, of the active sheet.
    QString cell(int row, int column) const;
    // The last row that holds a value (0 for an empty sheet).
    int lastRow() const { return lastRow_; }

    // Kinds of workbook by content (not by file name).
    enum class Format { Unknown, Xlsx, Xls };
    static Format detect(const QString& path);

    struct Backend;
    using Cells = std::map<std::pair<int, int>, QString>;

private:
    bool load(int index);

    std::unique_ptr<Backend> backend_;
    QString path_;
    QString error_;
    QStringList sheetNames_;
    Cells cells_;
    int lastRow_ = 0;
    bool open_ = false;
};

// Text of a number as the imports take it.
QString ExcelNumberText(double value);
// Text of a spreadsheet serial day number (days since 1899-12-30) as a date.
QString ExcelSerialDateText(double serial);
