/*
 * Leads a sheet import through two pages: the choice of warehouse, workbook and columns, then a
 * log. OpenWorkbook has to succeed first, as it fills and enables the column boxes that Import
 * reads. Import checks the choices, turns to the log page, calls BeginImport once and passes the
 * rows in batches to the derived class's ImportBatch. That method answers through each row's
 * reason, from which the log lines and the closing counts are made.
 */
#include "backoffice/stocktake/column_import_dialog.h"

#include "backoffice/masterdata/imports/excel_import_wizard.h"
#include "common/excel/excel_workbook.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int kImportHeaderColumns = 30;
// Import stops at this row even if codes go on below it.
constexpr int kImportLastRow = 65535;
constexpr std::size_t kImportBatchRows = 200;

// The box stays disabled until OpenWorkbook has titles to offer.
QComboBox* ColumnBox(QWidget* parent, const char* name)
{
    auto* box = Named(new QComboBox(parent), name);
    box->setEnabled(false);
    box->setMinimumWidth(180);
    return box;
}

} // namespace

// On success the reason is left untouched, which suits ImportBatch, where an empty reason means
// the row was imported.
bool ImportNumber(const QString& text, double& value, QString& reason)
{
    if (CellNumber(text, value)) return true;
    reason = QStringLiteral("“%1”不是有效的数字").arg(text);
    return false;
}

// The dialog keeps a reference to the kind and reads its texts again in OpenWorkbook and Import,
// so the kind has to outlive the dialog.
TColumnImportDialog::TColumnImportDialog(const TImportKind& kind, QWidget* parent) : QDialog(parent), kind_(kind)
{
    setObjectName(QString::fromLatin1(kind.objectName));
    setWindowTitle(QString::fromUtf8(kind.caption));
    PageControl1 = new QStackedWidget(this);
    auto* first = new QWidget(PageControl1);
    AdvComboBox_ck = Named(new QComboBox(first), "AdvComboBox_ck");
    Edit1 = Named(new QLineEdit(first), "Edit1");
    Edit1->setReadOnly(true);
    Button3 = NewButton(first, QStringLiteral("..."), "Button3");
    AdvComboBox1 = ColumnBox(first, "AdvComboBox1");
    AdvComboBox2 = ColumnBox(first, "AdvComboBox2");
    // Null when the kind has no cost label; every later use of this box tests for that.
    AdvComboBox3 = kind.costLabel ? ColumnBox(first, "AdvComboBox3") : nullptr;
    Button1 = NewButton(first, QStringLiteral("开始导入"), "Button1");
    Button2 = NewButton(first, QStringLiteral("退出(Esc)"), "Button2");
    auto* file = new QHBoxLayout;
    file->addWidget(Edit1, 1);
    file->addWidget(Button3);
    auto* form = new QFormLayout;
    form->addRow(QString::fromUtf8(kind.warehouseLabel), AdvComboBox_ck);
    form->addRow(QStringLiteral("选择导入文件："), file);
    form->addRow(QStringLiteral("商品编码或条码："), AdvComboBox1);
    form->addRow(QString::fromUtf8(kind.quantityLabel), AdvComboBox2);
    if (AdvComboBox3) form->addRow(QString::fromUtf8(kind.costLabel), AdvComboBox3);
    auto* firstLayout = new QVBoxLayout(first);
    auto* note = new QLabel(QString::fromUtf8(kind.note), first);
    note->setWordWrap(true);
    firstLayout->addWidget(note);
    firstLayout->addLayout(form);
    firstLayout->addLayout(ButtonRow({Button1, Button2}));

    auto* second = new QWidget(PageControl1);
    Memo1 = Named(new QPlainTextEdit(second), "Memo1");
    Memo1->setReadOnly(true);
    Button4 = NewButton(second, QStringLiteral("退出(Esc)"), "Button4");
    auto* secondLayout = new QVBoxLayout(second);
    secondLayout->addWidget(Memo1, 1);
    secondLayout->addLayout(ButtonRow({Button4}));
    PageControl1->addWidget(first);
    PageControl1->addWidget(second);
    (new QVBoxLayout(this))->addWidget(PageControl1);
    resize(480, 340);

    connect(Button3, &QPushButton::clicked, this, &TColumnImportDialog::Browse);
    connect(Button1, &QPushButton::clicked, this, &TColumnImportDialog::Import);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button4, &QPushButton::clicked, this, &QDialog::reject);
    new TKeyMap(this);
}

// Defined here because the header only declares ExcelWorkbook, and the unique_ptr needs the full
// type to delete it.
TColumnImportDialog::~TColumnImportDialog() = default;

