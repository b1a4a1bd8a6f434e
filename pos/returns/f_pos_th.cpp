/*
 * Builds a list of goods to take back, by single product or from one earlier sale, and hands it to
 * the sales screen. Enter in a search box runs a query; a single hit is taken at once, while
 * several open the list panel, where a pick goes through the same routine. Both ways fill
 * ClientDataSet1, whose current row is the one changed or deleted. The current page of Notebook1
 * and the visibility of Panel_List are the state that decides what a key or a pick means. The
 * sale's own lines are written only by Save, so leaving with Escape drops the return list.
 */
#include "pos/returns/f_pos_th.h"

#include "common/core/text_conversions.h"
#include "common/grid/db_grid_eh.h"
#include "common/net/server_gateway.h"
#include "common/stock/f_yxq.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/dialogs.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"
#include "common/ui/number_boxes.h"
#include "pos/member/member_box.h"
#include "pos/returns/return_lines.h"
#include "pos/sale/form1.h"
#include "pos/sale/grid_routines.h"
#include "pos/sale/sale_lines.h"
#include "pos/till_screen.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

// Points to the living returns dialog: its constructor sets this and its destructor sets it back
// to null.
TF_POS_th* F_POS_th = nullptr;

namespace {

// Twelve significant digits without trailing zeros: 2 shows as "2", 1.5 as "1.5", and a remainder
// of 0.30000000000000004 left by subtraction as "0.3".
QString ReturnQuantityText(double quantity) { return QString::number(quantity, 'g', 12); }

} // namespace

// --- changing a line ------------------------------------------------------------------------------------

TF_POS_th_xg::TF_POS_th_xg(const TClientDataSet& line, double most, QWidget* parent) : QDialog(parent), most_(most)
{
    setObjectName("F_POS_th_xg");
    setWindowTitle(QStringLiteral("修改退货信息"));
    auto field = [&line](const char* name) { return line.FieldByName(QString::fromLatin1(name)); };
    // The three values start as those of the line and are replaced only when Confirm succeeds, so
    // cancelled typing never reaches Price(), Rate() or Quantity().
    price_ = field("dj").AsMoney();
    rate_ = field("dzl").AsFloat();
    quantity_ = field("sl").AsFloat();
    auto* info = new QGroupBox(QStringLiteral("商品信息"), this);
    auto* shown = new QFormLayout(info);
    shown->addRow(QStringLiteral("商品编码："), new QLabel(field("spid").AsString(), info));
    shown->addRow(QStringLiteral("商品名称："), new QLabel(field("spmc").AsString(), info));
    shown->addRow(QStringLiteral("单位："), new QLabel(field("dw").AsString(), info));
    shown->addRow(QStringLiteral("单价："), new QLabel(Money2(price_), info));
    auto* changes = new QGroupBox(QStringLiteral("修改信息"), this);
    Edit_dj = NewNumberBox(changes, "Edit_dj", 2, Money2(price_));
    Edit_dzl = NewNumberBox(changes, "Edit_dzl", 2, QString::number(rate_, 'f', 2));
    Edit_sl = NewNumberBox(changes, "Edit_sl", 3, ReturnQuantityText(quantity_));
    Edit_zje = Named(new QLineEdit(changes), "Edit_zje");
    Edit_zje->setReadOnly(true);
    auto* edits = new QFormLayout(changes);
    edits->addRow(QStringLiteral("单价："), Edit_dj);
    edits->addRow(QStringLiteral("折扣："), Edit_dzl);
    edits->addRow(QStringLiteral("数量："), Edit_sl);
    edits->addRow(QStringLiteral("总金额："), Edit_zje);
    Button1 = NewButton(this, QStringLiteral("确定(F5)"), "Button1");
    Button2 = NewButton(this, QStringLiteral("取消"), "Button2");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(info);
    layout->addWidget(changes);
    layout->addLayout(ButtonRow({Button1, Button2}));
    for (QLineEdit* edit : {Edit_dj, Edit_dzl, Edit_sl}) connect(edit, &QLineEdit::textChanged, this, &TF_POS_th_xg::Recompute);
    connect(Button1, &QPushButton::clicked, this, &TF_POS_th_xg::Confirm);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    (new TKeyMap(this))->on(Qt::Key_F5, [this] { Confirm(); });
    // The boxes were given their text before their signals were connected, so the first amount has
    // to be worked out by this call.
    Recompute();
    Edit_sl->selectAll();
    Edit_sl->setFocus();
}

