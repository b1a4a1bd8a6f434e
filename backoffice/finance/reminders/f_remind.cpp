/*
 * Builds a five-tab query window in which each tab pairs a few filter controls with one grid and
 * one data set. The constructor creates and connects the controls, then runs the repayment, stock
 * and expiry queries; birthdays wait for the first show, and customer sales are read only on
 * request. Each Query method turns its tab's controls into arguments for a statement builder and
 * has Select_SQL fill the data set behind the grid. The tool bar works on the current tab, so the
 * code relies on the order in which the tabs are added.
 */
#include "backoffice/finance/reminders/f_remind.h"

#include "backoffice/core/startup_timers.h"
#include "backoffice/core/main_window.h"
#include "backoffice/finance/business_report/report_grid.h"
#include "backoffice/finance/reminders/reminders_sql.h"
#include "backoffice/masterdata/forms/list_menus.h"
#include "backoffice/members/sms/f_sms.h"
#include "backoffice/stock/stock_screens.h"
#include "backoffice/stock/stock_sql.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/grid_layout.h"
#include "common/grid/select_date.h"
#include "common/grid/set_db_grid.h"
#include "common/net/server_gateway.h"
#include "common/print/document_print.h"
#include "common/settings/ini_file.h"
#include "common/settings/program_folder.h"
#include "common/sms/birthday_messages.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/dialogs.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

TF_Remind* F_Remind = nullptr;

namespace {

const QString kRemindSection = QStringLiteral("F_Remind");

// The box owns its validator through the parent argument. Money boxes take 0 to 1e12 with two
// decimals, and standard notation keeps input such as 1e5 out; day boxes take whole numbers from 0
// to 36500. An empty box is still possible, which is why the readers replace it by 0.
QLineEdit* NewRemindNumberBox(QWidget* parent, const char* name, bool money = false)
{
    auto* box = Named(new QLineEdit(parent), name);
    box->setMaximumWidth(70);
    if (money) {
        auto* validator = new QDoubleValidator(0, 1e12, 2, box);
        validator->setNotation(QDoubleValidator::StandardNotation);
        box->setValidator(validator);
    } else {
        box->setValidator(new QIntValidator(0, 36500, box));
    }
    return box;
}

// An empty number box counts, and shows, 0.
int RemindDays(QLineEdit* box)
{
    if (box->text().trimmed().isEmpty()) box->setText(QStringLiteral("0"));
    return box->text().toInt();
}

// Pages get their tab index from the order of these calls. Because each page is the parent of its
// own radio buttons, Qt makes them exclusive within that page only, and a choice on one tab leaves
// the others alone.
QWidget* RemindPage(QTabWidget* pages, const char* name, const QString& caption)
{
    auto* page = Named(new QWidget(pages), name);
    pages->addTab(page, caption);
    return page;
}

QHBoxLayout* RemindFilterRow(std::initializer_list<QWidget*> controls)
{
    auto* row = new QHBoxLayout;
    for (QWidget* c : controls) row->addWidget(c);
    row->addStretch();
    return row;
}

using G = TReportGridFooter;

} // namespace

