/*
 * Lists stock alerts and offers two actions on them. Query loads CDS_Bj from the filter edit and
 * the alert type, and everything else works on that loaded list. ChangeLimit edits the limit
 * behind the current row and reloads; MakeDocuments splits the list by alert kind and sends up to
 * two temporary documents to the server. The two stored document keys carry over from a failed
 * attempt to the next one, so they are cleared only when a whole run has succeeded.
 */
#include "backoffice/stock/f_kc_bj.h"

#include "backoffice/documents/document_lines.h"
#include "backoffice/masterdata/forms/list_menus.h"
#include "backoffice/stock/alert_documents.h"
#include "backoffice/stock/f_kc_bjdj.h"
#include "backoffice/stock/f_kc_bjsl.h"
#include "backoffice/stock/stock_screens.h"
#include "backoffice/stock/stock_sql.h"
#include "common/core/sql_text.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/set_db_grid.h"
#include "common/net/server_gateway.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/dialogs.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TF_KC_BJ* F_KC_BJ = nullptr;

TF_KC_BJ::TF_KC_BJ() : TTabScreen(F_KC_BJ, this)
{
    setObjectName(QStringLiteral("F_KC_BJ"));
    setWindowTitle(QStringLiteral("库存报警"));
    ExportButton = NewButton(this, QStringLiteral("导出"), "ExportButton");
    PrintButton = NewButton(this, QStringLiteral("打印"), "PrintButton");
    LimitButton = NewButton(this, QStringLiteral("修改数量"), "LimitButton");
    DocumentButton = NewButton(this, QStringLiteral("生成单据"), "DocumentButton");
    CloseButton = NewButton(this, QStringLiteral("退出"), "CloseButton");
    auto* toolbar = new QHBoxLayout;
    for (QPushButton* b : {ExportButton, PrintButton, LimitButton, DocumentButton, CloseButton}) toolbar->addWidget(b);
    toolbar->addStretch();
    AdvEdit1 = Named(new QLineEdit(this), "AdvEdit1");
    AdvComboBox1 = Named(new QComboBox(this), "AdvComboBox1");
    // The position of an entry is what Query passes on as the alert type: 0 for all, 1 for upper,
    // 2 for lower. Reordering the entries would change which alerts the query selects.
    AdvComboBox1->addItems({QStringLiteral("所有报警"), QStringLiteral("上限报警"), QStringLiteral("下限报警")});
    QueryButton = NewButton(this, QStringLiteral("查询"), "QueryButton");
    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("商品编码或名称："), this));
    filters->addWidget(AdvEdit1, 1);
    filters->addWidget(new QLabel(QStringLiteral("报警类型："), this));
    filters->addWidget(AdvComboBox1);
    filters->addWidget(QueryButton);
    DBGridEh1 = Named(new TDBGridEh(this), "DBGridEh1");
    DBGridEh1->SetDataSet(&CDS_Bj);
    DBGridEh1->AddColumn(QStringLiteral("p_id"), QStringLiteral("商品编码"), 90).SetFooter(TFooterKind::Text, QStringLiteral("记录数："));
    DBGridEh1->AddColumn(QStringLiteral("p_name"), QStringLiteral("商品名称"), 160).SetFooter(TFooterKind::Count);
    DBGridEh1->AddColumn(QStringLiteral("P_Unit"), QStringLiteral("单位"), 50);
    DBGridEh1->AddColumn(QStringLiteral("P_Type"), QStringLiteral("规格"), 90);
    DBGridEh1->AddColumn(QStringLiteral("sl"), QStringLiteral("库存数量"), 80).SetDecimals(4);
    DBGridEh1->AddColumn(QStringLiteral("P_StockUp"), QStringLiteral("库存上限"), 80);
    DBGridEh1->AddColumn(QStringLiteral("P_StockDown"), QStringLiteral("库存下限"), 80);
    DBGridEh1->AddColumn(QStringLiteral("lx"), QStringLiteral("报警类型"), 80);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(toolbar);
    layout->addLayout(filters);
    layout->addWidget(DBGridEh1, 1);
    layout->addWidget(Named(new QLabel(QStringLiteral("  F2-导出 F3-打印 F4-修改数量 F5-生成单据 Esc-退出"), this), "StatusLine"));

    auto exportList = [this] { if (!CDS_Bj.IsEmpty()) ExportList(DBGridEh1); };
    auto printList = [this] { if (!CDS_Bj.IsEmpty()) PrintList(DBGridEh1, QStringLiteral("库存报警")); };
    connect(ExportButton, &QPushButton::clicked, this, exportList);
    connect(PrintButton, &QPushButton::clicked, this, printList);
    connect(LimitButton, &QPushButton::clicked, this, &TF_KC_BJ::ChangeLimit);
    connect(DocumentButton, &QPushButton::clicked, this, &TF_KC_BJ::MakeDocuments);
    connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);
    connect(QueryButton, &QPushButton::clicked, this, &TF_KC_BJ::Query);
    // Connected only after the entries were added, because adding the first one already changes
    // the current index and would start a query while the screen is half built.
    connect(AdvComboBox1, &QComboBox::currentIndexChanged, this, &TF_KC_BJ::Query);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TF_KC_BJ::ChangeLimit);
    Keys().on(Qt::Key_F2, ExportButton).on(Qt::Key_F3, PrintButton).on(Qt::Key_F4, LimitButton).on(Qt::Key_F5, DocumentButton);
    Keys().onEnter(AdvEdit1, [this] { Query(); });
    StockGridMenu(DBGridEh1, {{QStringLiteral("导    出"), exportList},
                              {QStringLiteral("打    印"), printList},
                              {QStringLiteral("修改数量"), [this] { ChangeLimit(); }},
                              {QStringLiteral("生成单据"), [this] { MakeDocuments(); }}});
    SetDBGrid(this);
    // The first list is loaded with an empty search text and the entry for all alerts.
    Query();
}

