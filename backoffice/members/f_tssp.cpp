/*
 * Lists products with their special-points setting and lets the user change one at a time. The
 * search box and the class tree each lead to a query built from BaseQuery plus conditions; Load
 * runs it and turns the flag column into a boolean before the rows reach CDS_Spxx, which the grid
 * shows. SetPoints opens the setting dialog on the current row and copies the accepted values back
 * into it, so the list needs no new query.
 */
#include "backoffice/members/f_tssp.h"

#include "backoffice/core/class_trees.h"
#include "backoffice/core/main_window.h"
#include "backoffice/members/f_tssp_set.h"
#include "common/core/sql_text.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/set_db_grid.h"
#include "common/net/server_gateway.h"
#include "common/ui/dialogs.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

TF_tssp* F_tssp = nullptr;

namespace {

// The special-points flag comes back as the integer the column holds (-1 or 1 for on); the grid shows
// it as a check box.
engine::Packet WithFlagAsBoolean(engine::Packet packet)
{
    // A negative index means the column is not in the result; the packet then goes back unchanged.
    const int flag = packet.fieldIndex("p_jf_zt");
    if (flag < 0) return packet;
    // Column type and values must change together, or the field would be declared boolean while
    // its rows still hold numbers. Every non-zero number becomes true, so -1 and 1 both show as
    // ticked; a value that is neither integer nor double, such as a null, stays as it is.
    packet.fields[static_cast<std::size_t>(flag)].type = engine::FieldType::Boolean;
    for (engine::Row& row : packet.rows) {
        engine::Value& v = row[static_cast<std::size_t>(flag)];
        if (auto* i = std::get_if<std::int64_t>(&v)) v = *i != 0;
        else if (auto* d = std::get_if<double>(&v)) v = *d != 0;
    }
    return packet;
}

// Returns a piece to append after an existing where condition, or nothing for blank text. "tea"
// with P_ID and P_Name gives " and (P_ID like '%tea%' or P_Name like '%tea%')". Without the
// parentheses the "or" would bypass the conditions before it.
QString SearchCondition(const QString& text, std::initializer_list<const char*> columns)
{
    const QString typed = text.trimmed();
    if (typed.isEmpty()) return QString();
    const QString like = QuotedStr(QLatin1Char('%') + typed + QLatin1Char('%'));
    QStringList tests;
    for (const char* column : columns) tests << QString::fromLatin1(column) + QStringLiteral(" like ") + like;
    return QStringLiteral(" and (") + tests.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

} // namespace

TF_tssp::TF_tssp(QWidget* parent) : QDialog(parent)
{
    F_tssp = this;
    setObjectName(QStringLiteral("F_tssp"));
    setWindowTitle(QStringLiteral("特殊商品积分"));
    resize(980, 600);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Button1 = NewButton(this, QStringLiteral("查询"), "Button1");
    Button2 = NewButton(this, QStringLiteral("设置"), "Button2");
    Button3 = NewButton(this, QStringLiteral("退出"), "Button3");
    RzTreeView1 = new QTreeWidget(this);
    RzTreeView1->setObjectName(QStringLiteral("RzTreeView1"));
    RzTreeView1->setHeaderHidden(true);
    DBGridEh1 = new TDBGridEh(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->SetTag(0);
    // Bound once to the dialog's own data set; Load later replaces the data inside it.
    DBGridEh1->SetDataSet(&CDS_Spxx);
    DBGridEh1->AddColumn(QStringLiteral("P_ID"), QStringLiteral("商品编码"), 100).SetFooter(TFooterKind::Text, QStringLiteral("记录数："));
    DBGridEh1->AddColumn(QStringLiteral("P_Name"), QStringLiteral("商品名称"), 160).SetFooter(TFooterKind::Count);
    DBGridEh1->AddColumn(QStringLiteral("P_Unit"), QStringLiteral("单位"), 50);
    DBGridEh1->AddColumn(QStringLiteral("cx"), QStringLiteral("商品类型"), 90);
    DBGridEh1->AddColumn(QStringLiteral("P_pz"), QStringLiteral("配置"), 80);
    DBGridEh1->AddColumn(QStringLiteral("P_gn"), QStringLiteral("功能"), 80);
    for (auto [field, title] : {std::pair{"P_RetailPrice", "零售价格"}, {"P_MinimumPrice", "最低售价"}, {"P_Member_Price", "会员售价"}})
        DBGridEh1->AddColumn(QString::fromLatin1(field), QString::fromUtf8(title), 75).SetDecimals(2);
    // Read-only in the grid, so the flag is changed through SetPoints and its dialog.
    DBGridEh1->AddColumn(QStringLiteral("p_jf_zt"), QStringLiteral("启用特殊积分"), 90).SetReadOnly();
    DBGridEh1->AddColumn(QStringLiteral("p_jf"), QStringLiteral("消费一件积多少分"), 110);

    auto* note = new QLabel(QStringLiteral("设置某个商品按消费的数量积分，不再参与按金额积分。"), this);
    note->setObjectName(QStringLiteral("Label1"));
    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("请输入商品编码或名称："), this));
    search->addWidget(Edit1, 1);
    for (QPushButton* b : {Button1, Button2, Button3}) search->addWidget(b);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(RzTreeView1);
    splitter->addWidget(DBGridEh1);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({200, 760});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addLayout(search);
    layout->addWidget(splitter, 1);