TF_Remind::TF_Remind(QWidget* parent) : QDialog(parent)
{
    F_Remind = this;
    setObjectName(QStringLiteral("F_Remind"));
    setWindowTitle(QStringLiteral("提醒查询"));
    ExportButton = NewButton(this, QStringLiteral("导出"), "ExportButton");
    PrintButton = NewButton(this, QStringLiteral("打印"), "PrintButton");
    CloseButton = NewButton(this, QStringLiteral("退出"), "CloseButton");
    ViewButton = NewButton(this, QStringLiteral("查看单据"), "ViewButton");
    CheckBox1 = Named(new QCheckBox(QStringLiteral("系统启动时显示该窗口"), this), "CheckBox1");
    auto* toolbar = new QHBoxLayout;
    for (QPushButton* b : {ExportButton, PrintButton, CloseButton, ViewButton}) toolbar->addWidget(b);
    toolbar->addStretch();
    toolbar->addWidget(CheckBox1);
    PageControl1 = Named(new QTabWidget(this), "PageControl1");

    // 客户还款提醒
    QWidget* page1 = RemindPage(PageControl1, "TabSheet1", QStringLiteral("客户还款提醒"));
    RadioButton1 = Named(new QRadioButton(QStringLiteral("显示当天还款客户"), page1), "RadioButton1");
    RadioButton2 = Named(new QRadioButton(QStringLiteral("显示超期还款客户"), page1), "RadioButton2");
    RadioButton3 = Named(new QRadioButton(QStringLiteral("显示所有还款客户"), page1), "RadioButton3");
    RadioButton4 = Named(new QRadioButton(QStringLiteral("显示近"), page1), "RadioButton4");
    // Checked before any signal is connected, and the handlers listen to clicked, which setChecked
    // never raises; the first query comes from the explicit call at the end of the constructor.
    RadioButton1->setChecked(true);
    AdvEdit1 = NewRemindNumberBox(page1, "AdvEdit1");
    AdvEdit1->setEnabled(false);
    Button1 = NewButton(page1, QStringLiteral("查询"), "Button1");
    Button2 = NewButton(page1, QStringLiteral("群发短信"), "Button2");
    DBGridEh1 = NewReportGrid(page1, "DBGridEh1", &CDS_Khhk,
                              {{"id", "单据号", G::Count, -1, false, 120}, {"Date_Time", "日期", G::None, -1, false, 120},
                               {"C_Name", "客户名称", G::None, -1, false, 150}, {"C_Tel", "联系电话"}, {"C_Linkman", "联系人"},
                               {"C_Address", "联系地址", G::None, -1, true}, {"Personnel_Name", "经办人"}, {"qk", "欠款金额", G::Sum, 2},
                               {"HK_Date_Time", "还款日期"}, {"bz", "备注", G::None, -1, false, 150}});
    auto* layout1 = new QVBoxLayout(page1);
    layout1->addLayout(RemindFilterRow({RadioButton1, RadioButton2, RadioButton3, RadioButton4, AdvEdit1,
                                        new QLabel(QStringLiteral("天还款的客户"), page1), Button1, Button2}));
    layout1->addWidget(DBGridEh1, 1);

    // 客户销售提醒
    QWidget* page2 = RemindPage(PageControl1, "TabSheet2", QStringLiteral("客户销售提醒"));
    CheckBox2 = Named(new QCheckBox(QStringLiteral("显示超过"), page2), "CheckBox2");
    CheckBox3 = Named(new QCheckBox(QStringLiteral("显示消费总额少于"), page2), "CheckBox3");
    AdvEdit2 = NewRemindNumberBox(page2, "AdvEdit2");
    AdvEdit3 = NewRemindNumberBox(page2, "AdvEdit3", true);
    AdvEdit2->setEnabled(false);
    AdvEdit3->setEnabled(false);
    Button3 = NewButton(page2, QStringLiteral("查询"), "Button3");
    Button4 = NewButton(page2, QStringLiteral("群发短信"), "Button4");
    DBGridEh4 = NewReportGrid(page2, "DBGridEh4", &CDS_Khxs,
                              {{"C_ID", "客户编号", G::Count}, {"C_Name", "客户名称", G::None, -1, false, 150},
                               {"rq", "最后消费时间", G::None, -1, false, 120}, {"zje", "消费总额", G::None, 2}, {"C_Linkman", "联系人"},
                               {"C_Tel", "联系电话"}, {"C_Address", "联系地址", G::None, -1, false, 150}, {"C_BZ", "备注", G::None, -1, false, 150}});
    auto* layout2 = new QVBoxLayout(page2);
    layout2->addLayout(RemindFilterRow({CheckBox2, AdvEdit2, new QLabel(QStringLiteral(" 天未销售的客户"), page2), CheckBox3, AdvEdit3,
                                        new QLabel(QStringLiteral(" 元的客户"), page2), Button3, Button4}));
    layout2->addWidget(DBGridEh4, 1);

    // 库存报警提醒
    QWidget* page3 = RemindPage(PageControl1, "TabSheet3", QStringLiteral("库存报警提醒"));
    AdvEdit4 = Named(new QLineEdit(page3), "AdvEdit4");
    AdvEdit4->setMinimumWidth(160);
    AdvComboBox1 = Named(new QComboBox(page3), "AdvComboBox1");
    // The position in this list is what QueryStockLimits hands to StockAlertSql, so 0, 1 and 2
    // must keep their meaning: all alarms, upper limit, lower limit.
    AdvComboBox1->addItems({QStringLiteral("所有报警"), QStringLiteral("上限报警"), QStringLiteral("下限报警")});
    Button5 = NewButton(page3, QStringLiteral("查询"), "Button5");
    DBGridEh2 = NewReportGrid(page3, "DBGridEh2", &CDS_Kcbj,
                              {{"p_id", "商品编码", G::Count}, {"p_name", "商品名称", G::None, -1, false, 160}, {"P_Unit", "单位", G::None, -1, false, 50},
                               {"P_Type", "规格"}, {"sl", "库存数量", G::None, 4}, {"P_StockUp", "库存上限"}, {"P_StockDown", "库存下限"},
                               {"lx", "报警类型"}});
    auto* layout3 = new QVBoxLayout(page3);
    layout3->addLayout(RemindFilterRow({new QLabel(QStringLiteral("商品编码或名称："), page3), AdvEdit4,
                                        new QLabel(QStringLiteral("报警类型："), page3), AdvComboBox1, Button5}));
    layout3->addWidget(DBGridEh2, 1);

    // 商品过期提醒
    QWidget* page4 = RemindPage(PageControl1, "TabSheet4", QStringLiteral("商品过期提醒"));
    AdvComboBox2 = NewStockWareCombo(page4, "AdvComboBox2");
    RadioButton5 = Named(new QRadioButton(QStringLiteral("还有"), page4), "RadioButton5");
    RadioButton6 = Named(new QRadioButton(QStringLiteral("所有已到期的商品"), page4), "RadioButton6");
    RadioButton5->setChecked(true);
    AdvEdit5 = NewRemindNumberBox(page4, "AdvEdit5");
    auto* expiryDaysLabel = Named(new QLabel(QStringLiteral("天到期的商品"), page4), "Label_Yxq");
    Button6 = NewButton(page4, QStringLiteral("查询"), "Button6");
    DBGridEh3 = NewReportGrid(page4, "DBGridEh3", &CDS_Yxq,
                              {{"id", "单据号", G::Count, -1, false, 120}, {"Date_Time", "日期", G::None, -1, false, 120}, {"W_Name", "仓库名称"},
                               {"P_ID", "商品编号"}, {"P_name", "商品名称", G::None, -1, false, 160}, {"Unit_SL", "数量", G::Sum, 4},
                               {"Useful_Life", "有效期至"}});
    auto* layout4 = new QVBoxLayout(page4);
    layout4->addLayout(RemindFilterRow({new QLabel(QStringLiteral("仓库名称："), page4), AdvComboBox2, RadioButton5, AdvEdit5,
                                        expiryDaysLabel, RadioButton6, Button6}));
    layout4->addWidget(DBGridEh3, 1);

    // 会员生日提醒
    QWidget* page5 = RemindPage(PageControl1, "TabSheet5", QStringLiteral("会员生日提醒"));
    RadioButton7 = Named(new QRadioButton(QStringLiteral("显示当天过生日的会员"), page5), "RadioButton7");
    RadioButton8 = Named(new QRadioButton(QStringLiteral("显示近"), page5), "RadioButton8");
    RadioButton7->setChecked(true);
    AdvEdit6 = NewRemindNumberBox(page5, "AdvEdit6");
    AdvEdit6->setEnabled(false);
    Button7 = NewButton(page5, QStringLiteral("查询"), "Button7");
    Button8 = NewButton(page5, QStringLiteral("群发短信"), "Button8");
    DBGridEh5 = NewReportGrid(page5, "DBGridEh5", &CDS_Hysr,
                              {{"M_ID", "会员卡号", G::Count}, {"M_name", "会员姓名"}, {"Remind_bz", "会员生日"}, {"M_Tel", "联系电话", G::None, -1, false, 110},
                               {"M_Address", "联系地址", G::None, -1, false, 160}, {"M_Bz", "备注", G::None, -1, false, 150}});
    auto* layout5 = new QVBoxLayout(page5);
    layout5->addLayout(RemindFilterRow({RadioButton7, RadioButton8, AdvEdit6, new QLabel(QStringLiteral("天过生日的会员"), page5), Button7, Button8}));
    layout5->addWidget(DBGridEh5, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(toolbar);
    layout->addWidget(PageControl1, 1);
    layout->addWidget(Named(new QLabel(QStringLiteral("  F2-导出 F3-打印 F4-查看单据 Esc-退出"), this), "StatusLine"));
    resize(1000, 620);

    // Tool bar and keys.
    // On the birthday tab export and print do nothing.
    connect(ExportButton, &QPushButton::clicked, this, [this] {
        if (ActiveGrid() != DBGridEh5) ExportList(ActiveGrid());
    });
    connect(PrintButton, &QPushButton::clicked, this, [this] {
        if (ActiveGrid() != DBGridEh5) PrintList(ActiveGrid(), ActiveTitle());
    });
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(ViewButton, &QPushButton::clicked, this, &TF_Remind::ViewDocument);
    // Only the repayment tab, index 0, can open a document. The signal is connected after the tabs
    // were added, so the button starts in its enabled state, which fits the first tab.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int page) { ViewButton->setEnabled(page == 0); });
    // clicked comes from a click and not from setChecked, so setting the box from the setup file
    // at the end of the constructor does not write it straight back.
    connect(CheckBox1, &QCheckBox::clicked, this,
            [](bool on) { TIniFile(SysSetupFile()).WriteBool(kRemindSection, QStringLiteral("CheckBox1"), on); });
    auto* keys = new TKeyMap(this);
    keys->on(Qt::Key_F2, ExportButton).on(Qt::Key_F3, PrintButton).on(Qt::Key_F4, ViewButton);

    // 客户还款提醒
    for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3, RadioButton4})
        connect(r, &QRadioButton::clicked, this, [this] {
            AdvEdit1->setEnabled(RadioButton4->isChecked());
            QueryRepayments();
        });
    connect(Button1, &QPushButton::clicked, this, &TF_Remind::QueryRepayments);
    keys->onEnter(AdvEdit1, [this] { QueryRepayments(); });
    connect(Button2, &QPushButton::clicked, this, [this] { SendMessages(DBGridEh1, CDS_Khhk, "C_Tel"); });
    // 客户销售提醒
    connect(CheckBox2, &QCheckBox::toggled, AdvEdit2, &QWidget::setEnabled);
    connect(CheckBox3, &QCheckBox::toggled, AdvEdit3, &QWidget::setEnabled);
    connect(Button3, &QPushButton::clicked, this, &TF_Remind::QueryCustomerSales);
    keys->onEnter(AdvEdit2, [this] { QueryCustomerSales(); }).onEnter(AdvEdit3, [this] { QueryCustomerSales(); });
    connect(Button4, &QPushButton::clicked, this, [this] { SendMessages(DBGridEh4, CDS_Khxs, "C_Tel"); });
    // 库存报警提醒
    connect(Button5, &QPushButton::clicked, this, &TF_Remind::QueryStockLimits);
    keys->onEnter(AdvEdit4, [this] { QueryStockLimits(); });
    connect(AdvComboBox1, &QComboBox::activated, this, &TF_Remind::QueryStockLimits);
    // 商品过期提醒
    connect(Button6, &QPushButton::clicked, this, &TF_Remind::QueryExpiry);
    keys->onEnter(AdvEdit5, [this] { QueryExpiry(); });
    connect(AdvComboBox2, &QComboBox::activated, this, &TF_Remind::QueryExpiry);
    connect(RadioButton5, &QRadioButton::clicked, this, [this, expiryDaysLabel] {
        AdvEdit5->setEnabled(true);
        expiryDaysLabel->setEnabled(true);
        AdvEdit5->setFocus();
        QueryExpiry();
    });
    connect(RadioButton6, &QRadioButton::clicked, this, [this, expiryDaysLabel] {
        AdvEdit5->setEnabled(false);
        expiryDaysLabel->setEnabled(false);
        QueryExpiry();
    });
    // Saved at each keystroke by the user, and an emptied box is stored as 0 because toInt gives 0
    // for it. Typing 30 therefore writes 3 first and then 30.
    connect(AdvEdit5, &QLineEdit::textEdited, this,
            [this] { TIniFile(SysSetupFile()).WriteInteger(kRemindSection, QStringLiteral("AdvEdit5"), AdvEdit5->text().toInt()); });
    // 会员生日提醒
    connect(RadioButton7, &QRadioButton::clicked, this, [this] {
        AdvEdit6->setEnabled(false);
        QueryBirthdays();
    });
    // Unlike the choice of today, this one runs no query yet: the user first types the number of
    // days, then presses Enter or the query button.
    connect(RadioButton8, &QRadioButton::clicked, this, [this] {
        AdvEdit6->setEnabled(true);
        AdvEdit6->setFocus();
    });
    connect(Button7, &QPushButton::clicked, this, &TF_Remind::QueryBirthdays);
    keys->onEnter(AdvEdit6, [this] { QueryBirthdays(); });
    connect(Button8, &QPushButton::clicked, this, [this] { SendMessages(DBGridEh5, CDS_Hysr, "M_Tel"); });

    // Pop-up menus and double-clicks.
    auto exportGrid = [](TDBGridEh* grid) { return [grid] { ExportList(grid); }; };
    auto printGrid = [](TDBGridEh* grid, QString title) { return [grid, title] { PrintList(grid, title); }; };
    auto view = [this] { ViewDocument(); };
    StockGridMenu(DBGridEh1, {{QStringLiteral("导    出"), exportGrid(DBGridEh1)},
                              {QStringLiteral("打    印"), printGrid(DBGridEh1, QStringLiteral("客户还款提醒"))},
                              {QStringLiteral("查看单据"), view}});
    StockGridMenu(DBGridEh4, {{QStringLiteral("导    出"), exportGrid(DBGridEh4)},
                              {QStringLiteral("打    印"), printGrid(DBGridEh4, QStringLiteral("客户销售提醒"))},
                              {QStringLiteral("查看单据"), view}});
    StockGridMenu(DBGridEh2, {{QStringLiteral("导    出"), exportGrid(DBGridEh2)},
                              {QStringLiteral("打    印"), printGrid(DBGridEh2, QStringLiteral("库存报警提醒"))}});
    StockGridMenu(DBGridEh3, {{QStringLiteral("导    出"), exportGrid(DBGridEh3)},
                              {QStringLiteral("打    印"), printGrid(DBGridEh3, QStringLiteral("商品过期提醒"))},
                              {QStringLiteral("查看单据"), view}});
    for (TDBGridEh* grid : {DBGridEh1, DBGridEh4, DBGridEh3}) connect(grid, &QAbstractItemView::doubleClicked, this, view);

    // Opening.
    SetDBGrid(this);
    PageControl1->setCurrentIndex(0);
    // These two lists and the expiry list are filled before the window appears. Each uses the
    // opening state of its controls, here the repayments due today and all stock alarms.
    QueryRepayments();
    QueryStockLimits();
    const TIniFile ini(SysSetupFile());
    CheckBox1->setChecked(ini.ReadBool(kRemindSection, QStringLiteral("CheckBox1"), true));
    // Must precede QueryExpiry, which takes its days from this box; in the other order the list
    // would be read for an empty box, that is for 0 days.
    AdvEdit5->setText(QString::number(ini.ReadInteger(kRemindSection, QStringLiteral("AdvEdit5"), 0)));
    QueryExpiry();
    RestoreGridLayouts(this);
}

