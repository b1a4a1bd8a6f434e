/*
 * Shows one ledger document as labelled values and, below them, the allocation rows that point to
 * it through FkTo_ID. The side record supplies the labels, the columns, the table name and the
 * viewer, so one class serves both sides. The constructor does all the loading; afterwards the
 * button or a double click hands the current row to the side's viewer. The side is kept by
 * reference and must outlive the dialog.
 */
#include "backoffice/settlement/settlement_procedure.h"
#include "common/core/text_conversions.h"

#include "backoffice/settlement/partner_account.h"
#include "common/core/sql_text.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/set_db_grid.h"
#include "common/net/server_gateway.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "engine/posting/settlement_posting.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
} // namespace

TSettlementProcedure::TSettlementProcedure(const TAccountSide& side, const TClientDataSet& document, QWidget* parent)
    : QDialog(parent), side_(side)
{
    setObjectName(U8(side.procedureForm));
    setWindowTitle(U8(side.procedureCaption));
    auto* labels = new QGridLayout;
    int at = 0;
    for (const auto& [caption, field] : side.procedureLabels) {
        // A field the list lacks gives an empty value beside its caption. Money and float fields
        // are both shown as money with two decimals.
        const TField f = document.FindField(U8(field));
        QString value = f.isValid() ? f.AsString() : QString();
        if (f.isValid() && (f.DataType() == engine::FieldType::Money || f.DataType() == engine::FieldType::Float))
            value = QString::fromStdString(f.AsMoney().toString(2));
        auto* shown = new QLabel(value, this);
        shown->setObjectName(QStringLiteral("Value_") + U8(field));
        shown->setStyleSheet(QStringLiteral("color: #0040a0;"));
        // Three caption and value pairs fill a row: the fifth pair (at = 4) lands in row 1,
        // columns 2 and 3.
        labels->addWidget(new QLabel(U8(caption), this), at / 3, 2 * (at % 3));
        labels->addWidget(shown, at / 3, 2 * (at % 3) + 1);
        ++at;
    }
    DBGridEh2 = new TDBGridEh(this);
    DBGridEh2->setObjectName("DBGridEh2");
    DBGridEh2->SetDataSet(&CDS_MX);
    for (const TGridColumnSpec& c : side.procedureGrid) {
        TColumnEh column = DBGridEh2->AddColumn(U8(c.field), U8(c.title), 110);
        if (c.sum) column.SetDecimals(2).SetFooter(TFooterKind::Sum);
        if (QByteArray(c.field) == "Date_Time") column.SetFooter(TFooterKind::Count);
    }
    Button1 = NewButton(this, QStringLiteral("查看单据"), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出(Esc)"), "Button2");
    connect(Button1, &QPushButton::clicked, this, &TSettlementProcedure::ViewSettlingDocument);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGridEh2, &QAbstractItemView::doubleClicked, this, &TSettlementProcedure::ViewSettlingDocument);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(labels);
    layout->addWidget(DBGridEh2, 1);
    layout->addLayout(ButtonRow({Button1, Button2}));
    new TKeyMap(this);
    SetDBGrid(this);
    resize(640, 420);

    // A document list without an id field leaves the grid empty, since no query is sent.
    const TField id = document.FindField(QStringLiteral("id"));
    if (id.isValid())
        Select_SQL(QStringLiteral("select * from %1 where FkTo_ID = ").arg(U8(side.posting.ledger.allocations)) + QuotedStr(id.AsString()),
                   CDS_MX);
}

TSettlementProcedure::~TSettlementProcedure() = default;

void TSettlementProcedure::ViewSettlingDocument()
{
    if (CDS_MX.IsEmpty()) return;
    const int kind = CDS_MX.FieldByName(QStringLiteral("zt")).AsInteger();
    // Rows of kind 3 open only on a side that allows it; elsewhere the click does nothing.
    if (kind == 3 && !side_.viewsVoucherAllocations) return;
    side_.view(kind, CDS_MX.FieldByName(QStringLiteral("Fk_ID")).AsString());
}
