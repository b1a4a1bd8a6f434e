/*
 * Turns the rows of an Excel sheet into lines of the opener's document table, CDS. OpenWorkbook
 * reads the titles of row 1 into three combo boxes and proposes a mapping. Import then walks the
 * rows below and hands each to ImportRow, which looks the product up in PartBasic, settles price
 * and quantity and posts one line. The opener must set CDS before an import, and Tag to choose the
 * default price. A failed row is logged and passed over; lines already posted stay.
 */
#include "backoffice/masterdata/imports/f_excel_in.h"

#include "backoffice/masterdata/imports/excel_import_wizard.h"

#include "common/core/sql_text.h"
#include "common/data/client_data_set.h"
#include "common/excel/excel_workbook.h"
#include "common/net/server_gateway.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/dialogs.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

TF_Excel_IN* F_Excel_IN = nullptr;

namespace {

// Titles to the right of this column are not offered for mapping.
constexpr int kMaxSheetHeaderColumns = 30;
// The row loop ends here at the latest, even when the code cells go on.
constexpr int kLastSheetRow = 65535;

// A number typed in a sheet cell: the user's locale first, then the plain form with a point.
bool ReadNumber(const QString& text, double& value)
{
    bool ok = false;
    // The locale form allows group separators: where the comma groups thousands, "1,234" is read
    // as 1234, which the plain form below would refuse.
    value = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok) value = text.trimmed().toDouble(&ok);
    // Qt also parses "nan" and "inf" as numbers; they must not reach a price or a quantity.
    return ok && std::isfinite(value);
}

QComboBox* Combo(QWidget* parent, const char* name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    // The box stays disabled until OpenWorkbook has filled it with titles.
    box->setEnabled(false);
    box->setMinimumWidth(180);
    return box;
}

} // namespace

TF_Excel_IN::TF_Excel_IN(QWidget* parent) : QDialog(parent)
{
    F_Excel_IN = this;
    setObjectName("F_Excel_IN");
    setWindowTitle(QStringLiteral("导入Excel文件"));
    PageControl1 = new QStackedWidget(this);
    auto* first = new QWidget(PageControl1);
    Edit1 = new QLineEdit(first);
    Edit1->setObjectName("Edit1");
    Edit1->setReadOnly(true);
    Button3 = NewButton(first, QStringLiteral("..."), "Button3");
    AdvComboBox1 = Combo(first, "AdvComboBox1");
    AdvComboBox2 = Combo(first, "AdvComboBox2");
    AdvComboBox3 = Combo(first, "AdvComboBox3");
    Button1 = NewButton(first, QStringLiteral("开始导入"), "Button1");
    Button2 = NewButton(first, QStringLiteral("退出(Esc)"), "Button2");
    auto* file = new QHBoxLayout;
    file->addWidget(Edit1, 1);
    file->addWidget(Button3);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("选择导入文件："), file);
    form->addRow(QStringLiteral("商品编码或条码："), AdvComboBox1);
    form->addRow(QStringLiteral("商品单价对应字段："), AdvComboBox2);
    form->addRow(QStringLiteral("商品数量对应字段："), AdvComboBox3);
    auto* firstLayout = new QVBoxLayout(first);
    firstLayout->addWidget(new QLabel(QStringLiteral("选择商品编码或条码、单价、数量在Excel文件中\n对应的字段。商品编码或条码、数量必选；单价可选。"), first));
    firstLayout->addLayout(form);
    firstLayout->addLayout(ButtonRow({Button1, Button2}));

    auto* second = new QWidget(PageControl1);
    Memo1 = new QPlainTextEdit(second);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Button4 = NewButton(second, QStringLiteral("退出(Esc)"), "Button4");
    auto* secondLayout = new QVBoxLayout(second);
    secondLayout->addWidget(Memo1, 1);
    secondLayout->addLayout(ButtonRow({Button4}));
    // The order of these two calls fixes the page indexes: 0 is the mapping page, 1 the log page
    // that Import switches to by number.
    PageControl1->addWidget(first);
    PageControl1->addWidget(second);
    (new QVBoxLayout(this))->addWidget(PageControl1);
    resize(460, 320);

    connect(Button3, &QPushButton::clicked, this, &TF_Excel_IN::Browse);
    connect(Button1, &QPushButton::clicked, this, &TF_Excel_IN::Import);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button4, &QPushButton::clicked, this, &QDialog::reject);
    new TKeyMap(this);
}