TF_Remind::~TF_Remind()
{
    // The constructor overwrites F_Remind, so a second window may have taken the pointer over; the
    // comparison keeps this destructor from clearing the newer window's entry.
    if (F_Remind == this) F_Remind = nullptr;
}

// Qt sends a show event each time the window is shown, also when it comes back from being
// minimised. birthdaysShown_ limits the automatic birthday query to the first one; later refreshes
// come from the tab's own controls.
void TF_Remind::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (birthdaysShown_) return;
    birthdaysShown_ = true;
    QueryBirthdays();
}

// Accept, reject, Esc and the title bar's close button all end in done, so saving the grid layouts
// here covers each of them. RestoreGridLayouts in the constructor is the counterpart.
void TF_Remind::done(int result)
{
    SaveGridLayouts(this);
    QDialog::done(result);
}

// The array follows the tab order, not the numbers in the grid names: tab 1 gives DBGridEh4 and
// tab 2 gives DBGridEh2. The clamp turns the -1 of a tab widget without a current page into 0, so
// the index stays inside the array.
TDBGridEh* TF_Remind::ActiveGrid() const
{
    TDBGridEh* grids[] = {DBGridEh1, DBGridEh4, DBGridEh2, DBGridEh3, DBGridEh5};
    return grids[std::clamp(PageControl1->currentIndex(), 0, 4)];
}

