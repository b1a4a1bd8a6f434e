/*
 * Builds the expiry list screen and runs its query. Query reads the warehouse box, the day count
 * and the radio buttons, has ExpirySql turn them into one select and loads the result into
 * CDS_Yxq. The grid shows that data set; export, print and the document view work on it too and do
 * nothing while it is empty. The day count outlives the screen in the ini file.
 */
#include "backoffice/stock/f_kc_yxq.h"

#include "backoffice/masterdata/forms/list_menus.h"
#include "backoffice/stock/stock_screens.h"
#include "backoffice/stock/stock_sql.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/set_db_grid.h"
#include "common/net/server_gateway.h"
#include "common/settings/ini_file.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

TF_KC_Yxq* F_KC_Yxq = nullptr;

TF_KC_Yxq::TF_KC_Yxq() : TTabScreen(F_KC_Yxq, this)
{
    setObjectName(QStringLiteral("F_KC_Yxq"));
    setWindowTitle(QStringLiteral("商品有效期查询"));
    ExportButton = NewButton(this, QStringLiteral("导出"), "ExportButton");
    PrintButton = NewButton(this, QStringLiteral("打印"), "PrintButton");
    ViewButton = NewButton(this, QStringLiteral("查看单据"), "ViewButton");
    CloseButton = NewButton(this, QStringLiteral("退出"), "CloseButton");
    auto* toolbar = new QHBoxLayout;
    for (QPushButton* b : {ExportButton, PrintButton, ViewButton, CloseButton}) toolbar->addWidget(b);
    toolbar->addStretch();
    AdvComboBox1 = NewStockWareCombo(this, "AdvComboBox1");
    RadioButton1 = Named(new QRadioButton(QStringLiteral("还有"), this), "RadioButton1");
    RadioButton2 = Named(new QRadioButton(QStringLiteral("所有已到期的商品"), this), "RadioButton2");
    RadioButton1->setChecked(true);
    AdvEdit1 = Named(new QSpinBox(this), "AdvEdit1");
    // The range has to be set before the stored value: a QSpinBox starts with a maximum of 99, so
    // a saved 180 would be cut to 99.
    AdvEdit1->setRange(0, 36500);
    AdvEdit1->setAccessibleName(QStringLiteral("天到期的商品"));
    // Loaded before valueChanged is connected below, so opening the screen does not write the
    // value back.
    AdvEdit1->setValue(SysSetupIni().ReadInteger(QStringLiteral("F_KC_Yxq"), QStringLiteral("AdvEdit1"), 0));
    QueryButton = NewButton(this, QStringLiteral("查询"), "QueryButton");
    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("仓库名称："), this));
    filters->addWidget(AdvComboBox1);
    filters->addWidget(RadioButton1);
    filters->addWidget(AdvEdit1);
    filters->addWidget(new QLabel(QStringLiteral("天到期的商品"), this));
    filters->addWidget(RadioButton2);
    filters->addWidget(QueryButton);
    filters->addStretch();
    // The select also returns zt, which gets no column here; ViewDocument needs it in the data set
    // to choose the preview.
    DBGridEh1 = NewStockGrid(this, "DBGridEh1", &CDS_Yxq,
                             {{"id", "单据号", false, false, 130}, {"Date_Time", "日期", false, false, 130}, {"W_Name", "仓库名称"},
                              {"P_ID", "商品编号"}, {"P_Name", "商品名称", false, false, 160}, {"Unit_SL", "数量"}, {"Useful_Life", "有效期至"}});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(toolbar);
    layout->addLayout(filters);
    layout->addWidget(DBGridEh1, 1);
    layout->addWidget(Named(new QLabel(QStringLiteral("  F2-导出 F3-打印 F4-查看单据 Esc-退出"), this), "StatusLine"));

    // Shared by button and pop-up menu, so both ways keep the same test for an empty list.
    auto exportList = [this] { if (!CDS_Yxq.IsEmpty()) ExportList(DBGridEh1); };
    auto printList = [this] { if (!CDS_Yxq.IsEmpty()) PrintList(DBGridEh1, QStringLiteral("商品有效期查询")); };
    connect(ExportButton, &QPushButton::clicked, this, exportList);
    connect(PrintButton, &QPushButton::clicked, this, printList);
    connect(ViewButton, &QPushButton::clicked, this, &TF_KC_Yxq::ViewDocument);
    connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);
    connect(QueryButton, &QPushButton::clicked, this, &TF_KC_Yxq::Query);
    // Choosing a warehouse queries at once. The box is filled before this connection is made, so
    // building the screen triggers no query.
    connect(AdvComboBox1, &QComboBox::currentIndexChanged, this, &TF_KC_Yxq::Query);
    // A changed day count is only stored; the list follows on Enter or the query button.
    connect(AdvEdit1, &QSpinBox::valueChanged, this,
            [](int days) { SysSetupIni().WriteInteger(QStringLiteral("F_KC_Yxq"), QStringLiteral("AdvEdit1"), days); });
    // setChecked does not emit clicked (it does emit toggled), so a choice made in code neither
    // queries nor switches the day box. Expired batches need no day count, hence the immediate
    // query.
    connect(RadioButton2, &QRadioButton::clicked, this, [this] {
        AdvEdit1->setEnabled(false);
        Query();
    });
    // Here the days still have to be entered, so the box gets the focus and the earlier rows stay
    // until the next query.
    connect(RadioButton1, &QRadioButton::clicked, this, [this] {
        AdvEdit1->setEnabled(true);
        AdvEdit1->setFocus();
    });
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TF_KC_Yxq::ViewDocument);
    Keys().on(Qt::Key_F2, ExportButton).on(Qt::Key_F3, PrintButton).on(Qt::Key_F4, ViewButton);
    Keys().onEnter(AdvEdit1, [this] { Query(); });
    StockGridMenu(DBGridEh1, {{QStringLiteral("导出"), exportList},
                              {QStringLiteral("打印"), printList},
                              {QStringLiteral("查看单据"), [this] { ViewDocument(); }}});
    SetDBGrid(this);
}

TF_KC_Yxq::~TF_KC_Yxq() = default;

void TF_KC_Yxq::Query()
{
    TCursorGuard hourglass;
    // Item 0 is "所有仓库" and -1 means no selection; both give an empty name.
    const QString warehouse = AdvComboBox1->currentIndex() > 0 ? AdvComboBox1->currentText() : QString();
    const QDate today = Today.isValid() ? Today : QDate::currentDate();
    Select_SQL(ExpirySql(warehouse, today, AdvEdit1->value(), RadioButton2->isChecked()), CDS_Yxq);
}

void TF_KC_Yxq::ViewDocument()
{
    if (CDS_Yxq.IsEmpty()) return;
    // The last argument limits the preview to kinds 2 and 5; for other kinds ViewStockDocument
    // returns false and nothing opens.
    ViewStockDocument(CDS_Yxq.FieldByName(QStringLiteral("zt")).AsInteger(), CDS_Yxq.FieldByName(QStringLiteral("id")).AsString(), true);
}