void TColumnImportDialog::Browse()
{
    const QString path = AskWorkbookFile(this);
    if (!path.isEmpty()) OpenWorkbook(path);
}

bool TColumnImportDialog::OpenWorkbook(const QString& path)
{
    Edit1->setText(path);
    // Opened in a local pointer first, so a workbook that fails to open leaves the earlier one and
    // its column choices in place.
    auto book = std::make_unique<ExcelWorkbook>();
    if (!book->open(path)) {
        ErrorBox(QStringLiteral("打开EXCEL文件失败,错误信息:") + book->errorString(), QStringLiteral("系统提示"));
        return false;
    }
    book_ = std::move(book);
    QStringList headers = ImportHeaderList(*book_, kImportHeaderColumns);
    // With the first entry gone, index 0 in a box stands for sheet column 1, which Import relies
    // on.
    headers.removeFirst(); // the wizard's "无": every column box here needs a column
    for (QComboBox* box : {AdvComboBox1, AdvComboBox2, AdvComboBox3}) {
        if (!box) continue;
        box->clear();
        box->addItems(headers);
        // Nothing is selected after a load, so a column chosen for an earlier workbook can't carry
        // over.
        box->setCurrentIndex(-1);
        box->setEnabled(true);
    }
    // A title the sheet lacks gives -1, which leaves that box without a choice.
    if (kind_.preselect) {
        AdvComboBox1->setCurrentIndex(headers.indexOf(QStringLiteral("商品编码")));
        AdvComboBox2->setCurrentIndex(headers.indexOf(QStringLiteral("数量")));
    }
    return true;
}

void TColumnImportDialog::Import()
{
    // Checked in this order, and only the first gap is reported. The cost column is optional and
    // so not listed.
    const std::pair<QComboBox*, QString> required[] = {
        {AdvComboBox_ck, QString::fromUtf8(kind_.noWarehouse)},
        {AdvComboBox1, QStringLiteral("请选商品编码对应字段！")},
        {AdvComboBox2, QString::fromUtf8(kind_.noQuantity)},
    };
    for (const auto& [box, message] : required) {
        if (box->currentIndex() >= 0 && (box != AdvComboBox_ck || !box->currentText().isEmpty())) continue;
        InfoBox(message);
        // The column boxes are disabled until a workbook is open and could not take the focus.
        if (box->isEnabled()) box->setFocus();
        return;
    }
    if (!book_) return;
    TCursorGuard hourglass;
    PageControl1->setCurrentIndex(1);
    BeginImport();
    // Box indexes count from 0 and sheet columns from 1; a cost column of 0 means that no cost is
    // read and every row gets "0".
    const int codeColumn = AdvComboBox1->currentIndex() + 1, quantityColumn = AdvComboBox2->currentIndex() + 1;
    const int costColumn = AdvComboBox3 && AdvComboBox3->currentIndex() >= 0 ? AdvComboBox3->currentIndex() + 1 : 0;
    const auto orZero = [](const QString& cell) { return cell.trimmed().isEmpty() ? QStringLiteral("0") : cell; };
    int imported = 0, failed = 0;
    std::vector<TSheetRow> batch;
    // The rows are logged only after ImportBatch returns, because it is what sets the reasons.
    // Handling events after each batch lets the log repaint during a long import.
    const auto flush = [&] {
        if (batch.empty()) return;
        ImportBatch(batch);
        for (const TSheetRow& r : batch) {
            if (r.reason.isEmpty()) {
                ++imported;
                Memo1->appendPlainText(QStringLiteral("导入商品：") + r.code + QStringLiteral("成功"));
            } else {
                ++failed;
                Memo1->appendPlainText(QStringLiteral("导入商品：") + r.code + QStringLiteral("失败，失败原因：") + r.reason);
            }
        }
        batch.clear();
        QApplication::processEvents();
    };
    // Row 1 holds the titles. The first blank code ends the import, so rows below a gap are not
    // read.
    for (int row = 2; row <= kImportLastRow; ++row) {
        const QString code = book_->cell(row, codeColumn);
        if (code.trimmed().isEmpty()) break;
        batch.push_back({code, orZero(book_->cell(row, quantityColumn)),
                         costColumn > 0 ? orZero(book_->cell(row, costColumn)) : QStringLiteral("0"), {}});
        // 450 rows go out as 200, 200 and, through the flush after the loop, the last 50.
        if (batch.size() == kImportBatchRows) flush();
    }
    flush();
    Memo1->appendPlainText(QStringLiteral("导入商品完成；导入成功%1个，导入失败%2个").arg(imported).arg(failed));
}
