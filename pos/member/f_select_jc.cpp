/*
 * Offers the counted-service items a member can still use on this sale and collects the cashier's
 * ticks. The constructor defines the in-memory table CDS_Jc and binds the grid to it, so it must
 * have run before Fill can put rows there. Fill then copies the server's items one by one,
 * lowering each count by the uses the sale lines already hold. The ticks are kept in the xz field
 * of the same table, which makes CDS_Jc both the list shown and the result left after the dialog
 * closes.
 */
#include "pos/member/f_select_jc.h"

#include "common/grid/db_grid_eh.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "pos/sale/grid_routines.h"
#include "pos/member/till_member.h"
#include "pos/till_screen.h"

#include <QHeaderView>
#include <QVBoxLayout>

TF_Select_Jc* F_Select_Jc = nullptr;

using engine::FieldType;

TF_Select_Jc::TF_Select_Jc(QWidget* parent) : QDialog(parent)
{
    F_Select_Jc = this;
    setObjectName("F_Select_Jc");
    setWindowTitle(QStringLiteral("选择计次项目"));
    CDS_Jc.setObjectName("CDS_Jc");
    struct Def {
        const char* name;
        FieldType type;
        int size;
    };
    // Fill addresses these fields by name, and CreateDataSet builds the table from them, so a
    // field Fill copies has to be listed here first.
    static const Def defs[] = {
        {"xz", FieldType::Boolean, 0},          {"id", FieldType::Integer, 0},         {"P_id", FieldType::String, 50},
        {"p_name", FieldType::String, 50},      {"P_Unit", FieldType::String, 50},     {"sycs", FieldType::Integer, 0},
        {"bz", FieldType::String, 100},         {"P_RetailPrice", FieldType::Money, 0}, {"P_Member_Price", FieldType::Money, 0},
        {"kc_sp", FieldType::Integer, 0},       {"P_jf", FieldType::Integer, 0},       {"P_jf_zt", FieldType::Integer, 0},
        {"P_A_RetailPrice", FieldType::Money, 0}, {"P_A_Member_Price", FieldType::Money, 0},
    };
    for (const Def& d : defs) CDS_Jc.AddFieldDef(QString::fromLatin1(d.name), d.type, d.size);
    CDS_Jc.CreateDataSet();

    DBGridEh1 = new TDBGridEh(this);
    DBGridEh1->setObjectName("DBGridEh1");
    DBGridEh1->SetTag(1);
    DBGridEh1->SetDataSet(&CDS_Jc);
    // The tick column is the only one without SetReadOnly: the cashier can change nothing else in
    // a row.
    DBGridEh1->AddColumn(QStringLiteral("xz"), QStringLiteral("选择"), 50);
    DBGridEh1->AddColumn(QStringLiteral("P_id"), QStringLiteral("商品编号"), 100).SetFooter(TFooterKind::Text, QStringLiteral("记录数：")).SetReadOnly();
    DBGridEh1->AddColumn(QStringLiteral("p_name"), QStringLiteral("商品名称"), 180).SetFooter(TFooterKind::Count).SetReadOnly();
    DBGridEh1->AddColumn(QStringLiteral("P_Unit"), QStringLiteral("单位"), 50).SetReadOnly();
    DBGridEh1->AddColumn(QStringLiteral("sycs"), QStringLiteral("剩余次数"), 70).SetFooter(TFooterKind::Sum).SetReadOnly();
    DBGridEh1->AddColumn(QStringLiteral("bz"), QStringLiteral("备注"), 120).SetReadOnly();
    DBGridEh1->horizontalHeader()->setStretchLastSection(true);
    pos::SetDBGrid(this);

    Button1 = NewButton(this, QStringLiteral("确定"), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出(Esc)"), "Button2");
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGridEh1, 1);
    layout->addLayout(ButtonRow({Button1, Button2}));
    FitToTillScreen(this, {620, 320});
    new TKeyMap(this);
    DBGridEh1->setFocus();
}

TF_Select_Jc::~TF_Select_Jc()
{
    // Cleared only while it still points here, so destroying one dialog does not drop the pointer
    // to another created after it.
    if (F_Select_Jc == this) F_Select_Jc = nullptr;
}

// Starts from an empty table, so a second call replaces the rows and ticks of the first. It moves
// the cursor of `items` through to the end; `lines` is only read.
int TF_Select_Jc::Fill(TClientDataSet& items, const TClientDataSet& lines)
{
    CDS_Jc.EmptyDataSet();
    auto from = [&items](const char* name) { return items.FieldByName(QString::fromLatin1(name)); };
    auto to = [this](const char* name) { return CDS_Jc.FieldByName(QString::fromLatin1(name)); };
    for (items.First(); !items.Eof(); items.Next()) {
        const int id = from("id").AsInteger();
        const int taken = CountedUsesOnSale(lines, id);
        // With sycs 5 on the server and 2 uses on the sale, 3 are offered. With 2 and 2 nothing is
        // left and the row is skipped, so the same use cannot be offered twice.
        const int left = from("sycs").AsInteger() - taken;
        if (left <= 0) continue;
        CDS_Jc.Append();
        to("xz").SetAsBoolean(false);
        to("id").SetAsInteger(id);
        for (const char* name : {"P_id", "p_name", "P_Unit"}) to(name).SetAsString(from(name).AsString());
        for (const char* name : {"P_RetailPrice", "P_Member_Price", "P_A_RetailPrice", "P_A_Member_Price"}) to(name).SetAsMoney(from(name).AsMoney());
        for (const char* name : {"kc_sp", "P_jf", "P_jf_zt"}) to(name).SetAsInteger(from(name).AsInteger());
        to("sycs").SetAsInteger(left);
        // The remark explains why the count is lower than the member's record: 2 uses taken give
        // "本单已用2次", none leave it empty.
        to("bz").SetAsString(taken > 0 ? QStringLiteral("本单已用%1次").arg(taken) : QString());
        CDS_Jc.Post();
    }
    // Appending leaves the cursor on the last row; the list should open on the first.
    CDS_Jc.First();
    return CDS_Jc.RecordCount();
}