QString TF_Remind::ActiveTitle() const { return PageControl1->tabText(PageControl1->currentIndex()); }

void TF_Remind::QueryRepayments()
{
    TRepaymentChoice choice = TRepaymentChoice::Today;
    if (RadioButton2->isChecked()) choice = TRepaymentChoice::Overdue;
    if (RadioButton3->isChecked()) choice = TRepaymentChoice::All;
    if (RadioButton4->isChecked()) choice = TRepaymentChoice::Within;
    // Read only for Within, because RemindDays writes a 0 into an empty box and would otherwise
    // change a box that is not in use.
    const int days = choice == TRepaymentChoice::Within ? RemindDays(AdvEdit1) : 0;
    TCursorGuard hourglass;
    Select_SQL(RepaymentSql(choice, SelectDateToday(), days), CDS_Khhk);
}

// The two conditions are independent, and an unticked one is passed as -1, which CustomerSalesSql
// leaves out. With 30 in the first box and the second unticked the call gets idle 30 and below -1;
// with both unticked every active customer is listed.
void TF_Remind::QueryCustomerSales()
{
    const int idle = CheckBox2->isChecked() ? RemindDays(AdvEdit2) : -1;
    double below = -1;
    if (CheckBox3->isChecked()) {
        if (AdvEdit3->text().trimmed().isEmpty()) AdvEdit3->setText(QStringLiteral("0"));
        below = AdvEdit3->text().toDouble();
    }
    TCursorGuard hourglass;
    Select_SQL(CustomerSalesSql(SelectDateToday(), idle, below), CDS_Khxs);
}