TF_Excel_IN::~TF_Excel_IN()
{
    // A newer dialog may have taken the pointer over in its constructor; only the dialog it still
    // points to may clear it.
    if (F_Excel_IN == this) F_Excel_IN = nullptr;
}

void TF_Excel_IN::Browse()
{
    const QString path = AskWorkbookFile(this);
    // An empty path means the operator cancelled, so the current workbook and mapping stay.
    if (!path.isEmpty()) OpenWorkbook(path);
}

bool TF_Excel_IN::OpenWorkbook(const QString& path)
{
    Edit1->setText(path);
    // The file is opened into a local object and moved to book_ only on success, so a failed open
    // never leaves book_ holding an unopened workbook.
    auto book = std::make_unique<ExcelWorkbook>();
    if (!book->open(path)) {
        ErrorBox(QStringLiteral("打开EXCEL文件失败,错误信息:") + book->errorString(), QStringLiteral("系统提示"));
        return false;
    }
    book_ = std::move(book);
    QStringList headers;
    // Stopping at the first empty title keeps the list free of gaps, so the title at list index i
    // belongs to sheet column i + 1. Import relies on this.
    for (int column = 1; column <= kMaxSheetHeaderColumns; ++column) {
        const QString title = book_->cell(1, column);
        if (title.isEmpty()) break;
        headers << title;
    }
    for (QComboBox* box : {AdvComboBox1, AdvComboBox2, AdvComboBox3}) box->clear();
    AdvComboBox1->addItems(headers);
    AdvComboBox3->addItems(headers);
    AdvComboBox2->addItem(QStringLiteral("无"));
    AdvComboBox2->addItems(headers);
    // A title that is not found gives index -1, which leaves the box without a selection; Import
    // then asks for the column.
    AdvComboBox1->setCurrentIndex(headers.indexOf(QStringLiteral("商品编码")));
    AdvComboBox3->setCurrentIndex(headers.indexOf(QStringLiteral("数量")));
    // "无" takes index 0, so titles are shifted by one: "单价" as the second title has index 1 in
    // headers and 2 here. If it is missing, -1 + 1 = 0 selects "无".
    AdvComboBox2->setCurrentIndex(std::max(0, int(headers.indexOf(QStringLiteral("单价"))) + 1));
    for (QComboBox* box : {AdvComboBox1, AdvComboBox2, AdvComboBox3}) box->setEnabled(true);
    return true;
}