void TF_POS_th_xg::Recompute()
{
    const engine::Money price = MoneyIn(Edit_dj).value_or(engine::Money());
    const double rate = Edit_dzl->text().toDouble();
    const double quantity = Edit_sl->text().toDouble();
    Edit_zje->setText(Money2(LineAmount(SalePrice(price, rate), quantity)));
}

// Checks price, rate and quantity in that order and stops at the first that fails, leaving the
// dialog open. The members are assigned only after all checks have passed, so they never hold a
// mix of old and new values.
void TF_POS_th_xg::Confirm()
{
    engine::Money price;
    if (!ReadMoney(Edit_dj, price)) return;
    bool rateOk = false, quantityOk = false;
    const double rate = Edit_dzl->text().toDouble(&rateOk);
    const double quantity = Edit_sl->text().toDouble(&quantityOk);
    auto refuse = [](QLineEdit* box, const QString& text) {
        InfoBox(text);
        box->selectAll();
        box->setFocus();
    };
    // The rate is not a percentage: 0.85 passes and 85 is refused. Both ends are allowed, so 0 and
    // 1 pass.
    if (!rateOk || rate < 0 || rate > 1) return refuse(Edit_dzl, QStringLiteral("折扣率不在正确的范围内，请重新输入！"));
    // Quantities are positive throughout this dialog; PutReturnsOnSale turns the sign when the
    // lines go onto the sale.
    if (!quantityOk || quantity <= 0) return refuse(Edit_sl, QStringLiteral("退货数量必须大于0，请重新输入！"));
    // A limit of 0 skips this check. The small margin keeps floating-point remainders from
    // refusing the full quantity: with a limit of 3, 3.0000005 passes and 3.001 does not.
    if (most_ > 0 && quantity > most_ + 1e-6)
        return refuse(Edit_sl, QStringLiteral("退货数量不能大于原单可退的数量（%1），请重新输入！").arg(ReturnQuantityText(most_)));
    price_ = price;
    rate_ = rate;
    quantity_ = quantity;
    accept();
}

// --- the returns dialog ---------------------------------------------------------------------------------

