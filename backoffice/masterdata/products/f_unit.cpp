/*
 * Maintains four one-column lookup tables, one to a tab page, and mirrors each stored change into
 * the opener's drop-down boxes. The page number ties everything together: it indexes the table
 * names, the data sets, the grids and the linked boxes. Add and Change only open the edit panel
 * and set adding_, which SaveEntry later reads to choose between insert and update. SaveEntry and
 * DeleteEntry go to the server first and touch the boxes and the local data set only when that
 * worked.
 */
#include "backoffice/masterdata/products/f_unit.h"

#include "backoffice/core/product_lists.h"
#include "common/core/sql_text.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/set_db_grid.h"
#include "common/lists/cached_lists.h"
#include "common/net/server_gateway.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

TF_Unit* F_Unit = nullptr;

namespace {

struct PageInfo {
    const char* caption;
    const char* table; // also the column
    const char* title;
    const char* label;
    const char* deleteQuestion;
};

// The rows stand in the order of TUnitPage, which is also the order in which the tabs are added;
// all three have to change together.
const PageInfo kPages[4] = {
    {"单位信息", "P_Unit", "单位", "单位信息：", "是否要删除该单位信息?"},
    {"规格信息", "P_Type", "规格", "规格信息：", "是否要删除该规格信息?"},
    {"型号信息", "P_Brand", "型号", "型号信息：", "是否要删除该型号信息?"},
    {"货架位置", "hjwz", "货架位置", "货架位置：", "是否要删除该货架位置?"},
};

QString Table(int page) { return QString::fromLatin1(kPages[page].table); }

// Removes the text from the combo's items, keeping what the box shows.
void RemoveItem(QComboBox* combo, const QString& text)
{
    // Removing the current item changes the text of an editable box, so the text is read first and
    // put back afterwards. Otherwise the opener's form would lose the value it shows.
    const QString shown = combo->currentText();
    const int index = combo->findText(text, Qt::MatchExactly);
    if (index < 0) return;
    combo->removeItem(index);
    if (combo->isEditable()) combo->setEditText(shown);
}

void AppendItem(QComboBox* combo, const QString& text)
{
    // The first item added to an empty box becomes current and would fill the edit line, hence the
    // same saving and restoring of the text.
    const QString shown = combo->currentText();
    combo->addItem(text);
    if (combo->isEditable()) combo->setEditText(shown);
}

} // namespace

TF_Unit::TF_Unit(QWidget* parent) : QDialog(parent)
{
    F_Unit = this;
    setObjectName(QStringLiteral("F_Unit"));
    setWindowTitle(QStringLiteral("编辑信息"));
    RzPageControl1 = new QTabWidget(this);
    RzPageControl1->setObjectName(QStringLiteral("RzPageControl1"));
    for (int page = 0; page < 4; ++page) {
        TDBGridEh* grid = new TDBGridEh(RzPageControl1);
        grid->setObjectName(QStringLiteral("DBGridEh%1").arg(page + 1));
        grid->SetTag(0);
        grid->SetDataSet(&CDS_Page[page]);
        grid->AddColumn(Table(page), QString::fromUtf8(kPages[page].title), 200).SetFooter(TFooterKind::Text, QStringLiteral("记录数："));
        DBGridEh[page] = grid;
        RzPageControl1->addTab(grid, QString::fromUtf8(kPages[page].caption));
        connect(grid, &QAbstractItemView::doubleClicked, this, &TF_Unit::Change);
    }
    Button1 = NewButton(this, QStringLiteral("添加"), "Button1");
    Button2 = NewButton(this, QStringLiteral("修改"), "Button2");
    Button3 = NewButton(this, QStringLiteral("删除"), "Button3");
    Button4 = NewButton(this, QStringLiteral("退出"), "Button4");

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Label1 = new QLabel(Panel1);
    AdvEdit1 = new QLineEdit(Panel1);
    AdvEdit1->setObjectName(QStringLiteral("AdvEdit1"));
    Button5 = NewButton(Panel1, QStringLiteral("保存"), "Button5");
    Button6 = NewButton(Panel1, QStringLiteral("取消"), "Button6");
    auto* panelRow = new QHBoxLayout(Panel1);
    panelRow->addWidget(Label1);
    panelRow->addWidget(AdvEdit1, 1);
    panelRow->addWidget(Button5);
    panelRow->addWidget(Button6);
    Panel1->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RzPageControl1);
    layout->addWidget(Panel1);
    layout->addLayout(ButtonRow({Button1, Button2, Button3, Button4}));
    resize(360, 420);

    connect(Button1, &QPushButton::clicked, this, &TF_Unit::Add);
    connect(Button2, &QPushButton::clicked, this, &TF_Unit::Change);
    connect(Button3, &QPushButton::clicked, this, &TF_Unit::DeleteEntry);
    connect(Button4, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button5, &QPushButton::clicked, this, &TF_Unit::SaveEntry);
    // Cancelling only hides the panel. Nothing needs resetting, because Add and Change both set
    // adding_ and the text anew.
    connect(Button6, &QPushButton::clicked, Panel1, &QWidget::hide);
    auto* keys = new TKeyMap(this);
    keys->onEnter(AdvEdit1, Button5);

    SetDBGrid(this);
    // Each list has one column: it takes the page's whole width instead of leaving half of it empty.
    for (TDBGridEh* grid : DBGridEh) grid->horizontalHeader()->setStretchLastSection(true);
    // The lists are queried once here; after that, SaveEntry and DeleteEntry repeat each change in
    // the local data set instead of querying again.
    for (int page = 0; page < 4; ++page) Select_SQL(QStringLiteral("select * from ") + Table(page), CDS_Page[page]);
}

