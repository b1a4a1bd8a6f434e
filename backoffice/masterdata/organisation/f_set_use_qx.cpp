#include "backoffice/masterdata/organisation/f_set_use_qx.h"

#include "common/ui/numeric_key_filter.h"
#include "backoffice/masterdata/organisation/rights_tree.h"
#include "common/core/sql_text.h"
#include "common/data/client_data_set.h"
#include "common/lists/combo_fillers.h"
#include "common/net/server_gateway.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// Points to the dialog constructed last, or null when that one has been destroyed.
TF_Set_Use_qx* F_Set_Use_qx = nullptr;

namespace {

// Sits at index 0 of both clerk lists. For the till clerk RightsPacket turns that index into an
// empty string, so this caption is not stored in mryg.
const QString kNone = QStringLiteral("无");

// Builds a tree from the module list. The same list, in the same order, has to be used when
// loading and saving, because the strings are matched to modules by position.
QTreeWidget* RightsTree(QWidget* parent, const char* name, std::span<const engine::rights::RightsModule> modules)
{
    auto* tree = new QTreeWidget(parent);
    tree->setObjectName(QString::fromLatin1(name));
    BuildRightsTree(tree, modules);
    return tree;
}

QComboBox* ClerkCombo(QWidget* parent, const char* name)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    return combo;
}

// Selects the stored clerk by exact name. An empty name, or one no longer in the list, gives -1
// and so falls back to index 0, the "无" entry, rather than leaving the combo without a selection.
void SelectClerk(QComboBox* combo, const QString& name)
{
    const int index = name.isEmpty() ? -1 : combo->findText(name, Qt::MatchExactly);
    combo->setCurrentIndex(index >= 0 ? index : 0);
}

// A value that holds something other than a string, a null included, yields an empty text instead
// of throwing.
QString TextOf(const engine::Value& value)
{
    const auto* text = std::get_if<std::string>(&value);
    return text ? QString::fromStdString(*text) : QString();
}


// Collects one string per module in module order, which is the order LoadTreeRights receives them
// in.
QStringList Strings(const TClientDataSet& row, std::span<const engine::rights::RightsModule> modules)
{
    QStringList out;
    for (const auto& m : modules) out << FieldText(row, m.column);
    return out;
}

} // namespace

