/*
 * A dialog that lists the current operator's posted sales, shows the lines of the selected one and
 * prints its receipt again. Query fills CDS_Sale from the filters, and ShowLines then fills
 * CDS_Lines for the current row, also whenever that row changes. Print hands the sale number to
 * PrintXP and closes the dialog. The constructor runs no query, so bdxp calls Query before showing
 * the dialog.
 */
#include "pos/reprint/f_bdxp.h"

#include "common/core/public_globals.h"
#include "common/core/sql_text.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/grid_layout.h"
#include "common/net/server_gateway.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/dialogs.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "pos/local/sale_upload.h"
#include "pos/print/sale_receipt.h"
#include "pos/sale/form1.h"
#include "pos/sale/grid_routines.h"
#include "pos/till_date_range.h"
#include "pos/till_globals.h"
#include "pos/till_period_controls.h"
#include "pos/till_screen.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

TF_bdxp* F_bdxp = nullptr;

namespace {

// Both the first entry of the clerk box and the value ReprintSalesSql tests for to drop the clerk
// condition, so the two uses must share one text.
const QString kAllClerks = QStringLiteral("所有员工");
// Shown in the pickers and also written into the SQL. With fixed-width parts, largest unit first,
// the texts sort in time order.
const QString kReprintTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

QDateTimeEdit* NewReprintPicker(QWidget* parent, const char* name)
{
    auto* picker = new QDateTimeEdit(parent);
    picker->setObjectName(QString::fromLatin1(name));
    picker->setDisplayFormat(kReprintTimeFormat);
    picker->setCalendarPopup(true);
    return picker;
}

} // namespace

// Both ends of the period are included, to the second. An empty clerk or number part adds no
// condition. Sales of the same second are ordered by id, which keeps the list in a steady order
// between queries.
QString ReprintSalesSql(const QString& operatorName, const QDateTime& from, const QDateTime& to, const QString& clerk,
                        const QString& numberPart)
{
    QString sql = QStringLiteral(" select id,W_Name,Personnel_Name,C_id,C_Name,Date_Time,SS_je,FK_Xj,FK_Czk,FK_Xyk,FK_Djq,jf,yh_je,fk_jf,"
                                 "xf_jf from PJ_CK where U_Name=") +
                  QuotedStr(operatorName) + QStringLiteral(" and Dj_zt=1 and substr(id,1,2)='LS'") + QStringLiteral(" and Date_Time>=") +
                  QuotedStr(from.toString(kReprintTimeFormat)) + QStringLiteral(" and Date_Time<=") + QuotedStr(to.toString(kReprintTimeFormat));
    if (!clerk.isEmpty() && clerk != kAllClerks) sql += QStringLiteral(" and Personnel_Name=") + QuotedStr(clerk);
    if (!numberPart.isEmpty()) sql += QStringLiteral(" and ") + TillSaleNumberLike(numberPart);
    return sql + QStringLiteral(" order by Date_Time,id");
}

QString ReprintLinesSql(const QString& saleNumber)
{
    // The sums are worked out by the database: dj 10, dzl 0.9 and sl 3 give zhj 9 and zje 27. The
    // join is an inner one, so a line shows only if its product is still in PartBasic.
    return QStringLiteral(" select StockChange.P_ID,P_Name,T_p_tm,T_P_Unit,dj,sl,dj*dzl as zhj,dzl,dj*dzl*sl as zje,P_Member_Price,"
                          "P_RetailPrice,P_jf_zt,P_jf,StockChange.bz from PartBasic,StockChange where StockChange.P_ID=PartBasic.P_ID and "
                          "StockChange.id=") +
           QuotedStr(saleNumber);
}

