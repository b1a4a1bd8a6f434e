/*
 * Builds the member hub's tab pages and runs the member and tier operations behind its buttons,
 * menus and keys. A member operation checks the right and, where it needs one, the current row,
 * runs a modal dialog and then reads the list again through QueryMembers or QueryMembersAt.
 * Changes on the type and scheme pages come back as signals that keep the type filter of the
 * member list and the other page in step. Page order matters, since ReadCard goes by tab index.
 * The card settings page stays empty until showEvent fills it.
 */
#include "backoffice/members/hub/f_member.h"

#include "backoffice/core/rights.h"
#include "backoffice/members/cards/f_ic.h"
#include "backoffice/members/f_hyczyh.h"
#include "backoffice/members/f_integral.h"
#include "backoffice/members/f_m_change.h"
#include "backoffice/members/f_member_hylx.h"
#include "backoffice/members/f_member_jffa.h"
#include "backoffice/members/hub/member_hub_sql.h"
#include "backoffice/members/hub/member_state_column.h"
#include "backoffice/members/import/f_m_inputmerber_new.h"
#include "backoffice/members/member_dialog_hooks.h"
#include "backoffice/members/member_history_page.h"
#include "backoffice/members/member_queries.h"
#include "common/card/read_ic.h"
#include "common/core/public_globals.h"
#include "common/core/sql_text.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/print_grid.h"
#include "common/grid/save_excel.h"
#include "common/grid/set_db_grid.h"
#include "common/lists/combo_fillers.h"
#include "common/members/f_m_money.h"
#include "common/members/f_memberbasic.h"
#include "common/members/member_list.h"
#include "common/net/server_gateway.h"
#include "common/ui/dialogs.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

TF_Member* F_Member = nullptr;

namespace {

// The two texts differ only in the F12 entry; DeclareKeys binds F12 whichever of them is shown.
const QString kHubStatus = QStringLiteral("  F2-添加会员 F3-修改会员 F4-删除会员 F5-会员交费 F6-导出会员 F7-导入会员 F8-打印 Esc-退出");
const QString kHubStatusWithCard =
    QStringLiteral("  F2-添加会员 F3-修改会员 F4-删除会员 F5-会员交费 F6-导出会员 F7-导入会员 F8-打印  F12-读IC卡 Esc-退出");

// The card settings form of the hub's last page is made only while no form "F_ic" exists, so that the
// settings are never open twice (the menu's modal card settings, or the page's own).
bool CardSettingsFormExists()
{
    // allWidgets also returns hidden and embedded widgets, so a form counts here even when it is
    // not on the screen. The match is by object name alone; renaming that form would defeat it.
    const QWidgetList widgets = QApplication::allWidgets();
    return std::any_of(widgets.begin(), widgets.end(), [](const QWidget* w) { return w->objectName() == QLatin1String("F_ic"); });
}

// A tab screen living in a page of the hub: a part of the page, whose Esc closes the hub.
void EmbedInHubPage(TTabScreen* screen, QWidget* page, TF_Member* hub)
{
    // The page must already have a layout, because the screen is added to page->layout(). The
    // handler may hold the bare hub pointer, since the screen becomes a descendant of the hub and
    // does not outlive it.
    screen->setParent(page);
    page->layout()->addWidget(screen);
    screen->Keys().on(Qt::Key_Escape, [hub] { hub->close(); });
}

// Appends the page as the last tab, so the order of the calls decides the tab indexes. The
// vertical layout set here is what EmbedInHubPage and the page builders add to.
QWidget* HubPage(QTabWidget* pages, const char* name, const QString& caption)
{
    auto* page = new QWidget(pages);
    page->setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    pages->addTab(page, caption);
    return page;
}

} // namespace