TF_Unit::~TF_Unit()
{
    if (F_Unit == this) F_Unit = nullptr;
}

// A second call for the same page replaces its boxes. Only the pointers are kept, so the boxes
// must live as long as entries can still be edited here.
void TF_Unit::LinkLists(TUnitPage page, const QList<QComboBox*>& combos) { linked_[page] = combos; }
void TF_Unit::SetActivePage(TUnitPage page) { RzPageControl1->setCurrentIndex(page); }
TUnitPage TF_Unit::ActivePage() const { return static_cast<TUnitPage>(RzPageControl1->currentIndex()); }

// The caption follows the active page, so a page has to be selected before the panel opens.
void TF_Unit::ShowPanel(const QString& text)
{
    Label1->setText(QString::fromUtf8(kPages[ActivePage()].label));
    AdvEdit1->setText(text);
    Panel1->show();
    AdvEdit1->setFocus();
}

void TF_Unit::Add()
{
    AdvEdit1->clear();
    adding_ = true;
    ShowPanel(QString());
}

// Also runs on a double click in a grid. It edits the current row of the active page, and with an
// empty list it does not open the panel.
void TF_Unit::Change()
{
    AdvEdit1->clear();
    adding_ = false;
    TClientDataSet& cds = CDS_Page[ActivePage()];
    if (cds.IsEmpty()) return;
    ShowPanel(cds.Field(0).AsString());
}

void TF_Unit::SaveEntry()
{
    const int page = ActivePage();
    const QString text = AdvEdit1->text();
    // Blanks alone count as empty, but the trimming serves this test only: the text is stored as
    // typed.
    if (text.trimmed().isEmpty()) {
        InfoBox(QStringLiteral("请输入要保存的内容！"));
        AdvEdit1->setFocus();
        return;
    }
    TClientDataSet& cds = CDS_Page[page];
    const QString table = Table(page);
    if (adding_) {
        // For the unit page this reads "insert into P_Unit (P_Unit) values (...)", as table and
        // column share one name. On failure the panel stays open with the text, and neither boxes
        // nor list have changed.
        if (!Exec_SQL(QStringLiteral("insert into %1 (%1) values (%2)").arg(table, QuotedStr(text)))) return;
        QList<QComboBox*>& combos = linked_[page];
        for (int i = 0; i < combos.size(); ++i) {
            combos[i]->addItem(text);
            // Only the page's first box jumps to the new entry, which is its last item now; the
            // others just gain it as a choice.
            if (i == 0) combos[i]->setCurrentIndex(combos[i]->count() - 1);
        }
        // A data set that is not open cannot take an appended row. Reading the whole table instead
        // brings in the new row too, since the insert has already run.
        if (!cds.Active()) Select_SQL(QStringLiteral("select * from ") + table, cds);
        else {
            cds.Append();
            cds.Field(0).SetAsString(text);
            cds.Post();
        }
    } else {
        if (cds.IsEmpty()) return;
        // The old text is the only key these tables have here, so it must be read before the row
        // is edited. Every row holding the same text is updated.
        const QString old = cds.Field(0).AsString();
        if (!Exec_SQL(QStringLiteral("update %1 set %1 = %2 where %1 = %3").arg(table, QuotedStr(text), QuotedStr(old)))) return;
        for (QComboBox* combo : linked_[page]) {
            // Removing and appending moves a renamed entry to the end of the box's list, while an
            // editable box goes on showing the text it had, even if that is the old name.
            RemoveItem(combo, old);
            AppendItem(combo, text);
        }
        cds.Edit();
        cds.Field(0).SetAsString(text);
        cds.Post();
    }
    Panel1->hide();
}

void TF_Unit::DeleteEntry()
{
    const int page = ActivePage();
    TClientDataSet& cds = CDS_Page[page];
    if (cds.IsEmpty()) return;
    if (!AskYesNo(QString::fromUtf8(kPages[page].deleteQuestion))) return;
    // The text is needed for the statement and for the boxes, so it is taken before Delete()
    // removes the current row.
    const QString text = cds.Field(0).AsString();
    if (!Exec_SQL(QStringLiteral("delete from %1 where %1 = %2").arg(Table(page), QuotedStr(text)))) return;
    for (QComboBox* combo : linked_[page]) RemoveItem(combo, text);
    cds.Delete();
}

// QDialog's accept, reject and closing by the window frame all end in done(), so the caches are
// reloaded whichever way the dialog is left. The reload comes before the base call, so the caches
// are already fresh when the opener regains control.
void TF_Unit::done(int result)
{
    Get_dwxx();
    Get_hjwz();
    Get_Brand();
    Get_type();
    QDialog::done(result);
}