TF_bdxp::TF_bdxp(const QStringList& clerks, QWidget* parent) : QDialog(parent)
{
    F_bdxp = this;
    setObjectName("F_bdxp");
    setWindowTitle(QStringLiteral("补打小票"));
    CDS_Sale.setObjectName("CDS_Sale");
    CDS_Lines.setObjectName("CDS_Lines");

    auto* filters = new QGroupBox(QStringLiteral("查询条件"), this);
    DateTimePicker1 = NewReprintPicker(filters, "DateTimePicker1");
    DateTimePicker2 = NewReprintPicker(filters, "DateTimePicker2");
    SpeedButton1 = new QToolButton(filters);
    SpeedButton1->setObjectName("SpeedButton1");
    SpeedButton1->setText(QStringLiteral("..."));
    SpeedButton1->setToolTip(QStringLiteral("更多查询"));
    SpeedButton1->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(SpeedButton1);
    for (TTillQuick quick : kTillQuicks)
        menu->addAction(TillQuickCaption(quick), this, [this, quick] { QuickPick(static_cast<int>(quick)); });
    SpeedButton1->setMenu(menu);
    // Room for the caption beside the menu arrow.
    SpeedButton1->setMinimumWidth(SpeedButton1->fontMetrics().horizontalAdvance(SpeedButton1->text()) + 28);
    Edit1 = new QLineEdit(filters);
    Edit1->setObjectName("Edit1");
    AdvComboBox1 = new QComboBox(filters);
    AdvComboBox1->setObjectName("AdvComboBox1");
    AdvComboBox1->addItem(kAllClerks);
    // The first entry passed in is replaced by kAllClerks: a list of "", A, B becomes 所有员工, A, B.
    // Callers must therefore not put a real clerk first.
    AdvComboBox1->addItems(clerks.mid(1));
    Button1 = NewButton(filters, QStringLiteral("打印(F5)"), "Button1");
    Button2 = NewButton(filters, QStringLiteral("退出(Esc)"), "Button2");
    LayOutTillDocumentFilters(filters, DateTimePicker1, DateTimePicker2, SpeedButton1, Edit1, AdvComboBox1, Button1, Button2);

    auto* records = new QGroupBox(QStringLiteral("单据记录"), this);
    DBGridEh1 = new TDBGridEh(records);
    DBGridEh1->setObjectName("DBGridEh1");
    DBGridEh1->SetColumns({{"id", "单据号"}, {"Date_Time", "日期"}, {"W_Name", "仓库名称"}, {"C_id", "会员编号"}, {"C_Name", "会员姓名"}});
    DBGridEh1->Columns(0).SetFooter(TFooterKind::Text, QStringLiteral("记录数："));
    DBGridEh1->Columns(1).SetFooter(TFooterKind::Count);
    DBGridEh1->SetDataSet(&CDS_Sale);
    DBGridEh2 = new TDBGridEh(records);
    DBGridEh2->setObjectName("DBGridEh2");
    DBGridEh2->SetColumns({{"P_ID", "商品编码"}, {"P_Name", "商品名称"}, {"T_P_Unit", "单位"}, {"dj", "原价"}, {"dzl", "折扣率"},
                           {"zhj", "售价"}, {"sl", "销售数量"}, {"zje", "总金额"}});
    DBGridEh2->Columns(6).SetFooter(TFooterKind::Sum);
    DBGridEh2->Columns(7).SetFooter(TFooterKind::Sum);
    DBGridEh2->SetDataSet(&CDS_Lines);
    auto* lists = new QVBoxLayout(records);
    lists->addWidget(DBGridEh1, 3);
    lists->addWidget(DBGridEh2, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(filters);
    layout->addWidget(records, 1);
    FitToTillScreen(this, {980, 560});

    pos::SetDBGrid(this);
    const TTillRange opening = TillOpeningRange();
    DateTimePicker1->setDateTime(opening.from);
    DateTimePicker2->setDateTime(opening.to);
    // Runs once the grids have their names and columns; done() writes the layouts back.
    RestoreGridLayouts(this);

    connect(Button1, &QPushButton::clicked, this, &TF_bdxp::Print);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    // Connected only after the box has been filled, because adding the first item changes the
    // current index and would otherwise start a query inside the constructor.
    connect(AdvComboBox1, &QComboBox::currentIndexChanged, this, &TF_bdxp::Query);
    connect(Edit1, &QLineEdit::textChanged, this, &TF_bdxp::Query);
    // Selecting another sale, by mouse or through MoveSale, loads its lines through this signal.
    connect(&CDS_Sale, &TClientDataSet::currentChanged, this, &TF_bdxp::ShowLines);
    auto* keys = new TKeyMap(this);
    // Enter in the number box or in the sale list does the same as F5, so a number can be typed
    // and printed without leaving the keyboard.
    keys->on(Qt::Key_F5, [this] { Print(); })
        .onEnter(Edit1, [this] { Print(); })
        .onEnter(DBGridEh1, [this] { Print(); });
    // Without this, eventFilter would not see the keys typed in the number box.
    Edit1->installEventFilter(this);
}

bool TF_bdxp::eventFilter(QObject* watched, QEvent* event)
{
    // Up and Down in the number box walk the sale list.
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            MoveSale(key == Qt::Key_Up ? -1 : 1);
            // The key is consumed here, so the edit does not act on it as well; other keys take
            // the normal path.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

TF_bdxp::~TF_bdxp()
{
    // The check keeps a dialog that is destroyed late from clearing the pointer of a newer one.
    if (F_bdxp == this) F_bdxp = nullptr;
}

// accept and reject both end here, so the grid layouts are saved whether the user prints or
// leaves.
void TF_bdxp::done(int result)
{
    SaveGridLayouts(this);
    QDialog::done(result);
}

// Runs again on each change of the number text or the clerk, and reads all the filters afresh each
// time.
void TF_bdxp::Query()
{
    {
        // The block ends the wait cursor before ShowLines, which sets its own.
        TCursorGuard cursor;
        Select_SQL(ReprintSalesSql(U_Name, DateTimePicker1->dateTime(), DateTimePicker2->dateTime(), AdvComboBox1->currentText(), Edit1->text()),
                   CDS_Sale);
    }
    CDS_Sale.First();
    // Called directly so that the lines also follow when the list comes back empty or First() does
    // not change the row.
    ShowLines();
}

void TF_bdxp::QuickPick(int quick)
{
    const TTillRange range = TillQuickRange(static_cast<TTillQuick>(quick));
    DateTimePicker1->setDateTime(range.from);
    DateTimePicker2->setDateTime(range.to);
    // The pickers are not connected to Query here, so one call after both ends are set gives a
    // single query with the complete period.
    Query();
}

void TF_bdxp::ShowLines()
{
    // Print clears this flag, after which row changes no longer fetch lines.
    if (!following_) return;
    if (CDS_Sale.IsEmpty()) {
        // With no sale selected, the lines of the previous one must not stay on screen.
        CDS_Lines.Close();
        return;
    }
    TCursorGuard cursor;
    Select_SQL(ReprintLinesSql(CDS_Sale.FieldByName(QStringLiteral("id")).AsString()), CDS_Lines);
}

// Moves only the data set; the lines follow through currentChanged.
void TF_bdxp::MoveSale(int step)
{
    if (CDS_Sale.IsEmpty()) return;
    if (step < 0) CDS_Sale.Prior();
    else CDS_Sale.Next();
}

void TF_bdxp::Print()
{
    // With nothing listed, the key or button does nothing and the dialog stays open.
    if (CDS_Sale.IsEmpty()) return;
    // Cleared before printing, so no more line queries run while the receipt prints and the dialog
    // closes. It is not set again here, as the dialog is used for one print.
    following_ = false;
    // The change handed back is passed as zero, because this screen has no such amount.
    PrintXP(CDS_Sale.FieldByName(QStringLiteral("id")).AsString(), engine::Money());
    accept();
}

// Without the right, the dialog is not built. On both ways out the focus returns to AdvEdit1, so
// the cashier can go on typing there.
void bdxp(TForm1& form)
{
    if (!CheckPosRight(7)) {
        form.AdvEdit1->setFocus();
        return;
    }
    QStringList clerks;
    // Copied in order, including the first item, which the dialog replaces with its own entry.
    for (int i = 0; i < form.AdvComboBox_yg->count(); ++i) clerks << form.AdvComboBox_yg->itemText(i);
    // Keeps the rule that the list has a first entry to replace, even when the till's box is
    // empty.
    if (clerks.isEmpty()) clerks << QString();
    TF_bdxp dialog(clerks, &form);
    dialog.Query();
    ShowModal(dialog);
    form.AdvEdit1->setFocus();
}