TF_Member::TF_Member() : TTabScreen(F_Member, this)
{
    InstallMemberDialogHooks();
    setObjectName(QStringLiteral("F_Member"));
    setWindowTitle(QStringLiteral("会员信息"));
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // These calls give the member list index 0, the top-up history 1, the points history 2 and the
    // types page 3; the scheme and card pages follow as 4 and 5. ReadCard tests 0, 1 and 2, so a
    // page put in between must be matched there.
    BuildMemberPage();
    BuildHistoryPages();
    BuildTypesPage();

    QWidget* schemePage = HubPage(PageControl1, "TabSheet5", QStringLiteral("会员积分方案"));
    Scheme = new TF_member_jffa;
    EmbedInHubPage(Scheme, schemePage, this);
    // The grid of the member list already bears the name DBGridEh1, so the embedded one gets a
    // name of its own within the hub, before SetDBGrid runs.
    Scheme->DBGridEh1->setObjectName(QStringLiteral("DBGridEh6"));
    Scheme->MayOpenSpecialProducts = [] { return CheckRight(qxMember, 2); };
    // The button's own connections to the scheme screen are dropped first; otherwise a click would
    // run the screen's handler as well as closing the hub.
    disconnect(Scheme->Button6, &QPushButton::clicked, Scheme, nullptr);
    connect(Scheme->Button6, &QPushButton::clicked, this, &QWidget::close);
    connect(Scheme, &TF_member_jffa::typeChanged, this, [this](const QString& oldName, const QString& newName) {
        RenameTypeInFilter(oldName, newName);
        // The query reloads the type list and loses its position, so the row number is kept and
        // set again: row 3 before is row 3 after. It goes by position, not by name, and is skipped
        // when there was no current row or the query failed.
        const int row = Types->CDS_Hylx.RecNo();
        if (Types->Query() && row > 0) Types->CDS_Hylx.SetRecNo(row);
    });

    TabSheet6 = HubPage(PageControl1, "TabSheet6", QStringLiteral("会员IC卡设置"));

    // The reader setting is looked up once, while the hub is built; changing it later leaves this
    // text as it is until the hub is made anew.
    StatusLine = new QLabel(ReadCardReaderSettings().ICzt ? kHubStatusWithCard : kHubStatus, this);
    StatusLine->setObjectName(QStringLiteral("StatusLine"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addWidget(StatusLine);
    DeclareKeys();
    // Comes after the page builders, so that their grids exist and carry their final names.
    SetDBGrid(this);
    // The tiers are read at once; the constructor makes no such call to QueryMembers.
    QueryTiers();
}

TF_Member::~TF_Member() = default;

void TF_Member::BuildMemberPage()
{
    TabSheet1 = HubPage(PageControl1, "TabSheet1", QStringLiteral("会员信息"));
    Members = new TMemberList(TabSheet1, "DBGridEh1", true, true);
    CheckBox1 = Named(new QCheckBox(QStringLiteral("显示禁用会员"), TabSheet1), "CheckBox1");
    ComboBox2 = Named(new QComboBox(TabSheet1), "ComboBox2");
    // Load_Chain fills the combo box and FD_id in parallel. The entry for all branches then goes
    // in at 0 on both sides, so the first branch moves from 0 to 1 in each; inserting in only one
    // would make the query filter by the wrong branch.
    Load_Chain(ComboBox2, FD_id);
    ComboBox2->insertItem(0, QStringLiteral("所有分店"));
    FD_id.insert(0, QString());
    // Inserting above the current item moves the current index along with that item, so the new
    // first entry has to be chosen explicitly.
    ComboBox2->setCurrentIndex(0);
    Members->Bar()->addWidget(CheckBox1);
    auto* branch = new QLabel(QStringLiteral("所属分店："), TabSheet1);
    branch->setBuddy(ComboBox2);
    Members->Bar()->addWidget(branch);
    Members->Bar()->addWidget(ComboBox2);
    // A grid without an M_State column gives a negative index and keeps its normal drawing. The
    // delegate has the grid as its parent, which therefore deletes it.
    if (const int state = Members->Grid->ColumnOfField(QStringLiteral("M_State")); state >= 0)
        Members->Grid->SetColumnDelegate(state, new TMemberStateCheckDelegate(Members->Grid));
    // The filters are read when the query is built, not now, so whatever starts a query sees the
    // current check box and branch. With no branch chosen the index is -1, FD_id.value gives an
    // empty string, and MemberHubSql leaves the branch condition out.
    Members->SetMemberQuery([this](const QString& text, const QString& type) {
        return MemberHubSql({text, type, CheckBox1->isChecked(), FD_id.value(ComboBox2->currentIndex())});
    });

    Button1 = NewButton(TabSheet1, QStringLiteral("添加会员"), "Button1");
    Button2 = NewButton(TabSheet1, QStringLiteral("修改会员"), "Button2");
    Button3 = NewButton(TabSheet1, QStringLiteral("删除会员"), "Button3");
    Button4 = NewButton(TabSheet1, QStringLiteral("会员交费"), "Button4");
    Button5 = NewButton(TabSheet1, QStringLiteral("导出会员"), "Button5");
    Button6 = NewButton(TabSheet1, QStringLiteral("导入会员"), "Button6");
    Button7 = NewButton(TabSheet1, QStringLiteral("打印"), "Button7");
    Button8 = NewButton(TabSheet1, QStringLiteral("退出"), "Button8");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {Button1, Button2, Button3, Button4, Button5, Button6, Button7, Button8}) buttons->addWidget(b);
    buttons->addStretch();
    auto* page = static_cast<QVBoxLayout*>(TabSheet1->layout());
    page->addLayout(buttons);
    page->addWidget(Members, 1);

    connect(Button1, &QPushButton::clicked, this, &TF_Member::AddMember);
    connect(Button2, &QPushButton::clicked, this, &TF_Member::ChangeMember);
    connect(Button3, &QPushButton::clicked, this, &TF_Member::DeleteMember);
    connect(Button4, &QPushButton::clicked, this, &TF_Member::TopUp);
    connect(Button5, &QPushButton::clicked, this, &TF_Member::ExportMembers);
    connect(Button6, &QPushButton::clicked, this, &TF_Member::ImportMembers);
    connect(Button7, &QPushButton::clicked, this, &TF_Member::PrintMembers);
    connect(Button8, &QPushButton::clicked, this, &QWidget::close);
    // clicked and activated come only from the user, unlike toggled and currentIndexChanged, so
    // setting these controls from code starts no query.
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { QueryMembers(); });
    connect(ComboBox2, qOverload<int>(&QComboBox::activated), this, [this] { QueryMembers(); });
    connect(Members, &TMemberList::memberActivated, this, &TF_Member::ChangeMember);
    // Card change and the two point adjustments have neither a button nor a key in the hub; this
    // menu is their way in.
    GridMenu(Members->Grid, {{QStringLiteral("添加会员"), [this] { AddMember(); }},
                             {QStringLiteral("修改会员"), [this] { ChangeMember(); }},
                             {QStringLiteral("删除会员"), [this] { DeleteMember(); }},
                             {QStringLiteral("会员交费"), [this] { TopUp(); }},
                             {QStringLiteral("会员换卡"), [this] { ChangeCard(); }},
                             {QStringLiteral("积分增加"), [this] { AdjustPoints(true); }},
                             {QStringLiteral("积分减少"), [this] { AdjustPoints(false); }},
                             {QStringLiteral("导出会员"), [this] { ExportMembers(); }},
                             {QStringLiteral("导入会员"), [this] { ImportMembers(); }},
                             {QStringLiteral("打    印"), [this] { PrintMembers(); }}});
}