TF_Set_Use_qx::TF_Set_Use_qx(QWidget* parent) : QDialog(parent)
{
    F_Set_Use_qx = this;
    setObjectName(QStringLiteral("F_Set_Use_qx"));
    setWindowTitle(QStringLiteral("操作员授权"));
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    RzCheckTree1 = RightsTree(TabSheet1, "RzCheckTree1", engine::rights::backOfficeModules());
    (new QVBoxLayout(TabSheet1))->addWidget(RzCheckTree1);

    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    // The till has a single module, passed as a span of length one over the object tillModule()
    // refers to.
    RzCheckTree2 = RightsTree(TabSheet2, "RzCheckTree2", {&engine::rights::tillModule(), 1});
    // With one top-level item there is nothing to choose between, so it starts opened.
    RzCheckTree2->expandItem(RzCheckTree2->topLevelItem(0));
    AdvComboBox1 = ClerkCombo(TabSheet2, "AdvComboBox1");
    AdvEdit1 = new QLineEdit(QStringLiteral("0.00"), TabSheet2);
    AdvEdit1->setObjectName(QStringLiteral("AdvEdit1"));
    new TNumericKeyFilter(AdvEdit1, 2, QStringLiteral("0.00"));
    auto* till = new QVBoxLayout(TabSheet2);
    till->addWidget(RzCheckTree2, 1);
    auto* tillForm = new QFormLayout;
    tillForm->addRow(QStringLiteral("前台默认经办人："), AdvComboBox1);
    tillForm->addRow(QStringLiteral("前台最高优惠："), AdvEdit1);
    till->addLayout(tillForm);
    till->addWidget(new QLabel(QStringLiteral("该操作员登录后默认显示的经办人；前台结账时最高\n可优惠的金额。"), TabSheet2));

    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    RzCheckTree3 = RightsTree(TabSheet3, "RzCheckTree3", engine::rights::mobileModules());
    AdvComboBox2 = ClerkCombo(TabSheet3, "AdvComboBox2");
    auto* mobile = new QVBoxLayout(TabSheet3);
    mobile->addWidget(RzCheckTree3, 1);
    auto* mobileForm = new QFormLayout;
    mobileForm->addRow(QStringLiteral("手机端默认经办人："), AdvComboBox2);
    mobile->addLayout(mobileForm);
    mobile->addWidget(new QLabel(QStringLiteral("该操作员登录后默认显示的经办人。"), TabSheet3));

    PageControl1->addTab(TabSheet1, QStringLiteral("后台操作权限"));
    PageControl1->addTab(TabSheet2, QStringLiteral("前台操作权限"));
    PageControl1->addTab(TabSheet3, QStringLiteral("手机端权限"));

    BitBtn3 = new QToolButton(this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn3->setText(QStringLiteral("复制权限"));
    BitBtn3->setToolTip(QStringLiteral("复制其它操作员的权限"));
    BitBtn3->setPopupMode(QToolButton::InstantPopup);
    PopupMenu1 = new QMenu(BitBtn3);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    BitBtn3->setMenu(PopupMenu1);
    // The style draws the menu arrow over the caption unless the button leaves room for it.
    BitBtn3->setMinimumWidth(BitBtn3->sizeHint().width()
                             + BitBtn3->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, BitBtn3));
    Button1 = NewButton(this, QStringLiteral("保存(F5)"), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出(Esc)"), "Button2");
    auto* buttons = ButtonRow({Button1, Button2});
    buttons->insertWidget(0, BitBtn3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);
    resize(460, 560);

    connect(Button1, &QPushButton::clicked, this, &TF_Set_Use_qx::Save);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    (new TKeyMap(this))->on(Qt::Key_F5, Button1);

    // The active employees of every branch, "无" first; the mobile list offers the same.
    Load_Ygxx(AdvComboBox1, 1);
    // Index 0 must stay "无": SelectClerk falls back to it and RightsPacket takes an index above 0
    // as a real clerk.
    AdvComboBox1->insertItem(0, kNone);
    // Copying the finished list gives both combos the same entries at the same indexes without a
    // second load.
    for (int i = 0; i < AdvComboBox1->count(); ++i) AdvComboBox2->addItem(AdvComboBox1->itemText(i));
    // Inserting above an already selected first name moves the selection along to index 1, so it
    // is set back to "无" explicitly.
    AdvComboBox1->setCurrentIndex(0);
    AdvComboBox2->setCurrentIndex(0);
}

TF_Set_Use_qx::~TF_Set_Use_qx()
{
    // A dialog created later may have taken over the global pointer; clearing it unconditionally
    // would lose that one.
    if (F_Set_Use_qx == this) F_Set_Use_qx = nullptr;
}

// Reads the tab's own visibility flag, which does not depend on the tab being selected or the
// dialog being on screen.
bool TF_Set_Use_qx::TillShown() const { return PageControl1->isTabVisible(PageControl1->indexOf(TabSheet2)); }
bool TF_Set_Use_qx::MobileShown() const { return PageControl1->isTabVisible(PageControl1->indexOf(TabSheet3)); }

void TF_Set_Use_qx::LoadRights(const TClientDataSet& row)
{
    LoadTreeRights(RzCheckTree1, Strings(row, engine::rights::backOfficeModules()));
    LoadTreeRights(RzCheckTree2, {FieldText(row, "U_POS")});
    // A hidden mobile tree is not filled, and RightsPacket does not read it either.
    if (MobileShown()) LoadTreeRights(RzCheckTree3, Strings(row, engine::rights::mobileModules()));
}

void TF_Set_Use_qx::ShowOperator(const TClientDataSet& row, const TClientDataSet& operators)
{
    // Set before the menu is built, which uses UID to leave out the operator's own entry, and
    // needed later by RightsPacket to say whose rights are saved.
    UID = FieldText(row, "id");
    setWindowTitle(QStringLiteral("[") + FieldText(row, "U_Name") + QStringLiteral("]的权限"));
    const auto flag = [&](const char* field) { return row.FieldByName(QLatin1String(field)).AsInteger() != 0; };
    // Visibility has to be settled before LoadRights, which asks MobileShown whether to fill the
    // mobile tree. In the other order it would act on the tabs of the operator shown before.
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet1), flag("U_Ht"));
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet2), flag("U_Qt"));
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet3), flag("U_Mobile"));
    LoadRights(row);
    SelectClerk(AdvComboBox1, FieldText(row, "mryg"));
    SelectClerk(AdvComboBox2, FieldText(row, "Mobile_Myyg"));
    AdvEdit1->setText(QString::fromStdString(row.FieldByName(QStringLiteral("yhje")).AsMoney().toString(2)));

    // Drops the entries of an earlier call, so showing another operator does not pile up
    // duplicates.
    PopupMenu1->clear();
    const engine::Packet all = operators.data();
    // Field positions are looked up once for all rows. If either column is missing the menu stays
    // empty, while the rest of the dialog is already filled.
    const int idField = all.fieldIndex("id"), nameField = all.fieldIndex("U_Name");
    if (idField < 0 || nameField < 0) return;
    for (const engine::Row& other : all.rows) {
        const QString id = TextOf(other[static_cast<std::size_t>(idField)]);
        if (id == UID) continue;
        const QString name = TextOf(other[static_cast<std::size_t>(nameField)]);
        QAction* entry = PopupMenu1->addAction(QStringLiteral("操作员：[") + name + QStringLiteral("]"));
        entry->setData(id);
        // The id is captured by value because the loop variable is gone by the time the entry is
        // clicked.
        connect(entry, &QAction::triggered, this, [this, id] { CopyRightsFrom(id); });
    }
}