    auto* keys = new TKeyMap(this);
    keys->onEnter(Edit1, Button1);
    connect(Button1, &QPushButton::clicked, this, &TF_tssp::Query);
    connect(Button2, &QPushButton::clicked, this, &TF_tssp::SetPoints);
    connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) SetPoints();
    });
    connect(RzTreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { QueryClass(node); });

    SetDBGrid(this);
    // Copies the class tree of the main window when there is one, and loads the classes otherwise.
    if (Form1 && Form1->RzTreeView1) CopyTreeView(Form1->RzTreeView1, RzTreeView1);
    else LoadTree_Splx(RzTreeView1);
    if (QTreeWidgetItem* root = RzTreeView1->topLevelItem(0)) root->setExpanded(true);
    // The search box is still empty here, so the dialog opens with the products of every class
    // that are not stopped.
    Query();
}

TF_tssp::~TF_tssp()
{
    // Leaves the variable alone if another instance has taken it over.
    if (F_tssp == this) F_tssp = nullptr;
}

QString TF_tssp::BaseQuery()
{
    // Ends inside the where clause so that callers can append " and ..." directly. The left join
    // keeps products whose class code has no match in Part_Class; their cx is then null.
    return QStringLiteral(
        "select P_ID,P_Name,P_NameShort,P_Type,P_Brand,P_Specifications,P_tm,P_Unit,P_A_Unit,P_pz,P_gn,P_bz,P_StockUp,"
        "P_StockDown,P_Useful_Life,P_RetailPrice,P_MinimumPrice,P_Member_Price,tc,Tc_Money,p_jf,p_jf_zt,"
        "Part_Class.NoteName as cx from PartBasic left join Part_Class on PartBasic.P_Specifications=Part_Class.Child_Num "
        "where P_ID<>''");
}

bool TF_tssp::Load(const QString& sql)
{
    // The rows go into a local set first, so a failed query leaves the grid's list in place. The
    // order is appended here, so the text passed in must end with its conditions.
    TClientDataSet rows;
    if (!Select_SQL(sql + QStringLiteral(" order by P_ID"), rows)) return false;
    CDS_Spxx.setData(WithFlagAsBoolean(rows.data()));
    return true;
}

void TF_tssp::Query()
{
    // Searches P_tm as well, which QueryClass does not, and ignores the class selected in the
    // tree.
    Load(BaseQuery() + QStringLiteral(" and P_StopUse =0")
         + SearchCondition(Edit1->text(), {"P_ID", "P_Name", "P_NameShort", "P_Type", "P_Brand", "P_tm"}));
}

void TF_tssp::QueryClass(QTreeWidgetItem* node)
{
    if (!node) return;
    // The root stands for all classes: the search text is cleared and the plain query runs.
    if (IsRootClass(node)) {
        Edit1->clear();
        Query();
        return;
    }
    // A class narrows the typed search instead of replacing it: both conditions apply, with the
    // codes BranchCodeList gives for the node.
    Load(BaseQuery() + QStringLiteral(" and P_StopUse =0")
         + SearchCondition(Edit1->text(), {"P_ID", "P_Name", "P_NameShort", "P_Type", "P_Brand"})
         + QStringLiteral(" and P_Specifications in (") + BranchCodeList(node) + QLatin1Char(')'));
}

void TF_tssp::SetPoints()
{
    // Without a current row there is no product to hand to the dialog.
    if (!CDS_Spxx.Active() || CDS_Spxx.IsEmpty()) return;
    TF_tssp_set dialog(this);
    dialog.ShowProduct(CDS_Spxx);
    if (ShowModal(dialog) != QDialog::Accepted) return;
    // Only the current row of the local set is changed, so the list and the position in it stay.
    // SetAsBoolean fits the type WithFlagAsBoolean gave the column.
    CDS_Spxx.Edit();
    CDS_Spxx.FieldByName(QStringLiteral("p_jf_zt")).SetAsBoolean(dialog.SpecialPoints());
    CDS_Spxx.FieldByName(QStringLiteral("p_jf")).SetAsInteger(dialog.Points());
    CDS_Spxx.Post();
}
