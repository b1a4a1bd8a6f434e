/*
 * Turns a grid into a one-sheet workbook through libxlsxwriter. The interactive entry point
 * obtains a file name and calls the export, which checks the size, probes the file, and then
 * writes titles, rows and footer strictly from top to bottom. One list of export columns drives
 * all three parts, so an entry's place in it is its Excel column throughout. A writer object owns
 * the workbook and deletes the file unless it is closed explicitly, so an exception on the way
 * leaves no partial workbook.
 */
#include "common/grid/save_excel.h"

#include "common/grid/db_grid_eh.h"
#include "common/grid/title_bands.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/dialogs.h"
#include "common/ui/messages.h"

#include <QFile>
#include <QFileDialog>

#include <xlsxwriter.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

using engine::FieldType;
using engine::Money;
using engine::Value;

namespace {

// The row limit of one .xlsx sheet; title rows and the footer count towards it.
constexpr lxw_row_t kExcelRows = 1048576;
constexpr std::size_t kExcelCellChars = 32767;

TSaveFileDialog& SaveDialog()
{
    // While this is empty, SaveExcel falls back to AskFileName.
    static TSaveFileDialog dialog;
    return dialog;
}

QString AskFileName(QWidget* parent)
{
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setWindowTitle(QStringLiteral("另存为"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("Excel 工作簿 (*.xlsx)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (ShowModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().constFirst();
}

[[noreturn]] void Fail(const QString& fileName, const QString& reason)
{
    // Both arguments go into one arg call, so a "%2" inside the file name is not taken for a
    // placeholder.
    throw std::runtime_error(QStringLiteral("导出Excel文件“%1”失败：%2").arg(fileName, reason).toStdString());
}

// The first kExcelCellChars characters of UTF-8 text: Excel refuses longer cells.
const char* CellText(const std::string& text, std::string& buffer)
{
    // Every character takes at least one byte, so a text within the limit in bytes is also within
    // it in characters and needs no copy. The returned pointer leads into text or buffer and holds
    // only until that string changes.
    if (text.size() <= kExcelCellChars) return text.c_str();
    std::size_t chars = 0, at = 0;
    while (at < text.size() && chars < kExcelCellChars) {
        const auto lead = static_cast<unsigned char>(text[at]);
        // The lead byte gives the length of the sequence, so the cut never splits a character.
        // With 40000 Chinese characters of 3 bytes each, the walk stops after 32767 of them, at
        // byte 98301.
        at += lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        ++chars;
    }
    // A sequence broken off at the end of the text can carry at past it, hence the bound.
    buffer.assign(text, 0, std::min(at, text.size()));
    return buffer.c_str();
}

// One exported column: where its values come from and how numbers show.
struct TExportColumn {
    int column = -1;
    // The index into a data set row. It stays -1 for a column without a field, whose data cells
    // are left empty.
    int field = -1;
    FieldType type = FieldType::String;
    // Owned by the workbook; null means Excel's general format.
    lxw_format* format = nullptr;
};

// Owns the workbook from creation to closing. A non-null workbook_ means the file is unfinished,
// and the destructor then discards it. The sheet and format pointers it hands out die with the
// workbook.
class TWorkbookWriter {
public:
    explicit TWorkbookWriter(const QString& fileName) : fileName_(fileName)
    {
        // The first option is constant memory: a row is flushed once a later one is begun, so
        // nothing can be added to an earlier row afterwards.
        lxw_workbook_options options = {LXW_TRUE, nullptr, LXW_FALSE};
        const QByteArray path = QFile::encodeName(fileName);
        workbook_ = workbook_new_opt(path.constData(), &options);
        if (!workbook_) Fail(fileName, QStringLiteral("无法创建工作簿"));
        sheet_ = workbook_add_worksheet(workbook_, "Sheet1");
        title_ = workbook_add_format(workbook_);
        format_set_bold(title_);
    }
    ~TWorkbookWriter()
    {
        if (workbook_) {
            // Closing is what frees the library's memory, although it also writes the file that is
            // then removed.
            workbook_close(workbook_);
            QFile::remove(fileName_);   // given up half way: no half file stays
        }
    }
    TWorkbookWriter(const TWorkbookWriter&) = delete;
    TWorkbookWriter& operator=(const TWorkbookWriter&) = delete;

    lxw_worksheet* Sheet() const { return sheet_; }
    lxw_format* Title() const { return title_; }

    // "0.00" and the like; none for general numbers.
    lxw_format* NumberFormat(int decimals)
    {
        if (decimals <= 0) return nullptr;
        // One format for each number of decimals, shared by the columns that use it.
        auto it = formats_.find(decimals);
        if (it != formats_.end()) return it->second;
        lxw_format* f = workbook_add_format(workbook_);
        const std::string pattern = "0." + std::string(static_cast<std::size_t>(decimals), '0');
        format_set_num_format(f, pattern.c_str());
        formats_[decimals] = f;
        return f;
    }

    void Check(lxw_error error) const
    {
        if (error != LXW_NO_ERROR) Fail(fileName_, QString::fromUtf8(lxw_strerror(error)));
    }

    void Close()
    {
        // Cleared before closing because workbook_close frees the workbook even when it fails;
        // otherwise the exception from Fail would make the destructor close it a second time.
        lxw_workbook* workbook = workbook_;
        workbook_ = nullptr;
        const lxw_error error = workbook_close(workbook);
        if (error != LXW_NO_ERROR) {
            QFile::remove(fileName_);
            Fail(fileName_, QString::fromUtf8(lxw_strerror(error)));
        }
    }

private:
    QString fileName_;
    lxw_workbook* workbook_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    lxw_format* title_ = nullptr;
    std::map<int, lxw_format*> formats_;
};

int ExportDecimals(FieldType type, int decimals)
{
    // Money with decimals below 0 gets 2, and with 6 gets 4. For Float and Integer a negative
    // number passes through min unchanged, and NumberFormat answers it with no format.
    if (type == FieldType::Money) return decimals < 0 ? 2 : std::min(decimals, 4);
    if (type == FieldType::Float || type == FieldType::Integer) return std::min(decimals, 9);
    return 0;
}

std::vector<TExportColumn> ExportColumns(TDBGridEh* grid, TWorkbookWriter& writer)
{
    std::vector<TExportColumn> columns;
    const TClientDataSet* ds = grid->DataSet();
    for (int column : grid->ColumnsInGridOrder(true)) {
        TExportColumn c;
        c.column = column;
        c.field = grid->Model()->FieldIndexOfColumn(column);
        // A column without a field keeps the type String, which yields 0 decimals and so no number
        // format.
        if (c.field >= 0) c.type = ds->Fields()[static_cast<std::size_t>(c.field)].type;
        c.format = writer.NumberFormat(ExportDecimals(c.type, grid->Model()->Columns()[column].Decimals));
        columns.push_back(c);
    }
    return columns;
}

// The titles in one row, or under title bands in two: a band's caption merged over its adjacent
// columns in the first row, every title in the second. The workbook is written row by row (constant
// memory), so the band row comes first. Returns the rows written.
lxw_row_t WriteTitles(TDBGridEh* grid, const std::vector<TExportColumn>& columns, TWorkbookWriter& writer)
{
    const bool bands = HasTitleBands(grid);
    // Each pass handles one run of neighbours with the same band. For bands A, A, none, B it
    // merges columns 0 to 1, skips 2 and writes 3 alone. A band that returns after a different one
    // starts a new run.
    for (std::size_t i = 0; bands && i < columns.size();) {
        const QString band = TitleBandOf(grid, columns[i].column);
        std::size_t last = i;
        while (!band.isEmpty() && last + 1 < columns.size() && TitleBandOf(grid, columns[last + 1].column) == band) ++last;
        const auto first = static_cast<lxw_col_t>(i), end = static_cast<lxw_col_t>(last);
        const QByteArray caption = band.toUtf8();
        // The library refuses to merge a single cell, so a band over one column is written as an
        // ordinary string.
        if (!band.isEmpty() && first == end)
            writer.Check(worksheet_write_string(writer.Sheet(), 0, first, caption.constData(), writer.Title()));
        else if (!band.isEmpty())
            writer.Check(worksheet_merge_range(writer.Sheet(), 0, first, 0, end, caption.constData(), writer.Title()));
        i = last + 1;
    }
    const lxw_row_t titleRow = bands ? 1 : 0;
    // A grid column of 140 pixels becomes 20 characters wide; below 28 pixels the minimum of 4
    // applies.
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const auto col = static_cast<lxw_col_t>(i);
        const QByteArray title = grid->ColumnTitle(columns[i].column).toUtf8();
        writer.Check(worksheet_write_string(writer.Sheet(), titleRow, col, title.constData(), writer.Title()));
        // Excel's column width is in characters of about 7 pixels.
        worksheet_set_column(writer.Sheet(), col, col, std::max(4.0, grid->ColumnWidth(columns[i].column) / 7.0), nullptr);
    }
    // Keeps the title rows in view while scrolling. The same number, counted from 0, is the first
    // data row.
    worksheet_freeze_panes(writer.Sheet(), titleRow + 1, 0);
    return titleRow + 1;
}

void WriteCell(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const Value& v, const TExportColumn& c, std::string& buffer)
{
    // The case numbers follow the order of the alternatives in Value. If that order changes, they
    // must change too, or std::get throws.
    switch (v.index()) {
    case 1: worksheet_write_number(sheet, row, col, static_cast<double>(std::get<std::int64_t>(v)), c.format); break;
    case 2: worksheet_write_number(sheet, row, col, std::get<double>(v), c.format); break;
    case 3: worksheet_write_boolean(sheet, row, col, std::get<bool>(v) ? 1 : 0, nullptr); break;
    case 4: {
        const std::string& s = std::get<std::string>(v);
        // The pointer from CellText is used up within this call, so one buffer can serve all
        // cells.
        if (!s.empty()) worksheet_write_string(sheet, row, col, CellText(s, buffer), nullptr);
        break;
    }
    case 5: worksheet_write_number(sheet, row, col, std::get<Money>(v).toDouble(), c.format); break;
    default: break; // null and pictures stay empty
    }
}

void WriteFooter(TDBGridEh* grid, const std::vector<TExportColumn>& columns, lxw_row_t row, TWorkbookWriter& writer)
{
    const TDataSetModel* model = grid->Model();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const auto col = static_cast<lxw_col_t>(i);
        const TExportColumn& c = columns[i];
        // The totals come from the grid's model and are not summed again here. Money and Integer
        // columns take theirs from FooterMoney, other types from FooterValue.
        switch (model->Columns()[c.column].Footer) {
        case TFooterKind::Sum:
            if (c.type == FieldType::Money || c.type == FieldType::Integer)
                worksheet_write_number(writer.Sheet(), row, col, model->FooterMoney(c.column).toDouble(), c.format);
            else
                worksheet_write_number(writer.Sheet(), row, col, model->FooterValue(c.column).toDouble(), c.format);
            break;
        case TFooterKind::Count:
            // No format, so that a count under a money column does not show as "3.00".
            worksheet_write_number(writer.Sheet(), row, col, model->FooterValue(c.column).toDouble(), nullptr);
            break;
        case TFooterKind::Text: {
            const QByteArray text = model->FooterText(c.column).toUtf8();
            if (!text.isEmpty()) worksheet_write_string(writer.Sheet(), row, col, text.constData(), writer.Title());
            break;
        }
        case TFooterKind::None: break;
        }
    }
}

} // namespace

QString ExcelFileName(const QString& chosen)
{
    // An empty name stays empty and does not turn into a file called ".xlsx".
    if (chosen.isEmpty() || chosen.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) return chosen;
    return chosen + QStringLiteral(".xlsx");
}

void SetSaveExcelDialog(TSaveFileDialog dialog) { SaveDialog() = std::move(dialog); }

void ExportGridToXlsx(TDBGridEh* grid, const QString& fileName)
{
    const TClientDataSet* ds = grid ? grid->DataSet() : nullptr;
    if (!ds) Fail(fileName, QStringLiteral("表格没有数据"));
    const bool footer = grid->FooterShown();
    const auto rows = static_cast<std::size_t>(ds->RecordCount());
    const std::size_t titleRows = HasTitleBands(grid) ? 2 : 1;
    // Checked before the probe, so a grid that is too long leaves an existing file untouched. With
    // one title row, 1048575 rows just fit without a footer and are one too many with it.
    if (rows + titleRows + (footer ? 1 : 0) > kExcelRows)
        Fail(fileName, QStringLiteral("共%1行，超过了Excel工作表的最大行数%2行").arg(rows).arg(kExcelRows - 1));
    {
        // The library reports a file it cannot create only when it closes, after all the work: ask first.
        QFile probe(fileName);
        // Opening for writing empties an existing file. The block closes the probe again before
        // the library opens the same path.
        if (!probe.open(QIODevice::WriteOnly)) Fail(fileName, probe.errorString());
    }

    TWorkbookWriter writer(fileName);
    const std::vector<TExportColumn> columns = ExportColumns(grid, writer);
    const lxw_row_t firstRow = WriteTitles(grid, columns, writer);
    std::string buffer;
    lxw_worksheet* sheet = writer.Sheet();
    for (std::size_t r = 0; r < rows; ++r) {
        const engine::Row& row = ds->row(static_cast<int>(r));
        // With bands firstRow is 2, so 10 rows fill sheet rows 2 to 11, counted from 0, and the
        // footer goes to 12.
        const auto excelRow = static_cast<lxw_row_t>(r + firstRow);
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (columns[i].field >= 0)
                WriteCell(sheet, excelRow, static_cast<lxw_col_t>(i), row[static_cast<std::size_t>(columns[i].field)], columns[i], buffer);
    }
    if (footer) WriteFooter(grid, columns, static_cast<lxw_row_t>(rows + firstRow), writer);
    // Must be called explicitly: leaving the scope without it makes the destructor delete the
    // finished file.
    writer.Close();
}

void SaveExcel(TDBGridEh* sDBGridEh)
{
    if (!sDBGridEh || !sDBGridEh->DataSet() || sDBGridEh->DataSet()->IsEmpty()) return;
    QWidget* parent = sDBGridEh->window();
    // An installed dialog replaces the built-in one; both signal cancelling with an empty name.
    const QString chosen = SaveDialog() ? SaveDialog()(parent) : AskFileName(parent);
    if (chosen.isEmpty()) return;
    {
        // The guard ends with this block, before the closing message. An exception from the export
        // skips that message and reaches the caller.
        TCursorGuard cursor;
        ExportGridToXlsx(sDBGridEh, ExcelFileName(chosen));
    }
    ShowMessage(QStringLiteral("导出完成！"));
}
