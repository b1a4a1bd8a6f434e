/*
 * Offers a product's main and auxiliary units as two rows of an in-memory data set shown in a
 * grid. The constructor copies the units, barcodes and prices from the product's current row.
 * While the dialog lives, an application-wide event filter sorts its key presses: printable
 * characters are collected as scanned codes, the others go on to the key map and the grid. The
 * caller reads the chosen row from CDS_Unit and the collected codes from PendingScans().
 */
#include "pos/sale/f_select_unit.h"

#include "common/grid/db_grid_eh.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "pos/sale/grid_routines.h"
#include "pos/till_screen.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

TF_Select_Unit* F_Select_Unit = nullptr;

TF_Select_Unit::TF_Select_Unit(const TClientDataSet& product, QWidget* parent) : QDialog(parent)
{
    F_Select_Unit = this;
    setObjectName("F_Select_Unit");
    setWindowTitle(QStringLiteral("选择单位"));
    CDS_Unit.setObjectName("CDS_Unit");
    CDS_Unit.AddFieldDef(QStringLiteral("dwsm"), engine::FieldType::String, 20);
    CDS_Unit.AddFieldDef(QStringLiteral("dw"), engine::FieldType::String, 50);
    CDS_Unit.AddFieldDef(QStringLiteral("tm"), engine::FieldType::String, 50);
    CDS_Unit.AddFieldDef(QStringLiteral("lsj"), engine::FieldType::Money);
    CDS_Unit.AddFieldDef(QStringLiteral("hyj"), engine::FieldType::Money);
    CDS_Unit.CreateDataSet();
    auto addUnit = [&](const QString& kind, const char* unit, const char* barcode, const char* retail, const char* member) {
        CDS_Unit.Append();
        CDS_Unit.FieldByName(QStringLiteral("dwsm")).SetAsString(kind);
        CDS_Unit.FieldByName(QStringLiteral("dw")).SetAsString(product.FieldByName(QString::fromLatin1(unit)).AsString());
        CDS_Unit.FieldByName(QStringLiteral("tm")).SetAsString(product.FieldByName(QString::fromLatin1(barcode)).AsString());
        CDS_Unit.FieldByName(QStringLiteral("lsj")).SetAsMoney(product.FieldByName(QString::fromLatin1(retail)).AsMoney());
        CDS_Unit.FieldByName(QStringLiteral("hyj")).SetAsMoney(product.FieldByName(QString::fromLatin1(member)).AsMoney());
        CDS_Unit.Post();
    };
    // The order matters: SelectSP() in the sales screen takes record 2 as the auxiliary unit.
    addUnit(QStringLiteral("主单位"), "P_Unit", "P_tm", "P_RetailPrice", "P_Member_Price");
    addUnit(QStringLiteral("辅助单位"), "P_A_Unit", "P_tm1", "P_A_RetailPrice", "P_A_Member_Price");
    // Back to the main unit, so that confirming without moving sells by it.
    CDS_Unit.First();

    Label_Product = new QLabel(QStringLiteral("商品编号：%1    商品名称：%2")
                                   .arg(product.FieldByName(QStringLiteral("P_ID")).AsString(),
                                        product.FieldByName(QStringLiteral("P_Name")).AsString()),
                               this);
    Label_Product->setObjectName("Label_Product");
    DBGridEh1 = new TDBGridEh(this);
    DBGridEh1->setObjectName("DBGridEh1");
    DBGridEh1->SetTag(0);
    DBGridEh1->SetDataSet(&CDS_Unit);
    DBGridEh1->AddColumn(QStringLiteral("dwsm"), QStringLiteral("单位说明"), 80);
    DBGridEh1->AddColumn(QStringLiteral("dw"), QStringLiteral("单位名称"), 80);
    DBGridEh1->AddColumn(QStringLiteral("tm"), QStringLiteral("条码"), 130);
    DBGridEh1->AddColumn(QStringLiteral("lsj"), QStringLiteral("零售价"), 80).SetDecimals(2);
    DBGridEh1->AddColumn(QStringLiteral("hyj"), QStringLiteral("会员售价"), 80).SetDecimals(2);
    DBGridEh1->horizontalHeader()->setStretchLastSection(true);
    pos::SetDBGrid(this);

    Button1 = NewButton(this, QStringLiteral("确定(F5)"), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出(Esc)"), "Button2");
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label_Product);
    layout->addWidget(DBGridEh1, 1);
    layout->addLayout(ButtonRow({Button1, Button2}));
    FitToTillScreen(this, {520, 220});

    auto* keys = new TKeyMap(this);
    keys->on(Qt::Key_F5, Button1).onEnter(DBGridEh1, Button1);
    // After the key map: the application's filters installed last see the keys first.
    qApp->installEventFilter(this);
    DBGridEh1->setFocus();
}

// With "111" ended and "22" still open this gives "111", "22", and LastScanComplete() is false:
// the sales screen then leaves "22" in its product box without looking it up.
QStringList TF_Select_Unit::PendingScans() const { return partial_.isEmpty() ? scans_ : scans_ + QStringList{partial_}; }

// Returning true swallows the key; false lets it travel on.
bool TF_Select_Unit::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    // The filter sees the keys of the whole application, so those outside this dialog pass
    // untouched. Qt also shows a key to the window object before the widget; skipping non-widgets
    // keeps a character from being collected twice.
    if (!widget || (widget != this && !isAncestorOf(widget))) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Shift is left out on purpose: capitals in a code are characters, not commands.
    const bool command = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const QString text = key->text();
    // Return and Backspace carry control characters as text, which are not printable, so they
    // reach the tests below; F5 has no text.
    if (!command && !text.isEmpty() && text.at(0).isPrint()) {
        partial_ += text; // a scanner's character: kept for the sales screen
        return true;
    }
    // After "6901" the first Enter stores the code and empties partial_; a second Enter finds it
    // empty and passes on to confirm the row.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !partial_.isEmpty()) {
        scans_ << partial_; // the Enter that ends a scanned code confirms nothing
        partial_.clear();
        return true;
    }
    if (key->key() == Qt::Key_Backspace && !partial_.isEmpty()) {
        partial_.chop(1);
        return true;
    }
    return false;
}

TF_Select_Unit::~TF_Select_Unit()
{
    // If a later dialog has taken over the global pointer, it is left alone.
    if (F_Select_Unit == this) F_Select_Unit = nullptr;
}
