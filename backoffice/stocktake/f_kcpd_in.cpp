/*
 * Merges product codes and counted quantities read from a workbook into the count list owned by
 * the stocktake screen. BeginImport has to run before the first ImportBatch, because it settles
 * which stocktake is filled and indexes the rows already listed. A batch is looked up with one
 * query, and its rows then update a listed product, append a new one or receive a reason for
 * refusal.
 */
#include "backoffice/stocktake/f_kcpd_in.h"

#include "backoffice/stocktake/f_kcpd.h"
#include "backoffice/stocktake/stocktake_counts.h"
#include "common/core/public_globals.h"
#include "common/data/client_data_set.h"
#include "common/net/server_gateway.h"

#include <QComboBox>

TF_KcPd_in* F_KcPd_in = nullptr;

namespace {

const TColumnImportDialog::TImportKind& CountImportKind()
{
    static const TColumnImportDialog::TImportKind kind{
        "F_KcPd_in", "导入商品", "选择盘点仓库：",
        "请在Excel文件中准备好商品编码或条码、盘点数量两列，第一行为列标题，然后选择它们对应的字段。", "盘点数量对应字段：", nullptr,
        "请选择盘点仓库！", "请选择盘点数量对应字段！", true};
    return kind;
}

} // namespace

TF_KcPd_in::TF_KcPd_in(TF_KcPd* screen, QWidget* parent) : TColumnImportDialog(CountImportKind(), parent), screen_(screen)
{
    F_KcPd_in = this;
    AdvComboBox_ck->addItems(Ware_Name);
    AdvComboBox_ck->setCurrentIndex(-1);
    // An open stocktake fixes the warehouse; the disabled box also tells BeginImport not to start
    // a new one.
    if (!screen_->Number.isEmpty()) {
        AdvComboBox_ck->setCurrentIndex(AdvComboBox_ck->findText(screen_->Warehouse));
        AdvComboBox_ck->setEnabled(false);
    }
}

TF_KcPd_in::~TF_KcPd_in()
{
    if (F_KcPd_in == this) F_KcPd_in = nullptr;
}

void TF_KcPd_in::BeginImport()
{
    if (AdvComboBox_ck->isEnabled()) screen_->StartStocktake(AdvComboBox_ck->currentText());
    TClientDataSet& list = screen_->CDS_Pd;
    // Rows hidden by a filter must be indexed too, or their products would be appended a second
    // time.
    list.SetFiltered(false);
    listed_.clear();
    const int code = list.FieldIndex(QStringLiteral("spid"));
    for (int row = 0; row < list.RecordCount(); ++row) listed_.insert(list.StringAt(row, code).toLower(), row);
}

void TF_KcPd_in::ImportBatch(std::vector<TSheetRow>& rows)
{
    QStringList codes;
    for (const TSheetRow& r : rows) codes << r.code.trimmed();
    TClientDataSet found;
    QString message;
    int result = 0;
    if (!Select_SQL_From(SnapshotRowsByCodeSql(AdvComboBox_ck->currentText(), codes), found, message, result)) {
        for (TSheetRow& r : rows) r.reason = message.isEmpty() ? QStringLiteral("连接服务器失败！") : message;
        return;
    }
    // The stock rows by product code and by barcode.
    QHash<QString, int> byCode;
    const int idField = found.FieldIndex(QStringLiteral("spid")), barcodeField = found.FieldIndex(QStringLiteral("tm"));
    // Barcodes go in first so that a product code with the same text replaces them. Counting down
    // lets the first row win: of rows 0 and 2 sharing a barcode, 0 is inserted last and stays.
    for (int row = found.RecordCount() - 1; row >= 0; --row) {
        const QString barcode = found.StringAt(row, barcodeField).toLower();
        if (!barcode.isEmpty()) byCode.insert(barcode, row);
    }
    for (int row = found.RecordCount() - 1; row >= 0; --row) byCode.insert(found.StringAt(row, idField).toLower(), row);

    TClientDataSet& list = screen_->CDS_Pd;
    for (TSheetRow& r : rows) {
        double counted = 0;
        if (!ImportNumber(r.quantity, counted, r.reason)) continue;
        if (counted < 0) {
            r.reason = QStringLiteral("盘点数量不能为负数！");
            continue;
        }
        const auto stockRow = byCode.constFind(r.code.trimmed().toLower());
        if (stockRow == byCode.constEnd()) {
            r.reason = QStringLiteral("未找到该商品信息！");
            continue;
        }
        // Keyed by product code even when the sheet gave a barcode, so both ways of naming a
        // product reach the same listed row.
        const QString productId = found.StringAt(*stockRow, idField).toLower();
        if (const auto listedRow = listed_.constFind(productId); listedRow != listed_.constEnd()) {
            list.MoveTo(*listedRow);
            SetCounted(list, counted);
            continue;
        }
        found.MoveTo(*stockRow);
        AppendCountedRow(list, found, counted);
        // The appended row is taken to be the last one: with 6 rows afterwards its index is 5.
        listed_.insert(productId, list.RecordCount() - 1);
    }
}