// Reads the source operator's row from Users at the moment of the click rather than from the rows
// given to ShowOperator, so rights changed in between are picked up. Nothing is stored until Save.
// If the query fails or finds no row, the trees keep their present state.
void TF_Set_Use_qx::CopyRightsFrom(const QString& id)
{
    TClientDataSet source;
    if (!Select_SQL(QStringLiteral("select * from Users where id=") + QuotedStr(id), source) || source.IsEmpty()) return;
    source.First();
    // The tabs keep the visibility of the operator being edited, so a source with mobile rights
    // does not make the mobile tab appear.
    LoadRights(source);
}

// Gathers the controls into one row. Each column written below, the module columns included, must
// be among the fields declared first, since the values are set by field name.
engine::Packet TF_Set_Use_qx::RightsPacket() const
{
    using engine::FieldType;
    TClientDataSet cds;
    for (const char* field : {"U_Setup", "U_Purchase", "U_Sale", "U_Kc", "U_Money", "U_Other", "U_POS", "U_Member", "mryg"})
        cds.AddFieldDef(QString::fromLatin1(field), FieldType::String, 50);
    cds.AddFieldDef(QStringLiteral("yhje"), FieldType::Money);
    for (const char* field : {"Mobile_Jbxx", "Mobile_Xsgl", "Mobile_Jhgl", "Mobile_Kcgl", "ID", "Mobile_Myyg"})
        cds.AddFieldDef(QString::fromLatin1(field), FieldType::String, 50);
    cds.CreateDataSet();
    cds.Append();
    const auto set = [&](const char* field, const QString& value) { cds.FieldByName(QLatin1String(field)).SetAsString(value); };
    // The back-office strings are taken from the tree even when its tab is hidden; LoadRights
    // fills that tree in either case, so the loaded rights go back with the save.
    const QStringList office = TreeRights(RzCheckTree1);
    const auto& modules = engine::rights::backOfficeModules();
    // value() returns an empty string past the end of the list, so a module without a string is
    // written as empty rather than read out of range.
    for (std::size_t i = 0; i < modules.size(); ++i) set(modules[i].column, office.value(static_cast<int>(i)));

    // An operator without till access gets empty till rights, no default clerk and a limit of "0",
    // whatever the hidden controls hold. With access, a limit of " 12.50 " is sent as "12.50" and
    // a blank box as "0".
    const bool till = TillShown();
    set("U_POS", till ? TreeRights(RzCheckTree2).value(0) : QString());
    set("mryg", till && AdvComboBox1->currentIndex() > 0 ? AdvComboBox1->currentText() : QString());
    set("yhje", till && !AdvEdit1->text().trimmed().isEmpty() ? AdvEdit1->text().trimmed() : QStringLiteral("0"));

    const bool mobile = MobileShown();
    // With the mobile tab hidden the list is empty, and each mobile module column below is then
    // set to an empty string.
    const QStringList phone = mobile ? TreeRights(RzCheckTree3) : QStringList();
    const auto& mobileModules = engine::rights::mobileModules();
    for (std::size_t i = 0; i < mobileModules.size(); ++i) set(mobileModules[i].column, phone.value(static_cast<int>(i)));
    set("Mobile_Myyg", AdvComboBox2->currentText());
    set("ID", UID);
    // The row is posted before data() is taken, so the packet contains the finished record.
    cds.Post();
    return cds.data();
}

// The packet is complete before the server is called. The dialog closes when CallServer reports
// success; otherwise it stays open with the entries intact.
void TF_Set_Use_qx::Save()
{
    const OleVariant packet = OleVariant::ofPacket(RightsPacket());
    if (CallServer([&](TServerMethods1Client& server, QString& message) {
            return server.Update_User_qx(Client_Database, message, packet);
        }))
        accept();
}
