/*
 * Lists the operator's held sales and puts a chosen one back on the sales screen. A filter change
 * runs OpenDj, which fills CDS_DJ; a new current row there makes ShowHeldLines read its lines into
 * CDS_Mx and note the number in linesOf_. TakeBack works on that same row: it sets clerk,
 * warehouse and member on the sales screen first and then appends the lines, reusing CDS_Mx when
 * linesOf_ names the sale. Opening runs no query by itself, so the caller runs OpenDj after making
 * or resetting the dialog.
 */
#include "pos/held/f_qd.h"

#include "common/core/public_globals.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/grid_layout.h"
#include "common/net/server_gateway.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/dialogs.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"
#include "pos/held/held_sales.h"
#include "pos/member/member_box.h"
#include "pos/sale/form1.h"
#include "pos/sale/grid_routines.h"
#include "pos/till_period_controls.h"
#include "pos/till_screen.h"

#include <QAction>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

TF_qd* F_qd = nullptr;


TF_qd::TF_qd(TForm1& salesScreen, QWidget* parent) : QDialog(parent), form_(salesScreen)
{
    F_qd = this;
    setObjectName("F_qd");
    setWindowTitle(QStringLiteral("取单"));
    CDS_DJ.setObjectName("CDS_DJ");
    CDS_Mx.setObjectName("CDS_Mx");

    auto* filters = new QGroupBox(QStringLiteral("查询条件"), this);
    DateTimePicker1 = NewTillTimePicker(filters, "DateTimePicker1");
    DateTimePicker2 = NewTillTimePicker(filters, "DateTimePicker2");
    SpeedButton1 = NewTillQuickButton(filters, QStringLiteral("更多查询"), [this](TTillQuick quick) { QuickPick(static_cast<int>(quick)); });
    Edit1 = new QLineEdit(filters);
    Edit1->setObjectName("Edit1");
    AdvComboBox1 = new QComboBox(filters);
    AdvComboBox1->setObjectName("AdvComboBox1");
    Button1 = NewButton(filters, QStringLiteral("取单(F5)"), "Button1");
    Button2 = NewButton(filters, QStringLiteral("退出(Esc)"), "Button2");
    LayOutTillDocumentFilters(filters, DateTimePicker1, DateTimePicker2, SpeedButton1, Edit1, AdvComboBox1, Button1, Button2);

    auto* records = new QGroupBox(QStringLiteral("挂单记录"), this);
    DBGridEh1 = new TDBGridEh(records);
    DBGridEh1->setObjectName("DBGridEh1");
    DBGridEh1->SetColumns({{"id", "单据号"}, {"Date_Time", "日期"}, {"W_Name", "仓库名称"}, {"Provide_id", "会员编号"},
                           {"Provide_Name", "会员姓名"}, {"zje", "总金额"}});
    // Columns go by their place in the list above: 0 is id, 1 Date_Time and 5 zje, so a column put
    // in between moves the footers and decimals unless these numbers follow.
    DBGridEh1->Columns(0).SetFooter(TFooterKind::Text, QStringLiteral("记录数："));
    DBGridEh1->Columns(1).SetFooter(TFooterKind::Count);
    DBGridEh1->Columns(5).SetDecimals(2).SetFooter(TFooterKind::Sum);
    DBGridEh1->SetDataSet(&CDS_DJ);
    DBGridEh1->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* remove = new QAction(QStringLiteral("删除记录"), DBGridEh1);
    remove->setObjectName("N1");
    connect(remove, &QAction::triggered, this, &TF_qd::DeleteHeld);
    DBGridEh1->addAction(remove);
    DBGridEh2 = new TDBGridEh(records);
    DBGridEh2->setObjectName("DBGridEh2");
    DBGridEh2->SetColumns({{"P_ID", "商品编码"}, {"P_Name", "商品名称"}, {"t_P_Unit", "单位"}, {"dj", "原价"}, {"dzl", "折扣率"},
                           {"zhj", "售价"}, {"sl", "销售数量"}, {"zje", "总金额"}});
    DBGridEh2->Columns(3).SetDecimals(2);
    DBGridEh2->Columns(5).SetDecimals(2);
    DBGridEh2->Columns(6).SetFooter(TFooterKind::Sum);
    DBGridEh2->Columns(7).SetDecimals(2).SetFooter(TFooterKind::Sum);
    DBGridEh2->SetDataSet(&CDS_Mx);
    auto* lists = new QVBoxLayout(records);
    lists->addWidget(DBGridEh1, 3);
    lists->addWidget(DBGridEh2, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(filters);
    layout->addWidget(records, 1);
    FitToTillScreen(this, {1000, 560});

    pos::SetDBGrid(this);
    Reset();
    RestoreGridLayouts(this);

    connect(Button1, &QPushButton::clicked, this, [this] { TakeBack(); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(AdvComboBox1, &QComboBox::currentIndexChanged, this, &TF_qd::OpenDj);
    connect(Edit1, &QLineEdit::textChanged, this, &TF_qd::OpenDj);
    connect(&CDS_DJ, &TClientDataSet::currentChanged, this, &TF_qd::ShowHeldLines);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this] { TakeBack(); });
    auto* keys = new TKeyMap(this);
    keys->on(Qt::Key_F5, [this] { TakeBack(); }).onEnter(Edit1, [this] { TakeBack(); }).onEnter(DBGridEh1, [this] { TakeBack(); });
    Edit1->installEventFilter(this);
}

void TF_qd::Reset()
{
    // On a later call the connections exist, and clearing the number or refilling the clerks would
    // run OpenDj with half-filled filters. With both blocked, the caller's own OpenDj is the one
    // query.
    const QSignalBlocker numberQuiet(Edit1), clerkQuiet(AdvComboBox1);
    const TTillRange opening = TillOpeningRange();
    DateTimePicker1->setDateTime(opening.from);
    DateTimePicker2->setDateTime(opening.to);
    Edit1->clear();
    // The sales screen's clerks as they are now, the first (empty) entry replaced by "所有员工".
    QStringList clerks;
    for (int i = 0; i < form_.AdvComboBox_yg->count(); ++i) clerks << form_.AdvComboBox_yg->itemText(i);
    // The first entry is overwritten next and so must exist.
    if (clerks.isEmpty()) clerks << QString();
    clerks[0] = QStringLiteral("所有员工");
    AdvComboBox1->clear();
    AdvComboBox1->addItems(clerks);
    AdvComboBox1->setCurrentIndex(0);
    Edit1->setFocus();
}

TF_qd::~TF_qd()
{
    if (F_qd == this) F_qd = nullptr;
}

void TF_qd::done(int result)
{
    // accept and reject (also by Esc) both end in done, so the column layouts are kept either way.
    SaveGridLayouts(this);
    QDialog::done(result);
}

bool TF_qd::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Up and Down walk the held sales while the cursor stays in the number box, so a number
        // can be narrowed and picked from there. With an empty list the key goes on to the box.
        if ((key == Qt::Key_Up || key == Qt::Key_Down) && !CDS_DJ.IsEmpty()) {
            if (key == Qt::Key_Up) CDS_DJ.Prior();
            else CDS_DJ.Next();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TF_qd::OpenDj()
{
    {
        TCursorGuard cursor;
        if (!Select_SQL(HeldSalesSql(U_Name, DateTimePicker1->dateTime(), DateTimePicker2->dateTime(), AdvComboBox1->currentText(),
                                     Edit1->text().trimmed()),
                        CDS_DJ))
            return;
    }
    CDS_DJ.First();
    // Called directly because First need not change the current row, and an empty result has to
    // clear the old lines too.
    ShowHeldLines();
}

void TF_qd::QuickPick(int quick)
{
    const TTillRange range = TillQuickRange(static_cast<TTillQuick>(quick));
    DateTimePicker1->setDateTime(range.from);
    DateTimePicker2->setDateTime(range.to);
    OpenDj();
}

void TF_qd::ShowHeldLines()
{
    if (CDS_DJ.IsEmpty()) {
        CDS_Mx.Close();
        linesOf_.clear();
        return;
    }
    TCursorGuard cursor;
    const QString id = CDS_DJ.FieldByName(QStringLiteral("id")).AsString();
    // Emptied before the read and set after it succeeds, so it never names lines that are not
    // there. When reading sale B fails after sale A was shown, it is empty rather than A, and
    // TakeBack reads B's lines itself.
    linesOf_.clear();
    if (Select_SQL(HeldLinesSql(id), CDS_Mx)) linesOf_ = id;
}

bool TF_qd::TakeBack()
{
    if (CDS_DJ.IsEmpty()) return false;
    auto row = [this](const char* name) { return CDS_DJ.FieldByName(QString::fromLatin1(name)).AsString(); };
    const int clerk = form_.AdvComboBox_yg->findText(row("Personnel_Name"));
    // A clerk no longer in the list: no clerk (the list's empty item, else nothing chosen).
    form_.AdvComboBox_yg->setCurrentIndex(clerk >= 0 ? clerk : form_.AdvComboBox_yg->findText(QString()));
    const int warehouse = form_.AdvComboBox_ck->findText(row("W_Name"));
    // The empty name is tested apart because findText would match an empty entry of the list. The
    // lines carry the stock of the held sale's warehouse, so they are not taken back without it.
    if (warehouse < 0 || row("W_Name").isEmpty()) {
        InfoBox(QStringLiteral("仓库名称存在问题，请检查后再取单！"));
        return false;
    }
    form_.AdvComboBox_ck->setCurrentIndex(warehouse);
    TCursorGuard cursor;
    const QString id = row("id");
    const QString member = row("Provide_id");
    if (!member.isEmpty()) {
        form_.MemberBox->Edit_Hy->setText(member);
        form_.SelectMember(form_.MemberBox->Edit_Hy, true);
    }
    // The lines shown below the list are the held sale's, read with their stock when it became current.
    TClientDataSet held;
    // When linesOf_ equals id, held stays unused; otherwise the lines are read now, and a failed
    // read ends before a line is appended.
    if (linesOf_ != id && !Select_SQL(HeldLinesSql(id), held)) return false;
    AppendHeldLines(form_, linesOf_ == id ? CDS_Mx : held);
    // InsertData sends this as old_id, so holding the sheet again names the held sale it came
    // from.
    form_.Temp_id = id;
    form_.LinesChanged();
    accept();
    return true;
}

void TF_qd::DeleteHeld()
{
    if (CDS_DJ.IsEmpty()) return;
    if (!AskYesNo(QStringLiteral("是否要删除该挂单信息?"))) return;
    // The stored rows go first: when that fails, the sale stays in the list. Once the row is
    // removed another may be current, or none, hence the fresh read of the lines.
    if (!Exec_SQL(DeleteHeldSaleSql(CDS_DJ.FieldByName(QStringLiteral("id")).AsString()))) return;
    CDS_DJ.Delete();
    ShowHeldLines();
}