void TF_Remind::QueryStockLimits()
{
    TCursorGuard hourglass;
    Select_SQL(StockAlertSql(AdvEdit4->text(), AdvComboBox1->currentIndex()), CDS_Kcbj);
}

void TF_Remind::QueryExpiry()
{
    const bool expiredOnly = RadioButton6->isChecked();
    const int days = expiredOnly ? 0 : RemindDays(AdvEdit5);
    // Entry 0 of the warehouse box, or no entry at all, gives a null name instead of the shown
    // text; from entry 1 on the text itself is the filter.
    const QString warehouse = AdvComboBox2->currentIndex() > 0 ? AdvComboBox2->currentText() : QString();
    TCursorGuard hourglass;
    Select_SQL(ExpirySql(warehouse, SelectDateToday(), days, expiredOnly), CDS_Yxq);
}

// The choice of today is the same query with a window of 0 days. BirthdayWindow yields two parts,
// solar and lunar, and both go into one statement, so a single list holds the matches.
void TF_Remind::QueryBirthdays()
{
    const int days = RadioButton8->isChecked() ? RemindDays(AdvEdit6) : 0;
    const TBirthdayWindow window = BirthdayWindow(SelectDateToday(), days);
    TCursorGuard hourglass;
    Select_SQL(BirthdayWindowQuery(window.solar, window.lunar), CDS_Hysr);
}