void TF_Member::BuildHistoryPages()
{
    // Chain_ID is read each time the history's SQL is built, so the query follows the branch set
    // at that moment. The points history below passes no branch.
    TopUps = new THistoryPage(PageControl1, QStringLiteral("会员交费记录"), "DBGridEh2", true,
                              [](const QDate& from, const QDate& to, const QString& search) {
                                  return TopUpHistorySql(from, to, search, Chain_ID);
                              });
    TopUps->setObjectName(QStringLiteral("TabSheet2"));
    AddTopUpHistoryColumns(TopUps->Grid);
    PageControl1->addTab(TopUps, QStringLiteral("会员交费记录"));
    GridMenu(TopUps->Grid, {{QStringLiteral("导出"), [this] { SaveExcel(TopUps->Grid); }},
                            {QStringLiteral("打印"), [this] { PrintGrid(TopUps->Grid, QStringLiteral("会员交费记录")); }},
                            {QStringLiteral("补打小票"), [this] { ReprintTopUp(TopUps->CDS_History); }}});

    PointsLog = new THistoryPage(PageControl1, QStringLiteral("会员积分记录"), "DBGridEh3", true, PointsHistorySql);
    PointsLog->setObjectName(QStringLiteral("TabSheet3"));
    AddPointsHistoryColumns(PointsLog->Grid);
    PageControl1->addTab(PointsLog, QStringLiteral("会员积分记录"));
    GridMenu(PointsLog->Grid, {{QStringLiteral("导出"), [this] { SaveExcel(PointsLog->Grid); }},
                               {QStringLiteral("打印"), [this] { PrintGrid(PointsLog->Grid, QStringLiteral("会员积分记录")); }}});
    for (THistoryPage* page : {TopUps, PointsLog}) connect(page, &THistoryPage::closeRequested, this, &QWidget::close);
}