TF_KC_BJ::~TF_KC_BJ() = default;

// Reads both filters afresh on each call. Typing in the edit does not start a query by itself;
// Enter, the button or a change of alert type does.
void TF_KC_BJ::Query()
{
    TCursorGuard hourglass;
    Select_SQL(StockAlertSql(AdvEdit1->text(), AdvComboBox1->currentIndex()), CDS_Bj);
}

void TF_KC_BJ::ChangeLimit()
{
    if (CDS_Bj.IsEmpty()) return;
    // The alert text of the row decides which limit is edited. Anything but the upper-limit text
    // is treated as a lower-limit alert, in the dialog's captions as well as in the column
    // written.
    const bool upper = CDS_Bj.FieldByName(QStringLiteral("lx")).AsString() == QStringLiteral("超出上限");
    const QString column = upper ? QStringLiteral("P_StockUp") : QStringLiteral("P_StockDown");
    TF_KC_BJSL dialog(this);
    dialog.ShowLimit(upper, CDS_Bj.FieldByName(QStringLiteral("p_name")).AsString(), CDS_Bj.FieldByName(QStringLiteral("sl")).AsFloat(),
                     CDS_Bj.FieldByName(column).AsFloat());
    if (ShowModal(dialog) != QDialog::Accepted) return;
    const double limit = dialog.Limit();
    // The column name comes from the two literals above, while the number and the product code
    // pass through SqlNumber and QuotedStr. The code is read from the current row after the dialog
    // closes, so that row must not move in between. If the update fails, the list is left as it
    // was.
    if (!Exec_SQL(QStringLiteral("update PartBasic set ") + column + QStringLiteral(" = ") + SqlNumber(limit) + QStringLiteral(" where P_ID = ") +
                  QuotedStr(CDS_Bj.FieldByName(QStringLiteral("p_id")).AsString())))
        return;
    // The new limit can end the alert or change its figures, so the list is loaded again.
    Query();
}

// Uses the rows as loaded, so an active filter narrows the documents too: with only upper-limit
// alerts in the list, no receipt is made.
void TF_KC_BJ::MakeDocuments()
{
    if (CDS_Bj.IsEmpty()) return;
    TF_KC_BJDJ confirm(this);
    if (ShowModal(confirm) != QDialog::Accepted) return;
    TCursorGuard hourglass;
    struct TAlertDocument {
        int kind;
        // A reference, so that a key created through the loop's copy of this struct lands in
        // receiptKey_ or returnKey_ and outlives the call.
        QString& key;
    };
    for (TAlertDocument doc : {TAlertDocument{2, receiptKey_}, TAlertDocument{3, returnKey_}}) {
        engine::Packet lines = AlertDocumentLines(CDS_Bj, doc.kind);
        if (lines.rows.empty()) continue; // no product of this kind: no empty document
        // A key left from an earlier failed run is used again. If the receipt was stored but the
        // return failed, the next run sends the receipt under its old key, not as a new document.
        if (doc.key.isEmpty()) doc.key = NewDocumentKey();
        const OleVariant v1 = OleVariant::ofPacket(std::move(lines));
        const OleVariant v2 = OleVariant::ofPacket(AlertDocumentHeader(doc.kind, QDate::currentDate(), doc.key));
        // A failure ends the run before the keys are cleared and before the success message. A
        // failed receipt also means the return is not attempted.
        if (!CallServer([&](TServerMethods1Client& server, QString& message) { return server.Save_Temp_Dj(Client_Database, message, v1, v2); }))
            return;
    }
    // From here on the next run stands for new documents and has to get new keys.
    receiptKey_.clear();
    returnKey_.clear();
    ShowMessageBox({QStringLiteral("系统提示"), QStringLiteral("保存完成！"), QMessageBox::Information});
}