// Takes the numbers from the data set, not from selected grid rows, so every loaded row counts. An
// empty data set ends the call without opening the message window; rows without any telephone
// number open it with an empty list.
void TF_Remind::SendMessages(TDBGridEh* grid, TClientDataSet& data, const char* telField)
{
    Q_UNUSED(grid);
    if (data.IsEmpty()) return;
    QStringList numbers;
    {
        TCursorGuard hourglass;
        // The loop moves the current record of the data set the grid shows, so the record number
        // is remembered and put back, leaving the user on the same row.
        const int current = data.RecNo();
        for (data.First(); !data.Eof(); data.Next()) {
            const QString tel = data.FieldByName(QString::fromLatin1(telField)).AsString();
            // Blank numbers are skipped, but a number is passed on as stored, with its spaces, and
            // two customers sharing one telephone give two entries.
            if (!tel.trimmed().isEmpty()) numbers << tel;
        }
        data.SetRecNo(current);
    }
    ShowSmsWithNumbers(this, numbers);
}

// The tool bar, F4, the menus and double clicks all arrive here, so the checks stand here rather
// than at the callers. The tab test comes first because the record read below belongs to the
// repayment list, whichever grid was clicked.
void TF_Remind::ViewDocument()
{
    if (PageControl1->currentIndex() != 0 || CDS_Khhk.IsEmpty()) return;
    // RepaymentSql also lists rows with Dj_zt 4; for those the call ends here, and only rows with
    // 1 reach Print_Xsck_Cx.
    if (CDS_Khhk.FieldByName(QStringLiteral("Dj_zt")).AsInteger() != 1) return;
    Print_Xsck_Cx(CDS_Khhk.FieldByName(QStringLiteral("id")).AsString(), true);
}

void ShowReminders(QWidget* parent)
{
    TF_Remind window(parent);
    ShowModal(window);
}

void InstallReminderScreen()
{
    // The lambda reads Form1 when the opener is called, not when it is installed, so the main
    // window need not exist yet at this point.
    SetReminderScreenOpener([] { ShowReminders(Form1); });
}
