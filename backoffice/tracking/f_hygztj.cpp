/*
 * Turns one of three follow-up conditions on members into a single statement and shows its rows in
 * one grid. The constructor builds a panel with a page of input per condition. A query then runs
 * from ConditionSql, which reads only the box of the chosen page, through QueryTab, which loads
 * CDS, to the grid bound to it. The text-message button also works from the rows in CDS, so a
 * condition changed since the last query has no effect on the numbers handed over.
 */
#include "backoffice/tracking/f_hygztj.h"

#include "backoffice/tracking/condition_panel.h"
#include "backoffice/tracking/tracking_services.h"
#include "backoffice/tracking/tracking_sql.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/set_db_grid.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/number_boxes.h"

#include <QMenu>
#include <QTabBar>
#include <QTabWidget>

TF_hygztj* F_hygztj = nullptr;

namespace {

const TQueryFrameOptions kMemberTrackingFrame{.formName = "F_hygztj",
                                              .caption = "会员跟踪统计",
                                              .tabs = {"会员跟踪统计"},
                                              .textBox = nullptr,
                                              .functionKeys = false,
                                              .viewButton = false,
                                              .dateRange = false,
                                              .status = "  F2-导出 F3-打印 Esc-退出"};

} // namespace

TF_hygztj::TF_hygztj() : TQueryScreen(F_hygztj, this, kMemberTrackingFrame)
{
    // The order of these captions, of the AddPage calls and of the cases in ConditionSql must
    // agree: the second caption goes with the second page, AdvEdit2 and case 1. A condition put in
    // the middle shifts all three places.
    Conditions = new TConditionPanel(this, "AdvComboBox1", {"会员消费跟踪", "会员到期跟踪", "储值卡余额跟踪"});
    AdvEdit1 = NewNumberBox(nullptr, "AdvEdit1", 0, QStringLiteral("0"));
    AdvEdit2 = NewNumberBox(nullptr, "AdvEdit2", 0, QStringLiteral("0"));
    AdvEdit3 = NewNumberBox(nullptr, "AdvEdit3", 2, QStringLiteral("0.00"));
    for (QLineEdit* box : {AdvEdit1, AdvEdit2, AdvEdit3}) box->setMaximumWidth(90);
    Conditions->AddPage({ConditionText(nullptr, "超过"), AdvEdit1, ConditionText(nullptr, "天没来消费的会员")});
    Conditions->AddPage({ConditionText(nullptr, "还有"), AdvEdit2, ConditionText(nullptr, "天到期的会员")});
    Conditions->AddPage({ConditionText(nullptr, "卡内余额少于"), AdvEdit3, ConditionText(nullptr, "元的会员")});
    SmsButton = NewButton(this, QStringLiteral("群发短信"), "SmsButton");
    AddFilter(QStringLiteral("查询条件："), Conditions);
    AddFilter(QString(), SmsButton);
    connect(SmsButton, &QPushButton::clicked, this, &TF_hygztj::SendSms);
    for (QLineEdit* box : {AdvEdit1, AdvEdit2, AdvEdit3}) Keys().onEnter(box, [this] { Query(); });

    // There is a single tab, so its bar is hidden; the grid still sits on Page(0).
    RzPageControl1->tabBar()->hide();
    CDS.setObjectName(QStringLiteral("CDS"));
    DBGridEh1 = NewGrid(Page(0), "DBGridEh1", &CDS,
                        {{"M_ID", "会员编号"}, {"M_Name", "会员姓名"}, {"End_Rq", "最后消费日期", false, false, 130},
                         {"M_Type", "会员类型"}, {"M_Integral", "会员积分"}, {"M_Money", "卡内金额", true},
                         {"M_Consume", "累计消费", true}, {"M_State", "会员状态", false, false, 60}, {"Add_RQ", "加入日期"},
                         {"M_Sex", "性别", false, false, 50}, {"M_Birthday", "会员生日"}, {"End_Data", "到期日期"},
                         {"M_Tel", "联系电话"}, {"M_Credentials", "证件号码"}, {"M_Address", "联系地址", false, false, 200},
                         {"M_Bz", "备注"}});
    // The column is found by its field name, so moving columns in the list above does not put the
    // check box on another one. The grid must already have its columns here.
    DBGridEh1->Columns(DBGridEh1->ColumnOfField(QStringLiteral("M_State"))).SetCheckBox();
    QMenu* menu = GridMenu(DBGridEh1);
    AddExportAndPrint(menu, this);
    SetDBGrid(this);
}

TF_hygztj::~TF_hygztj() = default;

TDBGridEh* TF_hygztj::MainGrid(int) const { return DBGridEh1; }

// The tests ask whether a number was read, not whether it differs from zero: a typed 0 gives an
// optional holding 0, which counts as true, and the statement is built for 0 days.
QString TF_hygztj::ConditionSql()
{
    const QDate today = TrackingToday();
    switch (Conditions->Current()) {
    case 0:
        if (const std::optional<int> days = ReadTrackedDays(AdvEdit1)) return MembersNotBuyingSql(today, *days);
        return {};
    case 1:
        if (const std::optional<int> days = ReadTrackedDays(AdvEdit2)) return MembersExpiringSql(today, *days);
        return {};
    // Takes the third page and any other index. An amount needs no date, so today plays no part
    // here.
    default:
        if (const std::optional<engine::Money> amount = ReadTrackedAmount(AdvEdit3)) return MembersLowValueSql(*amount);
        return {};
    }
}

void TF_hygztj::QueryTab(int)
{
    const QString sql = ConditionSql();
    // An empty statement means the box gave no number; CDS is then left alone and the grid keeps
    // the rows of the query before.
    if (!sql.isEmpty()) Load(sql, CDS);
}

void TF_hygztj::SendSms()
{
    // Before the first query CDS is not open, so Active() is asked before IsEmpty(). With no rows
    // nothing is handed over and the button does nothing.
    if (!CDS.Active() || CDS.IsEmpty()) return;
    HandNumbersToSms(this, ShownNumbers(CDS, "M_Tel"));
}