void TF_Member::BuildTypesPage()
{
    TabSheet4 = HubPage(PageControl1, "TabSheet4", QStringLiteral("会员类型及储值优惠"));
    auto* types = new QGroupBox(QStringLiteral("会员类型设置"), TabSheet4);
    types->setObjectName(QStringLiteral("GroupBox1"));
    // EmbedInHubPage adds to the layout of the widget it is given, so the group box needs one
    // before the call.
    new QVBoxLayout(types);
    Types = new TF_member_hylx;
    EmbedInHubPage(Types, types, this);
    Types->Button4->hide(); // the hub has its own 退出
    Types->DBGridEh1->setObjectName(QStringLiteral("DBGridEh4"));
    Types->MayChange = [] { return CheckRight(qxMember, 1); };
    // These handlers use Scheme when a signal arrives, not now: the constructor creates it only
    // after BuildTypesPage has returned. Nothing may therefore emit a type signal before that
    // point.
    connect(Types, &TF_member_hylx::typeAdded, this, [this](const QString& name) {
        Members->ComboBox1->addItem(name);
        Scheme->ReloadTypes();
    });
    connect(Types, &TF_member_hylx::typeChanged, this, [this](const QString& oldName, const QString& newName) {
        RenameTypeInFilter(oldName, newName);
        Scheme->ReloadTypes();
    });
    // Only the filter entry goes; if it was the chosen one, the combo box itself settles on
    // another item.
    connect(Types, &TF_member_hylx::typeDeleted, this, [this](const QString& name) {
        RemoveTypeFromFilter(name);
        Scheme->ReloadTypes();
    });

    auto* tiers = new QGroupBox(QStringLiteral("储值优惠设置"), TabSheet4);
    tiers->setObjectName(QStringLiteral("GroupBox2"));
    Button9 = NewButton(tiers, QStringLiteral("添加"), "Button9");
    Button10 = NewButton(tiers, QStringLiteral("修改"), "Button10");
    Button11 = NewButton(tiers, QStringLiteral("删除"), "Button11");
    DBGridEh5 = new TDBGridEh(tiers);
    DBGridEh5->setObjectName(QStringLiteral("DBGridEh5"));
    DBGridEh5->SetTag(0);
    DBGridEh5->SetDataSet(&CDS_Tiers);
    DBGridEh5->AddColumn(QStringLiteral("mc"), QStringLiteral("优惠名称"), 110);
    DBGridEh5->AddColumn(QStringLiteral("czje"), QStringLiteral("储值金额"), 80).SetDecimals(2);
    DBGridEh5->AddColumn(QStringLiteral("yhje"), QStringLiteral("赠送金额"), 80).SetDecimals(2);
    DBGridEh5->AddColumn(QStringLiteral("bz"), QStringLiteral("备注"), 200);
    DBGridEh5->horizontalHeader()->setStretchLastSection(true);
    auto* tierButtons = new QHBoxLayout;
    for (QPushButton* b : {Button9, Button10, Button11}) tierButtons->addWidget(b);
    tierButtons->addStretch();
    auto* tierLayout = new QVBoxLayout(tiers);
    tierLayout->addLayout(tierButtons);
    tierLayout->addWidget(DBGridEh5, 1);

    // HubPage gave the page a vertical layout, and a widget can hold only one. It has to be
    // deleted before the side-by-side layout can be installed; it is still empty, so nothing is
    // lost with it.
    delete TabSheet4->layout();
    auto* halves = new QHBoxLayout(TabSheet4);
    halves->addWidget(types, 1);
    halves->addWidget(tiers, 1);
    connect(Button9, &QPushButton::clicked, this, &TF_Member::AddTier);
    connect(Button10, &QPushButton::clicked, this, &TF_Member::ChangeTier);
    connect(Button11, &QPushButton::clicked, this, &TF_Member::DeleteTier);
    connect(DBGridEh5, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) ChangeTier();
    });
}