// Works in two stages: everything that can refuse the row (lookup, price, quantity) comes first,
// and only then is a line appended. A false return therefore leaves CDS untouched.
bool TF_Excel_IN::ImportRow(const QString& code, const QString& priceText, const QString& quantityText, QString& reason)
{
    TClientDataSet product;
    QString message;
    int result = 0;
    // The same cell text is compared with the product code and the barcode. If several products
    // match, the first record is used.
    if (!Select_SQL_From(QStringLiteral("select Lately_PurchasePrice,P_Unit,P_Tm,P_RetailPrice,P_ID,P_Name,P_Type,P_Brand,"
                                        "P_Address,Kc_SP from PartBasic where P_id=") +
                             QuotedStr(code) + QStringLiteral(" or P_Tm=") + QuotedStr(code),
                         product, message, result)) {
        reason = message;
        return false;
    }
    if (product.RecordCount() == 0) {
        // Import compares the reason with this exact text to choose the log wording, so both
        // places must change together.
        reason = QStringLiteral("商品编号不存在！");
        return false;
    }
    product.First();
    const auto field = [&](const char* name) { return product.FieldByName(QString::fromLatin1(name)); };
    engine::Money defaultPrice;
    // Tags 1 and 2 take the latest purchase price, 3 and 4 the retail price; any other Tag leaves
    // the amount as constructed.
    if (Tag == 1 || Tag == 2) defaultPrice = field("Lately_PurchasePrice").AsMoney();
    else if (Tag == 3 || Tag == 4) defaultPrice = field("P_RetailPrice").AsMoney();
    // The product's own price applies only when "无" is chosen. With a price column mapped, a blank
    // cell means 0, not the default price.
    const QString price = AdvComboBox2->currentIndex() <= 0 ? QString::fromStdString(defaultPrice.toString(4))
                                                            : (priceText.trimmed().isEmpty() ? QStringLiteral("0") : priceText);
    const QString quantity = quantityText.trimmed().isEmpty() ? QStringLiteral("0") : quantityText;
    double dj = 0, sl = 0;
    if (!ReadNumber(price, dj)) {
        reason = QStringLiteral("“%1”不是有效的数字").arg(price);
        return false;
    }
    if (!ReadNumber(quantity, sl)) {
        reason = QStringLiteral("“%1”不是有效的数字").arg(quantity);
        return false;
    }
    // From here to Post the line is half filled; if a call throws in between, Import's handler
    // cancels it.
    CDS->Append();
    const auto set = [&](const char* name, const QString& value) { CDS->FieldByName(QString::fromLatin1(name)).SetAsString(value); };
    set("P_ID", field("P_ID").AsString());
    set("P_Name", field("P_Name").AsString());
    set("T_P_Unit", field("P_Unit").AsString());
    set("P_Type", field("P_Type").AsString());
    set("P_Brand", field("P_Brand").AsString());
    set("T_P_Tm", field("P_Tm").AsString());
    set("Useful_Life", QString());
    set("P_Address", field("P_Address").AsString());
    CDS->FieldByName(QStringLiteral("dj")).SetAsFloat(dj);
    CDS->FieldByName(QStringLiteral("sl")).SetAsFloat(sl);
    // The line amount comes from the parsed numbers: price 2.5 and quantity 4 give 10.
    CDS->FieldByName(QStringLiteral("zje")).SetAsFloat(engine::roundMoney(dj * sl));
    set("bz", QString());
    CDS->FieldByName(QStringLiteral("Kc_SP")).SetAsInteger(field("Kc_SP").AsInteger());
    CDS->FieldByName(QStringLiteral("dzl")).SetAsFloat(1);
    CDS->Post();
    return true;
}

void TF_Excel_IN::Import()
{
    // Index -1 also covers the time before a workbook is opened, when the boxes are empty. This
    // check therefore keeps the loop below from using a null book_.
    if (AdvComboBox1->currentIndex() < 0) {
        InfoBox(QStringLiteral("请选商品编码对应字段！"));
        AdvComboBox1->setFocus();
        return;
    }
    if (AdvComboBox3->currentIndex() < 0) {
        InfoBox(QStringLiteral("请选商品数量对应字段！"));
        AdvComboBox3->setFocus();
        return;
    }
    TCursorGuard hourglass;
    PageControl1->setCurrentIndex(1);
    // List index to sheet column: the first title has index 0 and stands in column 1. The price
    // box needs no + 1, because "无" already shifts its titles.
    const int codeColumn = AdvComboBox1->currentIndex() + 1, quantityColumn = AdvComboBox3->currentIndex() + 1;
    const int priceColumn = AdvComboBox2->currentIndex();  // 0 = 无
    int imported = 0, failed = 0;
    // Row 1 holds the titles. The first row with a blank code ends the import, even if rows below
    // it are filled.
    for (int row = 2; row <= kLastSheetRow; ++row) {
        const QString code = book_->cell(row, codeColumn);
        if (code.trimmed().isEmpty()) break;
        QString reason;
        bool ok = false;
        // An exception is turned into a failure of this row alone, so the remaining rows are still
        // imported.
        try {
            ok = ImportRow(code, priceColumn > 0 ? book_->cell(row, priceColumn) : QString(), book_->cell(row, quantityColumn), reason);
        } catch (const std::exception& e) {
            // Drops the line ImportRow may have begun, so that the next row's Append starts clean.
            CDS->Cancel();
            reason = QString::fromStdString(e.what());
        }
        if (ok) {
            ++imported;
            Memo1->appendPlainText(QStringLiteral("导入商品：") + code + QStringLiteral("成功"));
        } else {
            ++failed;
            Memo1->appendPlainText(reason == QStringLiteral("商品编号不存在！")
                                       ? QStringLiteral("导入商品：") + code + QStringLiteral("失败；商品编号不存在！")
                                       : QStringLiteral("导入商品：") + code + QStringLiteral("失败，失败原因：") + reason);
        }
    }
    Memo1->appendPlainText(QStringLiteral("导入商品完成；导入成功%1个，导入失败%2个.").arg(imported).arg(failed));
}
