/*
 * Runs one entry form for two jobs, making a product from parts and taking it apart; TAssemblySide
 * supplies the wording, the relation kind and the choice of server call. Search fills a list,
 * TakeTarget picks the product and loads its stored parts into CDS_Mx, and TakePart adds more. A
 * part row holds its coefficient in sl and its total in zsl, which has to stay sl times Count().
 * Post checks the form, refreshes the rows and sends header and lines together; only success leads
 * to StartOver. The target comes first, because choosing one empties CDS_Mx.
 */
#include "backoffice/inventory/f_kc_kb.h"

#include "backoffice/documents/document_lines.h"
#include "backoffice/inventory/f_cfsl.h"
#include "common/core/public_globals.h"
#include "common/core/sql_text.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/set_db_grid.h"
#include "common/net/server_gateway.h"
#include "common/net/server_methods_client.h"
#include "common/settings/ini_file.h"
#include "common/settings/program_folder.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/dialogs.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"
#include "engine/posting/stock_document_packets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTime>
#include <QVBoxLayout>

TF_KC_Kb* F_KC_Kb = nullptr;
TF_KC_Cf* F_KC_Cf = nullptr;

namespace {

// Filled by position in the order of TAssemblySide. Nearly all members are strings, so two swapped
// texts would still compile and show up in the wrong place. The closing list has to match the
// order of the checks in Post.
const TAssemblySide kBundleSide = {
    "F_KC_kb", "捆绑商品", true, "选择捆绑成的商品", "捆绑数量：", "捆绑数量是打算捆绑成多少个商品", "存放仓库：",
    "选择要捆绑的商品", "捆绑仓库：", "捆绑系数", "所需数量", 2, "自动保存捆绑关系和捆绑系数", "捆绑(F5)",
    "要捆绑的商品与捆绑成的商品不能相同！", {"请选择存放仓库！", "请选择捆绑仓库！", "请选择捆绑成的商品！", "请选择要捆绑的商品！"}};

// Same layout as the bundle side, but the relation kind is 1 instead of 2, so one product can have
// separate stored parts for bundling and for splitting.
const TAssemblySide kSplitSide = {
    "F_KC_cf", "商品拆分", false, "选择要拆分的商品", "拆分数量：", "拆分数量是要用多少商品来拆分", "拆分仓库：",
    "选择拆分成的商品", "存放仓库：", "拆分系数", "拆分总数", 1, "自动保存拆分关系和拆分系数", "拆分(F5)",
    "要拆分的商品与拆分成的商品不能相同！", {"请选择拆分仓库！", "请选择存放仓库！", "请选择要拆分的商品！", "请选择拆分成的商品！"}};

// Both screens use this one file and stay apart by section, which is the side's formName.
QString AssemblySettings() { return ProgramFile(QStringLiteral("SysSetup.ini")); }

QLabel* AssemblyValue(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// A search list under its box, with its 选中 and 取消.
QWidget* AssemblySearchPanel(QWidget* parent, const char* name, TDBGridEh*& grid, TClientDataSet* data, QPushButton*& take,
                             QPushButton*& cancel)
{
    // The grid and both buttons go back through the reference parameters, because Build connects
    // them differently for the target and for the parts. Search later finds the grid with
    // findChild, which relies on the panel holding just one.
    auto* panel = new QWidget(parent);
    panel->setObjectName(QString::fromLatin1(name));
    grid = new TDBGridEh(panel);
    grid->setObjectName(QStringLiteral("Grid") + QString::fromLatin1(name));
    grid->AddColumn("P_ID", QStringLiteral("商品编码"), 90);
    grid->AddColumn("P_Name", QStringLiteral("商品名称"), 150);
    grid->AddColumn("P_Unit", QStringLiteral("单位"), 50);
    grid->AddColumn("P_Type", QStringLiteral("规格"), 70);
    grid->AddColumn("P_Brand", QStringLiteral("型号"), 70);
    grid->AddColumn("P_RetailPrice", QStringLiteral("销售价格"), 70);
    grid->AddColumn("Part_SL", QStringLiteral("库存数量"), 70);
    grid->SetDataSet(data);
    take = NewButton(panel, QStringLiteral("选中"), "Take");
    cancel = NewButton(panel, QStringLiteral("取消"), "Cancel");
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(grid);
    layout->addLayout(ButtonRow({take, cancel}));
    // Stays hidden until Search has rows to show.
    panel->hide();
    return panel;
}

// An empty QString becomes an empty text value here, which is not the same as the bare
// engine::Value{} that Post puts in some header fields.
engine::Value AssemblyText(const QString& text) { return engine::Value(text.toStdString()); }

} // namespace

TAssemblyScreen::~TAssemblyScreen() = default;

// Called from the TAssemblyScreen constructor once side_ is bound. The TF_KC_Kb or TF_KC_Cf part
// of the object does not exist yet at that point, so nothing here may depend on it.
void TAssemblyScreen::Build()
{
    // The key belongs to one document, not to one click: it is replaced only after a successful
    // post, so a retry after a failure sends the same key again.
    docKey_ = NewDocumentKey();
    setObjectName(QString::fromLatin1(side_.formName));
    setWindowTitle(QString::fromUtf8(side_.title));
    const auto u8 = [](const char* text) { return QString::fromUtf8(text); };

    auto* upper = new QGroupBox(u8(side_.upperGroup), this);
    AdvEdit1 = new QLineEdit(upper);
    AdvEdit1->setObjectName(QStringLiteral("AdvEdit1"));
    AdvEdit1->setToolTip(QStringLiteral("可以输入商品编号、名称、名称简码、条码查询"));
    auto* find1 = NewButton(upper, QStringLiteral("查找商品"), "SpeedButton1");
    // A bundle is counted in whole pieces and a split may be fractional, hence "1" against
    // "1.000". StartOver puts the same texts back and Count() cuts the fraction for bundles.
    AdvEdit2 = new QLineEdit(side_.bundle ? QStringLiteral("1") : QStringLiteral("1.000"), upper);
    AdvEdit2->setObjectName(QStringLiteral("AdvEdit2"));
    AdvComboBox1 = new QComboBox(upper);
    AdvComboBox1->setObjectName(QStringLiteral("AdvComboBox1"));
    Label_spmc = AssemblyValue(upper, "Label_spmc");
    Label_dw = AssemblyValue(upper, "Label_dw");
    Label_ggxh = AssemblyValue(upper, "Label_ggxh");
    Label_kcsl = AssemblyValue(upper, "Label_kcsl");
    Label_xsdj = AssemblyValue(upper, "Label_xsdj");
    QPushButton *take1, *cancel1;
    Panel1 = AssemblySearchPanel(upper, "Panel1", DBGridEh2, &CDS_Sp1, take1, cancel1);
    auto* upperGrid = new QGridLayout(upper);
    upperGrid->addWidget(new QLabel(QStringLiteral("商品编码："), upper), 0, 0);
    upperGrid->addWidget(AdvEdit1, 0, 1);
    upperGrid->addWidget(find1, 0, 2);
    upperGrid->addWidget(new QLabel(u8(side_.upperWarehouse), upper), 0, 3);
    upperGrid->addWidget(AdvComboBox1, 0, 4);
    upperGrid->addWidget(Panel1, 1, 0, 1, 5);
    int column = 0;
    for (const auto& [caption, value] : {std::pair{"商品名称：", Label_spmc}, std::pair{"单位：", Label_dw}, std::pair{"规格型号：", Label_ggxh},
                                         std::pair{"库存数量：", Label_kcsl}, std::pair{"销售单价：", Label_xsdj}}) {
        auto* pair = new QHBoxLayout;
        pair->addWidget(new QLabel(u8(caption), upper));
        pair->addWidget(value, 1);
        upperGrid->addLayout(pair, 2, column++);
    }
    upperGrid->addWidget(new QLabel(u8(side_.countLabel), upper), 3, 0);
    upperGrid->addWidget(AdvEdit2, 3, 1);
    upperGrid->addWidget(new QLabel(u8(side_.countHint), upper), 3, 2, 1, 3);

    auto* lower = new QGroupBox(u8(side_.lowerGroup), this);
    AdvEdit3 = new QLineEdit(lower);
    AdvEdit3->setObjectName(QStringLiteral("AdvEdit3"));
    AdvEdit3->setToolTip(AdvEdit1->toolTip());
    auto* find2 = NewButton(lower, QStringLiteral("查找商品"), "SpeedButton2");
    AdvComboBox2 = new QComboBox(lower);
    AdvComboBox2->setObjectName(QStringLiteral("AdvComboBox2"));
    SpeedButton3 = NewButton(lower, QStringLiteral("修改商品"), "SpeedButton3");
    SpeedButton3->setToolTip(QStringLiteral("快捷键F9"));
    SpeedButton4 = NewButton(lower, QStringLiteral("删除商品"), "SpeedButton4");
    SpeedButton4->setToolTip(QStringLiteral("快捷键F10"));
    QPushButton *take2, *cancel2;
    Panel2 = AssemblySearchPanel(lower, "Panel2", DBGridEh3, &CDS_Sp2, take2, cancel2);
    DBGridEh1 = new TDBGridEh(lower);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->AddColumn("P_ID", QStringLiteral("商品编码"), 90).SetReadOnly().SetFooter(TFooterKind::Text, QStringLiteral("记录数："));
    DBGridEh1->AddColumn("P_Name", QStringLiteral("商品名称"), 150).SetReadOnly().SetFooter(TFooterKind::Count);
    DBGridEh1->AddColumn("T_P_Tm", QStringLiteral("条码"), 100).SetReadOnly();
    DBGridEh1->AddColumn("T_P_Unit", QStringLiteral("单位"), 50).SetReadOnly();
    DBGridEh1->AddColumn("P_Type", QStringLiteral("规格"), 70).SetReadOnly();
    DBGridEh1->AddColumn("P_Brand", QStringLiteral("型号"), 70).SetReadOnly();
    DBGridEh1->AddColumn("sl", u8(side_.coefficientTitle), 70).SetReadOnly();
    DBGridEh1->AddColumn("zsl", u8(side_.quantityTitle), 70).SetReadOnly().SetFooter(TFooterKind::Sum);
    // The columns come from the posting code's own field list, because Post sends CDS_Mx.data() as
    // it stands. The definitions must all be added before CreateDataSet.
    for (const engine::FieldDef& f : engine::posting::assemblyLineFields())
        CDS_Mx.AddFieldDef(QString::fromStdString(f.name), f.type, f.size);
    CDS_Mx.CreateDataSet();
    DBGridEh1->SetDataSet(&CDS_Mx);
    auto* lowerLayout = new QVBoxLayout(lower);
    auto* lowerBar = new QHBoxLayout;
    lowerBar->addWidget(new QLabel(QStringLiteral("商品编码："), lower));
    lowerBar->addWidget(AdvEdit3, 1);
    lowerBar->addWidget(find2);
    lowerBar->addWidget(new QLabel(u8(side_.lowerWarehouse), lower));
    lowerBar->addWidget(AdvComboBox2);
    lowerBar->addWidget(SpeedButton3);
    lowerBar->addWidget(SpeedButton4);
    lowerLayout->addLayout(lowerBar);
    lowerLayout->addWidget(Panel2);
    lowerLayout->addWidget(DBGridEh1, 1);

    CheckBox2 = new QCheckBox(u8(side_.relationBox), this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    Button1 = NewButton(this, u8(side_.postButton), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出(Esc)"), "Button2");
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(CheckBox2);
    bottom->addStretch();
    bottom->addWidget(Button1);
    bottom->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(upper);
    layout->addWidget(lower, 1);
    layout->addLayout(bottom);

    // With no warehouses the index is -1, which Post tests for and refuses.
    for (QComboBox* combo : {AdvComboBox1, AdvComboBox2}) {
        combo->addItems(Ware_Name);
        combo->setCurrentIndex(Ware_Name.isEmpty() ? -1 : 0);
    }
    const QString section = QString::fromLatin1(side_.formName);
    // Ticked when the file has no entry yet. Each screen remembers its own setting.
    CheckBox2->setChecked(TIniFile(AssemblySettings()).ReadBool(section, QStringLiteral("CheckBox2"), true));
    // The section name is captured by value because the local variable is gone when the click
    // arrives.
    connect(CheckBox2, &QCheckBox::clicked, this,
            [section](bool on) { TIniFile(AssemblySettings()).WriteBool(section, QStringLiteral("CheckBox2"), on); });
    connect(find1, &QPushButton::clicked, this, &TAssemblyScreen::SearchTarget);
    connect(find2, &QPushButton::clicked, this, &TAssemblyScreen::SearchPart);
    connect(take1, &QPushButton::clicked, this, &TAssemblyScreen::TakeTarget);
    connect(take2, &QPushButton::clicked, this, &TAssemblyScreen::TakePart);
    connect(cancel1, &QPushButton::clicked, Panel1, &QWidget::hide);
    connect(cancel2, &QPushButton::clicked, Panel2, &QWidget::hide);
    connect(DBGridEh2, &QAbstractItemView::doubleClicked, this, &TAssemblyScreen::TakeTarget);
    connect(DBGridEh3, &QAbstractItemView::doubleClicked, this, &TAssemblyScreen::TakePart);
    // Typing refines a list that is already open but does not open one. The result of Search is
    // dropped, so a single match is not taken in mid-typing. textEdited reports only the user's
    // own edits, so the setText in TakeTarget does not start another search.
    connect(AdvEdit1, &QLineEdit::textEdited, this, [this] {
        if (Panel1->isVisible()) Search(AdvEdit1, AdvComboBox1, CDS_Sp1, Panel1);
    });
    connect(AdvEdit3, &QLineEdit::textEdited, this, [this] {
        if (Panel2->isVisible()) Search(AdvEdit3, AdvComboBox2, CDS_Sp2, Panel2);
    });
    connect(AdvEdit2, &QLineEdit::editingFinished, this, &TAssemblyScreen::CountChanged);
    connect(SpeedButton3, &QPushButton::clicked, this, &TAssemblyScreen::ChangePart);
    connect(SpeedButton4, &QPushButton::clicked, this, &TAssemblyScreen::DeletePart);
    // Double-clicking a part edits its coefficient on the split screen only; the bundle screen has
    // the 修改商品 button for it.
    if (!side_.bundle) connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TAssemblyScreen::ChangePart);
    connect(Button1, &QPushButton::clicked, this, &TAssemblyScreen::Post);
    connect(Button2, &QPushButton::clicked, this, &QWidget::close);
    Keys().on(Qt::Key_F5, Button1)
        .onEnter(AdvEdit1, [this] { SearchTarget(); })
        .onEnter(AdvEdit3, [this] { SearchPart(); })
        .onEnter(DBGridEh2, [this] { TakeTarget(); })
        .onEnter(DBGridEh3, [this] { TakePart(); })
        .onEnter(AdvEdit2, [this] {
            // Totals are brought up to date before the cursor moves on to the parts' search box.
            CountChanged();
            AdvEdit3->setFocus();
        });
    SetDBGrid(this);
}

double TAssemblyScreen::Count() const
{
    // Text that is not a number gives 0. For a bundle the cast drops the fraction without
    // rounding, so "2.7" counts as 2, while a split keeps 2.7.
    const double count = AdvEdit2->text().toDouble();
    return side_.bundle ? static_cast<double>(static_cast<long long>(count)) : count;
}

// Returns true only when exactly one product matched, which tells the caller to take it without
// asking. A failed query, no match and several matches all return false; with several, the list
// stays open for the operator to pick from.
bool TAssemblyScreen::Search(QLineEdit* box, QComboBox* warehouse, TClientDataSet& result, QWidget* panel)
{
    const QString text = box->text().trimmed();
    // The warehouse test sits in the join condition, not in the where clause, so products without
    // a stock row in that warehouse are still listed, with Part_SL null.
    QString sql = QStringLiteral("select PartBasic.P_ID, P_Name, P_NameShort, P_Type, p_tm, P_Unit, P_Brand, Part_SL, P_RetailPrice, "
                                 "P_Costing, Part_CB, P_Address from PartBasic left join Stock on Stock.P_ID = PartBasic.P_ID and "
                                 "Stock.W_Name = %1 where P_StopUse = 0")
                      .arg(QuotedStr(warehouse->currentText()));
    // An empty box lists every product not marked P_StopUse. Otherwise the text may occur anywhere
    // in the code, name, short name or barcode; arg puts the same pattern in all four places.
    if (!text.isEmpty()) {
        const QString like = QuotedStr(QStringLiteral("%") + text + QStringLiteral("%"));
        sql += QStringLiteral(" and (PartBasic.P_ID like %1 or P_Name like %1 or P_NameShort like %1 or p_tm like %1)").arg(like);
    }
    if (!Select_SQL(sql + QStringLiteral(" order by PartBasic.P_ID"), result)) return false;
    // Nothing found closes the list and returns the cursor to the box, so the text can be
    // corrected.
    if (result.IsEmpty()) {
        panel->hide();
        box->setFocus();
        return false;
    }
    panel->show();
    if (result.RecordCount() == 1) return true;
    panel->findChild<TDBGridEh*>()->setFocus();
    return false;
}

void TAssemblyScreen::SearchTarget()
{
    if (Search(AdvEdit1, AdvComboBox1, CDS_Sp1, Panel1)) TakeTarget();
}

void TAssemblyScreen::SearchPart()
{
    if (Search(AdvEdit3, AdvComboBox2, CDS_Sp2, Panel2)) TakePart();
}

// Makes the current search row the target and replaces the whole part list with the relation
// stored for it. Parts entered earlier are lost, even when the same target is taken again.
void TAssemblyScreen::TakeTarget()
{
    if (CDS_Sp1.IsEmpty()) return;
    Panel1->hide();
    const auto field = [this](const char* name) { return CDS_Sp1.FieldByName(QString::fromLatin1(name)).AsString(); };
    Spid = field("P_ID");
    TargetUnit = field("P_Unit");
    AdvEdit1->setText(Spid);
    Label_spmc->setText(field("P_Name"));
    Label_dw->setText(TargetUnit);
    Label_ggxh->setText(field("P_Brand") + QStringLiteral(" ") + field("P_Type"));
    Label_kcsl->setText(field("Part_SL"));
    Label_xsdj->setText(field("P_RetailPrice"));
    // P_ID_1 is the target and P_ID_2 the part. zt keeps bundle and split relations apart, and the
    // order by id gives the rows a fixed sequence.
    TClientDataSet relation;
    Select_SQL(QStringLiteral("select CfKb.P_ID_2 as P_ID, P_Name, P_tm, P_Type, P_Unit, P_Brand, CfKb.sl from CfKb join PartBasic on "
                              "PartBasic.P_ID = CfKb.P_ID_2 where CfKb.P_ID_1 = %1 and CfKb.zt = %2 order by CfKb.id")
                   .arg(QuotedStr(Spid))
                   .arg(side_.relationKind),
               relation);
    CDS_Mx.EmptyDataSet();
    for (relation.First(); !relation.Eof(); relation.Next()) {
        const auto r = [&](const char* name) { return relation.FieldByName(QString::fromLatin1(name)).AsString(); };
        // The stock figure is passed as 0 because this query does not read Stock; only parts taken
        // from a search carry one. The current count is applied at once: with sl 2 and a count of
        // 3 the row starts with zsl 6.
        AppendPart(r("P_ID"), r("P_Name"), r("P_tm"), r("P_Unit"), r("P_Type"), r("P_Brand"), relation.FieldByName("sl").AsFloat(), 0);
    }
    AdvEdit2->setFocus();
}

void TAssemblyScreen::TakePart()
{
    if (CDS_Sp2.IsEmpty()) return;
    const auto field = [this](const char* name) { return CDS_Sp2.FieldByName(QString::fromLatin1(name)).AsString(); };
    // The target may not be its own part. The comparison ignores case, so "a01" and "A01" count as
    // the same product. Without a target there is nothing to compare, and the part is let through.
    if (!Spid.isEmpty() && field("P_ID").compare(Spid, Qt::CaseInsensitive) == 0) {
        InfoBox(QString::fromUtf8(side_.sameProduct));
        return;
    }
    // The list closes before the dialog opens, so cancelling the dialog adds nothing and leaves
    // the list closed.
    Panel2->hide();
    TF_cfsl dialog(side_.bundle, this);
    dialog.ShowPart(field("P_ID"), field("P_Name"), field("P_Type"), field("P_Brand"), 1);
    if (ShowModal(dialog) != QDialog::Accepted) return;
    // The search row is still current after the dialog and is read again here. Existing rows are
    // not looked through, so taking a product twice gives two lines.
    AppendPart(field("P_ID"), field("P_Name"), field("p_tm"), field("P_Unit"), field("P_Type"), field("P_Brand"), dialog.Coefficient(),
               CDS_Sp2.FieldByName(QStringLiteral("Part_SL")).AsFloat());
    AdvEdit3->setFocus();
}

void TAssemblyScreen::AppendPart(const QString& id, const QString& name, const QString& barcode, const QString& unit, const QString& type,
                                 const QString& brand, double coefficient, double stock)
{
    // The texts before coefficient are all QString, so callers must keep to the order id, name,
    // barcode, unit, type, brand; a swap would compile.
    CDS_Mx.Append();
    const auto set = [this](const char* name, const QString& value) { CDS_Mx.FieldByName(QString::fromLatin1(name)).SetAsString(value); };
    set("P_ID", id);
    set("P_Name", name);
    set("T_P_Unit", unit);
    set("T_P_Tm", barcode);
    set("P_Type", type);
    set("P_Brand", brand);
    set("ckmc", AdvComboBox2->currentText());
    // Price and amount are stored as 0, since this screen asks for neither.
    CDS_Mx.FieldByName(QStringLiteral("dj")).SetAsFloat(0);
    CDS_Mx.FieldByName(QStringLiteral("sl")).SetAsFloat(coefficient);
    CDS_Mx.FieldByName(QStringLiteral("zje")).SetAsFloat(0);
    CDS_Mx.FieldByName(QStringLiteral("dzl")).SetAsFloat(1);
    CDS_Mx.FieldByName(QStringLiteral("Kc_SP")).SetAsInteger(0);
    CDS_Mx.FieldByName(QStringLiteral("zsl")).SetAsFloat(coefficient * Count());
    CDS_Mx.FieldByName(QStringLiteral("Part_SL")).SetAsFloat(stock);
    CDS_Mx.Post();
}

// Recalculates zsl in every row from its coefficient and the count. A row with sl 0.5 and a count
// of 4 gets 2. Running it again changes nothing, so it can be called freely.
void TAssemblyScreen::CountChanged()
{
    // The loop moves the dataset's current row, which is also the one 修改商品 and 删除商品 work on, so
    // its position is noted here and restored afterwards. The test for a positive number skips
    // this when there is no row to return to.
    const int current = CDS_Mx.RecNo();
    for (CDS_Mx.First(); !CDS_Mx.Eof(); CDS_Mx.Next()) {
        CDS_Mx.Edit();
        CDS_Mx.FieldByName(QStringLiteral("zsl")).SetAsFloat(CDS_Mx.FieldByName(QStringLiteral("sl")).AsFloat() * Count());
        CDS_Mx.Post();
    }
    if (current > 0) CDS_Mx.SetRecNo(current);
}

void TAssemblyScreen::ChangePart()
{
    if (CDS_Mx.IsEmpty()) return;
    const auto field = [this](const char* name) { return CDS_Mx.FieldByName(QString::fromLatin1(name)).AsString(); };
    TF_cfsl dialog(side_.bundle, this);
    dialog.ShowPart(field("P_ID"), field("P_Name"), field("P_Type"), field("P_Brand"), CDS_Mx.FieldByName(QStringLiteral("sl")).AsFloat());
    if (ShowModal(dialog) != QDialog::Accepted) return;
    // The grid columns are read-only, so the coefficient is changed here, and zsl has to be
    // written along with it to keep the two in step.
    CDS_Mx.Edit();
    CDS_Mx.FieldByName(QStringLiteral("sl")).SetAsFloat(dialog.Coefficient());
    CDS_Mx.FieldByName(QStringLiteral("zsl")).SetAsFloat(dialog.Coefficient() * Count());
    CDS_Mx.Post();
}

void TAssemblyScreen::DeletePart()
{
    if (!CDS_Mx.IsEmpty() && AskYesNo(QStringLiteral("是否要删除该商品信息?"))) CDS_Mx.Delete();
}

void TAssemblyScreen::Post()
{
    // In the same order as side_.checks, because the loop uses one index for both. The first
    // failure shows its message, puts the cursor in the field concerned and stops before anything
    // is sent.
    const std::pair<bool, QWidget*> checks[] = {{AdvComboBox1->currentIndex() < 0, AdvComboBox1},
                                                {AdvComboBox2->currentIndex() < 0, AdvComboBox2},
                                                {Spid.isEmpty(), AdvEdit1},
                                                {CDS_Mx.IsEmpty(), AdvEdit3}};
    for (int i = 0; i < 4; ++i) {
        if (!checks[i].first) continue;
        InfoBox(QString::fromUtf8(side_.checks[i]));
        checks[i].second->setFocus();
        return;
    }
    // F5 can post while the cursor is still in the count box, before editingFinished has fired, so
    // the totals are worked out once more.
    CountChanged();
    // AppendPart wrote the warehouse that was selected when each part was added. The box may have
    // changed since, so all lines are set to the present choice.
    for (CDS_Mx.First(); !CDS_Mx.Eof(); CDS_Mx.Next()) {
        CDS_Mx.Edit();
        CDS_Mx.FieldByName(QStringLiteral("ckmc")).SetAsString(AdvComboBox2->currentText());
        CDS_Mx.Post();
    }
    // Taken from this computer's clock, to the minute.
    const QString rq = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" ") +
                       QTime::currentTime().toString(QStringLiteral("HH:mm"));
    engine::Packet header;
    header.fields = engine::posting::assemblyHeaderFields();
    // The values match assemblyHeaderFields() by position alone. A field added or moved there
    // needs the same change here, including the blanks and zeros that fill fields this screen does
    // not use.
    header.rows.push_back({AssemblyText(QString()), AssemblyText(QString()), AssemblyText(rq), AssemblyText(AdvComboBox1->currentText()),
                           AssemblyText(QString()), AssemblyText(QString()), AssemblyText(QString()), AssemblyText(U_Name),
                           AssemblyText(Chain_ID), AssemblyText(Uses_ID), AssemblyText(QString()), 0.0, 0.0, 0.0, 0.0, false,
                           engine::Value{}, engine::Value{}, AssemblyText(QString()), CheckBox2->isChecked(), AssemblyText(Spid),
                           AssemblyText(TargetUnit), Count(), 0.0, AssemblyText(docKey_)});
    const OleVariant lines = OleVariant::ofPacket(CDS_Mx.data());
    const OleVariant head = OleVariant::ofPacket(std::move(header));
    const bool bundle = side_.bundle;
    // On failure nothing on the form is touched, so the operator can correct it and post again
    // with the same docKey_.
    if (CallServer([&](TServerMethods1Client& server, QString& message) {
            return bundle ? server.Update_KbSp(Client_Database, message, lines, head) : server.Update_CfSp(Client_Database, message, lines, head);
        }))
        StartOver();
}

void TAssemblyScreen::StartOver()
{
    // Warehouses and the relation box keep their settings for the next document. Clearing Spid
    // makes Post refuse until a new target is taken, and clearing the search boxes from code does
    // not fire textEdited.
    CDS_Mx.EmptyDataSet();
    AdvEdit1->clear();
    AdvEdit3->clear();
    AdvEdit2->setText(side_.bundle ? QStringLiteral("1") : QStringLiteral("1.000"));
    Spid.clear();
    TargetUnit.clear();
    for (QLabel* label : {Label_spmc, Label_dw, Label_ggxh, Label_kcsl, Label_xsdj}) label->clear();
    // The next document must not go out under the key of the one just posted.
    docKey_ = NewDocumentKey();
}

// The global pointer goes to the base by reference together with this object. The side is kept as
// a reference too, so it has to outlive the screen, which the file-level constants do.
TF_KC_Kb::TF_KC_Kb() : TAssemblyScreen(F_KC_Kb, this, kBundleSide) {}
TF_KC_Kb::~TF_KC_Kb() = default;

TF_KC_Cf::TF_KC_Cf() : TAssemblyScreen(F_KC_Cf, this, kSplitSide) {}
TF_KC_Cf::~TF_KC_Cf() = default;