void TF_Member::DeclareKeys()
{
    Keys()
        .on(Qt::Key_F2, [this] { AddMember(); })
        .on(Qt::Key_F3, [this] { ChangeMember(); })
        .on(Qt::Key_F4, [this] { DeleteMember(); })
        .on(Qt::Key_F5, [this] { TopUp(); })
        .on(Qt::Key_F6, [this] { ExportMembers(); })
        .on(Qt::Key_F7, [this] { ImportMembers(); })
        .on(Qt::Key_F8, [this] { PrintMembers(); })
        .on(Qt::Key_F12, [this] { ReadCard(); });
}

// Makes the card settings at most once. Spontaneous events, such as restoring a minimised window,
// are ignored. When another card settings form exists the page stays empty, and the next show of
// the hub tries again.
void TF_Member::showEvent(QShowEvent* event)
{
    TTabScreen::showEvent(event);
    if (Cards || event->spontaneous() || CardSettingsFormExists()) return;
    Cards = new TF_ic(TabSheet6);
    Cards->Embed(TabSheet6, [this] { close(); });
    TabSheet6->layout()->addWidget(Cards);
}

// --- members ---------------------------------------------------------------------------------------

QString TF_Member::CurrentMember(const char* field) const { return Members->Text(field); }

bool TF_Member::QueryMembers() { return Members->Query(); }

// When the query fails or id is empty the cursor is left where the query put it.
void TF_Member::QueryMembersAt(const QString& id)
{
    if (QueryMembers() && !id.isEmpty()) Members->CDS_Member.Locate(QStringLiteral("M_ID"), id);
}

void TF_Member::AddMember()
{
    if (!CheckRight(qxMember, 3)) return;
    TF_MemberBasic dialog(this);
    // "保存后继续添加" may have stored members before the dialog was left with 退出.
    if (ShowModal(dialog) != QDialog::Accepted && dialog.SavedId().isEmpty()) return;
    if (!QueryMembers()) return;
    // The saved member can be absent from the new list, for example when the filter shows another
    // type or branch; the cursor then goes to the last row.
    if (!Members->CDS_Member.Locate(QStringLiteral("M_ID"), dialog.SavedId())) Members->CDS_Member.Last();
}

void TF_Member::ChangeMember()
{
    if (!CheckRight(qxMember, 4) || !Members->HasMember()) return;
    // Copied before the dialog, because the later query replaces the rows it is read from.
    const QString id = CurrentMember("M_ID");
    TF_MemberBasic dialog(this);
    dialog.ShowMember(Members->CDS_Member);
    if (ShowModal(dialog) == QDialog::Accepted) QueryMembersAt(id);
}

void TF_Member::DeleteMember()
{
    if (!CheckRight(qxMember, 5) || !Members->HasMember()) return;
    if (!AskYesNo(QStringLiteral("是否要删除该会员信息?"))) return;
    const QString id = CurrentMember("M_ID");
    // The row leaves the list only after the server call succeeds, so a refused delete keeps the
    // member on the screen. The list is not read again, and the cursor stays near the deleted row.
    if (CallServer([&](TServerMethods1Client& server, QString& message) { return server.Delete_hyxx(Client_Database, message, id); }))
        Members->CDS_Member.Delete();
}

void TF_Member::TopUp()
{
    if (!CheckRight(qxMember, 7) || !Members->HasMember()) return;
    const QString id = CurrentMember("M_ID");
    TF_M_Money dialog(this);
    dialog.SetMember(id, CurrentMember("M_Name"), CurrentMember("M_Type"), Members->Money("M_Money"));
    if (ShowModal(dialog) == QDialog::Accepted) QueryMembersAt(id);
}

void TF_Member::ChangeCard()
{
    if (!CheckRight(qxMember, 9) || !Members->HasMember()) return;
    TF_M_Change dialog(this);
    dialog.SetMember(CurrentMember("M_ID"), CurrentMember("M_Name"), Members->Money("M_Money"), Members->Integer("M_Integral"));
    // A card change gives the member another number, so the list is searched for the dialog's
    // NewId() and not for the M_ID handed to it.
    if (ShowModal(dialog) == QDialog::Accepted) QueryMembersAt(dialog.NewId());
}