TF_POS_th::TF_POS_th(TForm1& salesScreen, QWidget* parent) : QDialog(parent), form_(salesScreen)
{
    F_POS_th = this;
    setObjectName("F_POS_th");
    setWindowTitle(QStringLiteral("选择退货商品"));
    // The append routines look fields up by name, so the dataset is created before anything can
    // fill it.
    CreateReturnLines(ClientDataSet1);

    RadioButton1 = Named(new QRadioButton(QStringLiteral("选择商品退货(F1)"), this), "RadioButton1");
    RadioButton2 = Named(new QRadioButton(QStringLiteral("选择整单退货(F2)"), this), "RadioButton2");
    RadioButton1->setChecked(true);
    Notebook1 = Named(new QStackedWidget(this), "Notebook1");
    auto* byProduct = new QWidget(Notebook1);
    Edit1 = Named(new QLineEdit(byProduct), "Edit1");
    auto* productRow = new QHBoxLayout(byProduct);
    auto* productCaption = new QLabel(QStringLiteral("编号\\名称\\条码\\简码："), byProduct);
    productCaption->setBuddy(Edit1);
    productRow->addWidget(productCaption);
    productRow->addWidget(Edit1, 1);
    auto* bySale = new QWidget(Notebook1);
    Edit2 = Named(new QLineEdit(bySale), "Edit2");
    auto* saleRow = new QHBoxLayout(bySale);
    auto* saleCaption = new QLabel(QStringLiteral("输入销售单据号："), bySale);
    saleCaption->setBuddy(Edit2);
    saleRow->addWidget(saleCaption);
    saleRow->addWidget(Edit2, 1);
    // The order of these two calls gives the page numbers used all through the class: 0 is by
    // product, 1 is by sale.
    Notebook1->addWidget(byProduct);
    Notebook1->addWidget(bySale);

    DBGridEh1 = Named(new TDBGridEh(this), "DBGridEh1");
    DBGridEh1->SetColumns({{"spid", "商品编码"}, {"spmc", "商品名称"}, {"dw", "单位"}, {"p_tm", "条码"}, {"dj", "零售价"}, {"dzl", "折扣率"},
                           {"sl", "退货数量"}, {"zje", "总金额"}});
    // Columns are addressed by their position in the list above, counted from 0: 4 is dj, 6 is sl,
    // 7 is zje. Inserting a column there means renumbering here.
    DBGridEh1->Columns(4).SetDecimals(2);
    DBGridEh1->Columns(6).SetFooter(TFooterKind::Sum);
    DBGridEh1->Columns(7).SetDecimals(2).SetFooter(TFooterKind::Sum);
    DBGridEh1->SetDataSet(&ClientDataSet1);

    // Both result grids live in this one panel; FindProducts and FindSales each show their own
    // grid and hide the other before opening it.
    Panel_List = Named(new QWidget(this), "Panel_List");
    DBGridEh_Products = Named(new TDBGridEh(Panel_List), "DBGridEh_Products");
    DBGridEh_Products->SetColumns({{"P_ID", "商品编码"}, {"P_Name", "商品名称"}, {"P_Unit", "单位"}, {"cx", "商品类型"}, {"P_tm", "条码"},
                                   {"P_RetailPrice", "零售价"}, {"Part_SL", "库存数量"}});
    DBGridEh_Products->Columns(5).SetDecimals(2);
    DBGridEh_Products->SetDataSet(&CDS_Products);
    DBGridEh_Sales = Named(new TDBGridEh(Panel_List), "DBGridEh_Sales");
    DBGridEh_Sales->SetColumns({{"id", "单据号"}, {"Date_Time", "销售日期"}, {"C_Name", "会员姓名"}, {"W_Name", "仓库名称"},
                                {"Personnel_Name", "经办人"}, {"YS_je", "应收金额"}, {"SS_je", "实收金额"}, {"YH_je", "优惠金额"},
                                {"FK_Xj", "现金"}, {"FK_Czk", "储值卡"}, {"FK_Xyk", "信用卡"}, {"FK_Djq", "代金券"}, {"fk_jf", "积分消费"},
                                {"bz", "备注"}});
    DBGridEh_Sales->Columns(1).SetFooter(TFooterKind::Count);
    // Columns 5 to 12 are the amounts from YS_je to fk_jf; the range has to follow any change in
    // the list above.
    for (int c = 5; c <= 12; ++c) DBGridEh_Sales->Columns(c).SetDecimals(2).SetFooter(TFooterKind::Sum);
    DBGridEh_Sales->SetDataSet(&CDS_Sales);
    Button_Pick = NewButton(Panel_List, QStringLiteral("选中"), "Button_Pick");
    Button_Cancel = NewButton(Panel_List, QStringLiteral("取消"), "Button_Cancel");
    auto* list = new QVBoxLayout(Panel_List);
    list->setContentsMargins(0, 0, 0, 0);
    list->addWidget(DBGridEh_Products);
    list->addWidget(DBGridEh_Sales);
    list->addLayout(ButtonRow({Button_Pick, Button_Cancel}));
    Panel_List->setVisible(false);

    Button1 = NewButton(this, QStringLiteral("修改(F4)"), "Button1");
    Button2 = NewButton(this, QStringLiteral("删除(Del)"), "Button2");
    Button3 = NewButton(this, QStringLiteral("保存(F5)"), "Button3");
    Button4 = NewButton(this, QStringLiteral("退出(Esc)"), "Button4");
    auto* ways = new QHBoxLayout;
    ways->addWidget(RadioButton1);
    ways->addWidget(RadioButton2);
    ways->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(ways);
    layout->addWidget(Notebook1);
    layout->addWidget(Panel_List, 2);
    layout->addWidget(DBGridEh1, 3);
    layout->addLayout(ButtonRow({Button1, Button2, Button3, Button4}));
    FitToTillScreen(this, {900, 560});
    pos::SetDBGrid(this);

    // QRadioButton emits clicked only for a user's action, so the setChecked inside ChooseWay does
    // not call it a second time.
    connect(RadioButton1, &QRadioButton::clicked, this, [this] { ChooseWay(0); });
    connect(RadioButton2, &QRadioButton::clicked, this, [this] { ChooseWay(1); });
    connect(Button_Pick, &QPushButton::clicked, this, &TF_POS_th::PickListed);
    connect(Button_Cancel, &QPushButton::clicked, this, &TF_POS_th::CloseList);
    connect(DBGridEh_Products, &QAbstractItemView::doubleClicked, this, &TF_POS_th::PickListed);
    connect(DBGridEh_Sales, &QAbstractItemView::doubleClicked, this, &TF_POS_th::PickListed);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TF_POS_th::ChangeLine);
    connect(Button1, &QPushButton::clicked, this, &TF_POS_th::ChangeLine);
    connect(Button2, &QPushButton::clicked, this, &TF_POS_th::DeleteLine);
    connect(Button3, &QPushButton::clicked, this, &TF_POS_th::Save);
    connect(Button4, &QPushButton::clicked, this, &QDialog::reject);
    auto* keys = new TKeyMap(this);
    keys->on(Qt::Key_F1, [this] { ChooseWay(0); })
        .on(Qt::Key_F2, [this] { ChooseWay(1); })
        .on(Qt::Key_F4, [this] { ChangeLine(); })
        .on(Qt::Key_F5, [this] { Save(); })
        .on(Qt::Key_Delete, [this] { DeleteLine(); })
        .on(Qt::Key_Escape, [this] {
            // The first Escape closes an open list and keeps the dialog; with no list open it
            // leaves the dialog and the return lines are lost.
            if (ListOpen()) CloseList();
            else reject();
        })
        .onEnter(Edit1, [this] { FindProducts(); })
        .onEnter(Edit2, [this] { FindSales(); })
        .onEnter(DBGridEh_Products, [this] { PickListed(); })
        .onEnter(DBGridEh_Sales, [this] { PickListed(); })
        .onEnter(DBGridEh1, [this] { ChangeLine(); });
    // The filter lets Up and Down move through rows while the focus and the typed text stay in the
    // box.
    Edit1->installEventFilter(this);
    Edit2->installEventFilter(this);
    Edit1->setFocus();
}

