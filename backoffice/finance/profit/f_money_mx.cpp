/*
 * Lists the documents behind one line of the profit statement, in a dialog that runs its query
 * once, at the end of its constructor. The line and the date pick the statement from
 * ProfitDetailSql, its rows go into CDS_Mx, and the grid shows them from there. Export and print
 * work on that grid, while viewing a document takes the current record of CDS_Mx. The grid layout
 * is restored during construction and saved in done.
 */
#include "backoffice/finance/profit/f_money_mx.h"

#include "backoffice/finance/document_preview.h"
#include "backoffice/finance/finance_sql.h"
#include "common/grid/column_chooser.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/grid_layout.h"
#include "common/grid/print_grid.h"
#include "common/grid/save_excel.h"
#include "common/grid/set_db_grid.h"
#include "common/net/server_gateway.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

TF_Money_Mx* F_Money_Mx = nullptr;

TF_Money_Mx::TF_Money_Mx(int line, const QDate& date, QWidget* parent) : QDialog(parent)
{
    F_Money_Mx = this;
    setObjectName(QStringLiteral("F_Money_Mx"));
    setWindowTitle(QStringLiteral("经营情况明细"));
    Edit1 = Named(new QLineEdit(date.toString(QStringLiteral("yyyy-MM-dd")), this), "Edit1");
    // The line must be a valid position in profitLines(). The lookup uses at, so a wrong one,
    // including a negative number turned into a huge index by the cast, does not pass unnoticed.
    Edit2 = Named(new QLineEdit(QString::fromUtf8(engine::finance::profitLines().at(static_cast<std::size_t>(line)).name), this), "Edit2");
    for (QLineEdit* box : {Edit1, Edit2}) box->setReadOnly(true);
    Button1 = NewButton(this, QStringLiteral("导出"), "Button1");
    Button2 = NewButton(this, QStringLiteral("打印"), "Button2");
    Button3 = NewButton(this, QStringLiteral("查看单据"), "Button3");
    Button4 = NewButton(this, QStringLiteral("退出"), "Button4");
    DBGridEh1 = Named(new TDBGridEh(this), "DBGridEh1");
    DBGridEh1->SetTag(0);
    DBGridEh1->SetDataSet(&CDS_Mx);
    // This footer is the label for the count under the next column, so the two read together as
    // the number of records and should stay side by side.
    DBGridEh1->AddColumn(QStringLiteral("id"), QStringLiteral("单据号"), 120).SetFooter(TFooterKind::Text, QStringLiteral("记录数："));
    DBGridEh1->AddColumn(QStringLiteral("Date_Time"), QStringLiteral("日期"), 130).SetFooter(TFooterKind::Count);
    DBGridEh1->AddColumn(QStringLiteral("sm"), QStringLiteral("科目名称"), 100);
    DBGridEh1->AddColumn(QStringLiteral("Personnel_Name"), QStringLiteral("经办人"), 80);
    DBGridEh1->AddColumn(QStringLiteral("je"), QStringLiteral("发生金额"), 90).SetDecimals(2).SetFooter(TFooterKind::Sum);
    DBGridEh1->AddColumn(QStringLiteral("bz"), QStringLiteral("备注"), 160);
    StatusLine = Named(new QLabel(QStringLiteral("  F2-导出 F3-打印 F4-查看单据 Esc-退出"), this), "StatusBar1");

    auto* bar = new QHBoxLayout;
    const std::pair<const char*, QLineEdit*> boxes[] = {{"查询日期：", Edit1}, {"科目名称：", Edit2}};
    for (const auto& [caption, box] : boxes) {
        auto* label = new QLabel(QString::fromUtf8(caption), this);
        label->setBuddy(box);
        bar->addWidget(label);
        bar->addWidget(box);
    }
    for (QPushButton* b : {Button1, Button2, Button3, Button4}) bar->addWidget(b);
    bar->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(DBGridEh1, 1);
    layout->addWidget(StatusLine);
    resize(760, 460);

    auto* menu = new QMenu(DBGridEh1);
    connect(menu->addAction(QStringLiteral("设置显示列")), &QAction::triggered, this, [this] { SeTtitle(DBGridEh1); });
    connect(menu->addAction(QStringLiteral("查看单据")), &QAction::triggered, this, &TF_Money_Mx::ViewDocument);
    DBGridEh1->setContextMenuPolicy(Qt::CustomContextMenu);
    // Item views report this position in viewport coordinates, so it is mapped from the viewport
    // and not from the grid itself, which would shift the menu by the header.
    connect(DBGridEh1, &QWidget::customContextMenuRequested, menu, [this, menu](const QPoint& at) {
        menu->popup(DBGridEh1->viewport()->mapToGlobal(at));
    });
    connect(Button1, &QPushButton::clicked, this, [this] { SaveExcel(DBGridEh1); });
    connect(Button2, &QPushButton::clicked, this, [this] { PrintGrid(DBGridEh1, windowTitle()); });
    connect(Button3, &QPushButton::clicked, this, &TF_Money_Mx::ViewDocument);
    connect(Button4, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) ViewDocument();
    });
    auto* keys = new TKeyMap(this);
    // The keys are tied to the buttons, so both take the same path. A change here must be repeated
    // in the text of StatusLine.
    keys->on(Qt::Key_F2, Button1).on(Qt::Key_F3, Button2).on(Qt::Key_F4, Button3);
    SetDBGrid(this);
    // Comes after the columns are added, since a saved layout needs columns to apply to.
    RestoreGridLayouts(this);

    const QString sql = ProfitDetailSql(line, date);
    // For an empty statement nothing is run and CDS_Mx is never filled, a state that ViewDocument
    // checks for first.
    if (!sql.isEmpty()) Select_SQL(sql, CDS_Mx);
}

TF_Money_Mx::~TF_Money_Mx()
{
    // Resets the global only while it refers to this dialog.
    if (F_Money_Mx == this) F_Money_Mx = nullptr;
}

void TF_Money_Mx::ViewDocument()
{
    if (!CDS_Mx.Active() || CDS_Mx.IsEmpty()) return;
    const QString number = CDS_Mx.FieldByName(QStringLiteral("id")).AsString();
    // The first two characters of the number choose the kind of document: AB0017 is opened as kind
    // AB. A shorter number has no such prefix and opens nothing.
    if (number.size() >= 2) PreviewDocumentOfKind(number.left(2), number);
}

// Accepting, rejecting, Esc and the window's close button all end in done, so saving here covers
// each way out. The layout is saved first, while the dialog is still showing.
void TF_Money_Mx::done(int result)
{
    SaveGridLayouts(this);
    QDialog::done(result);
}