void TF_Member::AdjustPoints(bool credit)
{
    if (!CheckRight(qxMember, 8) || !Members->HasMember()) return;
    const QString id = CurrentMember("M_ID");
    // Both dialogs share the base TIntegralDialog, so one path serves adding and deducting. The
    // unique_ptr deletes the dialog on return; Qt then takes it off its parent's child list, so
    // the hub does not delete it a second time.
    std::unique_ptr<TIntegralDialog> dialog;
    if (credit) dialog = std::make_unique<TF_Integral_Add>(this);
    else dialog = std::make_unique<TF_Integral_Dec>(this);
    dialog->SetMember(id, CurrentMember("M_Name"), Members->Money("M_Consume").toDouble(), Members->Integer("M_Integral"));
    if (ShowModal(*dialog) == QDialog::Accepted) QueryMembersAt(id);
}

void TF_Member::ExportMembers()
{
    if (CheckRight(qxMember, 6)) SaveExcel(Members->Grid);
}

void TF_Member::ImportMembers()
{
    if (!CheckRight(qxMember, 6)) return;
    TF_M_InputMerber_New wizard(this);
    // The result is ignored on purpose of the next step: the list is refreshed however the wizard
    // was left.
    ShowModal(wizard);
    if (Members->CDS_Member.Active()) QueryMembers(); // a list on the screen shows the imported members
}

void TF_Member::PrintMembers()
{
    if (CheckRight(qxMember, 6)) PrintGrid(Members->Grid, QStringLiteral("会员信息"));
}

// Reads the card into the search box of the page in front and queries only if the read succeeded.
// On the types, scheme and card pages the key does nothing.
void TF_Member::ReadCard()
{
    const int page = PageControl1->currentIndex();
    if (page == 0) {
        if (Read_IC(this, Members->Edit1)) QueryMembers();
    } else if (page == 1 || page == 2) {
        THistoryPage* history = page == 1 ? TopUps : PointsLog;
        if (Read_IC(this, history->Edit2)) history->Query();
    }
}

// --- the type filter -------------------------------------------------------------------------------

void TF_Member::RenameTypeInFilter(const QString& oldName, const QString& newName)
{
    QComboBox* filter = Members->ComboBox1;
    // Taken before the removal, which changes the current index. With entries X, A, B and A
    // chosen, renaming A to C gives X, B, C with C chosen at index 2. Index 0 never counts as a
    // chosen type.
    const bool chosen = filter->currentIndex() > 0 && filter->currentText() == oldName;
    RemoveTypeFromFilter(oldName);
    filter->addItem(newName);
    if (chosen) filter->setCurrentIndex(filter->count() - 1);
}

void TF_Member::RemoveTypeFromFilter(const QString& name)
{
    QComboBox* filter = Members->ComboBox1;
    // Runs backwards so that a removal does not shift entries still to be checked, and takes out
    // duplicates too. Stopping above 0 protects the first entry, whatever its text.
    for (int i = filter->count() - 1; i > 0; --i)
        if (filter->itemText(i) == name) filter->removeItem(i);
}

// --- bonus tiers -----------------------------------------------------------------------------------

bool TF_Member::QueryTiers() { return Select_SQL(QStringLiteral("select * from hyczyh order by id"), CDS_Tiers); }

void TF_Member::AddTier()
{
    TF_hyczyh dialog(this);
    if (ShowModal(dialog) != QDialog::Accepted) return;
    // QueryTiers sorts by id, so the last row is the one with the highest id.
    if (QueryTiers()) CDS_Tiers.Last();
}

void TF_Member::ChangeTier()
{
    // An unopened or empty list has no current row for ShowTier to read.
    if (!CDS_Tiers.Active() || CDS_Tiers.IsEmpty()) return;
    TF_hyczyh dialog(this);
    dialog.ShowTier(CDS_Tiers);
    if (ShowModal(dialog) != QDialog::Accepted) return;
    // The query puts the cursor back at the start; the dialog's Tag is matched against id to
    // return to the changed tier.
    if (QueryTiers()) CDS_Tiers.Locate(QStringLiteral("id"), dialog.Tag);
}

void TF_Member::DeleteTier()
{
    if (!CDS_Tiers.Active() || CDS_Tiers.IsEmpty()) return;
    if (!AskYesNo(QStringLiteral("是否要删除该储值优惠?"))) return;
    // A delete the server refused leaves the tier in the list.
    if (Exec_SQL(QStringLiteral("delete from hyczyh where id = ") + SqlNumber(CDS_Tiers.FieldByName(QStringLiteral("id")).AsLargeInt())))
        CDS_Tiers.Delete();
}