TF_POS_th::~TF_POS_th()
{
    // The check keeps an older dialog, destroyed late, from clearing a pointer that already
    // belongs to a newer one.
    if (F_POS_th == this) F_POS_th = nullptr;
}

bool TF_POS_th::eventFilter(QObject* watched, QEvent* event)
{
    // Up and Down in either box move through the open list, else through the return lines.
    if ((watched == Edit1 || watched == Edit2) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            TClientDataSet& rows = !ListOpen() ? ClientDataSet1 : (Notebook1->currentIndex() == 0 ? CDS_Products : CDS_Sales);
            if (!rows.IsEmpty()) {
                if (key == Qt::Key_Up) rows.Prior();
                else rows.Next();
            }
            // The key is swallowed even when there are no rows to move through.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// There is no separate flag for an open list. QWidget::isVisible is also false while the dialog
// itself is not shown.
bool TF_POS_th::ListOpen() const { return Panel_List->isVisible(); }

// Keeps the text in the box so the search can be corrected, unlike a completed pick, which clears
// it.
void TF_POS_th::CloseList()
{
    Panel_List->setVisible(false);
    QLineEdit* box = Notebook1->currentIndex() == 0 ? Edit1 : Edit2;
    box->setFocus();
}

void TF_POS_th::ChooseWay(int page)
{
    (page == 0 ? RadioButton1 : RadioButton2)->setChecked(true);
    // Going to the other page drops the lines gathered so far without asking, so product returns
    // and sale returns never stand in one list. Choosing the current page again keeps them and
    // only resets the box and the list panel.
    if (Notebook1->currentIndex() != page) ClientDataSet1.EmptyDataSet();
    Notebook1->setCurrentIndex(page);
    Panel_List->setVisible(false);
    QLineEdit* box = page == 0 ? Edit1 : Edit2;
    box->clear();
    box->setFocus();
}

void TF_POS_th::FindProducts()
{
    const QString text = Edit1->text().trimmed();
    if (text.isEmpty()) return;
    {
        // The inner block ends the cursor guard before a message or a further prompt can come up.
        // A failed query leaves both the typed text and the return lines alone.
        TCursorGuard cursor;
        if (!Select_SQL(ReturnProductsSql(text, form_.AdvComboBox_ck->currentText()), CDS_Products)) return;
    }
    if (CDS_Products.IsEmpty()) {
        InfoBox(QStringLiteral("要查询的商品不存在，请重新输入！"));
        Edit1->clear();
        Edit1->setFocus();
        return;
    }
    // TakeProduct reads the current row, so the cursor has to stand on the first one before a
    // single hit is taken without showing the list.
    CDS_Products.First();
    if (CDS_Products.RecordCount() == 1) {
        TakeProduct();
        return;
    }
    DBGridEh_Products->setVisible(true);
    DBGridEh_Sales->setVisible(false);
    Panel_List->setVisible(true);
    DBGridEh_Products->setFocus();
}

void TF_POS_th::FindSales()
{
    const QString text = Edit2->text().trimmed();
    if (text.isEmpty()) return;
    {
        TCursorGuard cursor;
        if (!Select_SQL(ReturnSalesSql(text), CDS_Sales)) return;
    }
    if (CDS_Sales.IsEmpty()) {
        Edit2->clear();
        Edit2->setFocus();
        return;
    }
    CDS_Sales.First();
    if (CDS_Sales.RecordCount() == 1) {
        TakeSale();
        return;
    }
    DBGridEh_Products->setVisible(false);
    DBGridEh_Sales->setVisible(true);
    Panel_List->setVisible(true);
    DBGridEh_Sales->setFocus();
}

// Shared by the button, Enter and a double click. The current page tells which grid is open,
// because ChooseWay closes the list whenever it is called.
void TF_POS_th::PickListed()
{
    if (!ListOpen()) return;
    if (Notebook1->currentIndex() == 0) TakeProduct();
    else TakeSale();
}

void TF_POS_th::TakeProduct()
{
    if (CDS_Products.IsEmpty()) return;
    QString expiry;
    // When no expiry is settled nothing is appended, and the box and an open list stay as they
    // were.
    if (!Get_Yxq(CDS_Products, expiry)) return;
    const QString id = CDS_Products.FieldByName(QStringLiteral("P_ID")).AsString();
    // Each pick appends a line of its own: taking the same product twice gives two lines of
    // quantity 1, not one of 2.
    AppendProductReturn(ClientDataSet1, CDS_Products, form_.Get_Kcsl(id, form_.AdvComboBox_ck->currentText()), expiry);
    Panel_List->setVisible(false);
    Edit1->clear();
    Edit1->setFocus();
}

void TF_POS_th::TakeSale()
{
    if (CDS_Sales.IsEmpty()) return;
    const QString saleId = CDS_Sales.FieldByName(QStringLiteral("id")).AsString();
    TClientDataSet saleLines;
    {
        TCursorGuard cursor;
        if (!Select_SQL(ReturnSaleLinesSql(saleId), saleLines)) return;
        // Emptied only once the query has succeeded, so a failure keeps the earlier lines. As each
        // sale replaces the one before, the list never holds lines of two sales.
        ClientDataSet1.EmptyDataSet();
        // A count of 0 can mean that everything was returned already or that the query gave no
        // lines; only the first case gets the message.
        if (AppendSaleReturns(ClientDataSet1, saleLines, saleId, form_) == 0 && !saleLines.IsEmpty())
            InfoBox(QStringLiteral("单据[%1]的商品已经全部退货，不能再退货！").arg(saleId));
    }
    Panel_List->setVisible(false);
    Edit2->clear();
    Edit2->setFocus();
}

void TF_POS_th::ChangeLine()
{
    if (ClientDataSet1.IsEmpty()) return;
    const bool fromSale = !ClientDataSet1.FieldByName(QStringLiteral("xsdh")).AsString().isEmpty();
    // The limit is kth, not the present quantity: a line with 5 to give back that was lowered to 1
    // can be raised to 5 again. Lines returned by product have no source sale and pass 0, meaning
    // no limit.
    TF_POS_th_xg dialog(ClientDataSet1, fromSale ? ClientDataSet1.FieldByName(QStringLiteral("kth")).AsFloat() : 0, this);
    if (ShowModal(dialog) != QDialog::Accepted) return;
    ClientDataSet1.Edit();
    ClientDataSet1.FieldByName(QStringLiteral("dj")).SetAsMoney(dialog.Price());
    ClientDataSet1.FieldByName(QStringLiteral("dzl")).SetAsFloat(dialog.Rate());
    ClientDataSet1.FieldByName(QStringLiteral("sl")).SetAsFloat(dialog.Quantity());
    // Uses the same calculation as Recompute, so the grid shows the amount the operator saw in the
    // dialog.
    ClientDataSet1.FieldByName(QStringLiteral("zje")).SetAsMoney(LineAmount(SalePrice(dialog.Price(), dialog.Rate()), dialog.Quantity()));
    ClientDataSet1.Post();
}

void TF_POS_th::DeleteLine()
{
    if (ClientDataSet1.IsEmpty()) return;
    if (!AskYesNo(QStringLiteral("是否要删除该商品?"))) return;
    ClientDataSet1.Delete();
}

void TF_POS_th::Save()
{
    TCursorGuard cursor;
    if (!ClientDataSet1.IsEmpty()) {
        ClientDataSet1.First();
        // The first line stands for the whole list, which works because the list holds either one
        // sale or only product returns. Product returns leave hykh unset, so the member on the
        // sales screen is then not touched.
        const QString member = ClientDataSet1.FieldByName(QStringLiteral("hykh")).AsString();
        if (!member.isEmpty()) {
            form_.MemberBox->Edit_Hy->setText(member);
            form_.SelectMember(form_.MemberBox->Edit_Hy, true);
        }
        // The member is selected before the lines arrive, and LinesChanged is called once after
        // the last line, not for each one.
        PutReturnsOnSale(ClientDataSet1, form_.CDS_Ls);
        form_.LinesChanged();
    }
    accept();
}
