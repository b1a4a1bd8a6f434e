// The member account screens against a real server: the top-up history by branch, the points history
// as one union of hand adjustments and till sales, the counted-service purchase and refund dialogs, the
// points dialogs' refusals and the card change.
#include "backoffice/masterdata/masterdata_fixture.h"

#include "backoffice/members/f_hygl_hyjc_dialogs.h"
#include "backoffice/members/f_integral.h"
#include "backoffice/members/f_m_change.h"
#include "backoffice/members/member_queries.h"
#include "common/data/client_data_set.h"
#include "common/net/server_gateway.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

using namespace backoffice_testing;

namespace {

class MemberAccountScreens : public MasterDataSession {
protected:
    void SetUp() override
    {
        MasterDataSession::SetUp();
        sql("insert into Member_Type (M_T_Name, Dzl, M_T_Jf) values ('普通', 1, 1);"
            "insert into Member (M_ID, M_Name, M_NameShort, M_Type, M_Money, M_Integral, M_Tel) values "
            "('1001', '周小丫', 'zxy', '普通', 100, 50, '13900000001'), ('1002', '王芳', 'wf', '普通', 0, 0, '13900000002');"
            "insert into M_Money (M_ID, M_DataTime, M_M_Money, M_Yh_Money, Settlement, Chain_ID) values "
            "('1001', '2026-12-10 09:00:00', 100, 10, '现金', '01'), ('1002', '2026-12-11 23:59:59', 50, 0, '现金', '02');"
            "insert into M_Integral (M_id, Date_Time, Integral, U_Name, Integral_bz) values ('1001', '2026-12-10 10:00:00', 5, 'admin', '活动');"
            "insert into PJ_CK (id, Dj_zt, Date_Time, C_id, jf, xf_jf, U_Name) values "
            "('LS1', 1, '2026-12-11 10:00:00', '1001', 12, 0, 'admin'), ('LS2', 1, '2026-12-12 10:00:00', '1001', 0, 30, 'admin'),"
            "('LS3', 1, '2026-12-12 11:00:00', '1002', 0, 0, 'admin');"
            "insert into PartBasic (P_ID, P_Name, P_Unit, P_RetailPrice, Kc_SP) values ('S1', '游泳', '次', 30, 1), ('S2', '抚触', '次', 40, 1)");
        ASSERT_TRUE(CallServer([](TServerMethods1Client& s, QString& m) { return s.czydl(Client_Database, m, U_Name, sGUID, 61); }));
    }
    // The values of one column, numbers written shortest ("5", "-30").
    std::string rows(const QString& query, const char* field, bool number = false)
    {
        TClientDataSet cds;
        if (!Select_SQL(query, cds)) return "failed";
        QStringList out;
        for (cds.First(); !cds.Eof(); cds.Next()) {
            const TField f = cds.FieldByName(QString::fromLatin1(field));
            out << (number ? QString::number(f.AsFloat()) : f.AsString());
        }
        return out.join(QLatin1Char(',')).toStdString();
    }
};

TEST_F(MemberAccountScreens, TheHeadOfficeSeesEveryBranchsTopUpsAndABranchOnlyItsOwn)
{
    const QDate from(2026, 12, 1), to(2026, 12, 11);
    EXPECT_EQ(rows(TopUpHistorySql(from, to, QString(), QStringLiteral("01")), "M_ID"), "1001,1002");
    EXPECT_EQ(rows(TopUpHistorySql(from, to, QString(), QStringLiteral("02")), "M_ID"), "1002");
    // The last day counts whole; the search matches the number, the name and its initials.
    EXPECT_EQ(rows(TopUpHistorySql(from, to, QStringLiteral("wf"), QStringLiteral("01")), "zje", true), "50");
    EXPECT_EQ(rows(TopUpHistorySql(from, to, QStringLiteral("O'Neil"), QStringLiteral("01")), "M_ID"), "");
}

TEST_F(MemberAccountScreens, ThePointsHistoryIsTheAdjustmentsThenPointsEarnedThenPointsPaidNegated)
{
    const QString sql = PointsHistorySql(QDate(2026, 12, 1), QDate(2026, 12, 31), QString());
    EXPECT_EQ(rows(sql, "Integral", true), "5,12,-30");
    EXPECT_EQ(rows(sql, "Integral_bz"), "活动,销售积分,积分消费扣除");
    // The history search does not match telephone numbers.
    EXPECT_EQ(rows(PointsHistorySql(QDate(2026, 12, 1), QDate(2026, 12, 31), QStringLiteral("13900000001")), "M_ID"), "");
}

TEST_F(MemberAccountScreens, APurchaseTypedIntoTheGridSendsEveryLineAndThePaymentFromTheCard)
{
    TF_Hygl_HyjcAdd dialog;
    dialog.SetMember(QStringLiteral("1001"), QStringLiteral("周小丫"), QStringLiteral("普通"), engine::Money::fromUnits(100));
    dialog.show();
    ASSERT_EQ(dialog.CDS_Mx.RecordCount(), 2);
    dialog.CDS_Mx.First();
    dialog.CDS_Mx.Edit();
    dialog.CDS_Mx.FieldByName(QStringLiteral("Cs")).SetAsInteger(2);
    dialog.CDS_Mx.Post();
    EXPECT_EQ(dialog.Edit_ys->text(), QStringLiteral("60.00"));
    EXPECT_EQ(dialog.Edit_ss->text(), QStringLiteral("60.00"));
    dialog.AdvComboBox_Fkfs->setCurrentText(QStringLiteral("现金"));
    dialog.CheckBox_Czk->setChecked(true);
    TScriptedUiHandler ui;
    dialog.Save();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(value("select printf('%.2f', M_Money) from Member where M_ID = '1001'"), "40.00");
    EXPECT_EQ(value("select group_concat(P_ID || ':' || SyCs) from M_JckjfMx"), "S1:2");
}

TEST_F(MemberAccountScreens, ARefundRefusesMoreUsesThanRemainInTheGridAndRefundsOntoTheCard)
{
    sql("insert into M_Jckjf (id, Date_Time, M_ID, Ysje, Ssje) values ('JC1', '2026-12-01', '1001', 90, 90);"
        "insert into M_JckjfMx (Jckjf_ID, P_ID, M_ID, KyCs, SyCs) values ('JC1', 'S1', '1001', 3, 3)");
    TF_Hygl_HyjcDec dialog;
    dialog.SetMember(QStringLiteral("1001"), QStringLiteral("周小丫"), QStringLiteral("普通"), engine::Money::fromUnits(100));
    dialog.show();
    ASSERT_EQ(dialog.CDS_Mx.RecordCount(), 1);
    dialog.CDS_Mx.Edit();
    dialog.CDS_Mx.FieldByName(QStringLiteral("Tcs")).SetAsInteger(4);
    EXPECT_THROW(dialog.CDS_Mx.Post(), EDatabaseError);
    dialog.CDS_Mx.Cancel();
    dialog.CDS_Mx.Edit();
    dialog.CDS_Mx.FieldByName(QStringLiteral("Tcs")).SetAsInteger(1);
    dialog.CDS_Mx.Post();
    EXPECT_EQ(dialog.Edit_ys->text(), QStringLiteral("30.00"));
    dialog.AdvComboBox_Fkfs->setCurrentText(QStringLiteral("现金"));
    dialog.CheckBox_Czk->setChecked(true);
    TScriptedUiHandler ui;
    dialog.Save();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(value("select SyCs from M_JckjfMx where Jckjf_ID = 'JC1'"), "2");
    EXPECT_EQ(value("select printf('%.2f', M_Money) from Member where M_ID = '1001'"), "130.00");
}

TEST_F(MemberAccountScreens, ThePointsDialogsRefuseANegativeNumberAndADebitAboveThePoints)
{
    TF_Integral_Dec debit;
    debit.SetMember(QStringLiteral("1001"), QStringLiteral("周小丫"), 0, 50);
    {
        TScriptedUiHandler ui;
        ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("会员积分小于要减少的积分，请重新输入！"));
        debit.Edit1->setText(QStringLiteral("51"));
        debit.Save();
        EXPECT_TRUE(ui.done());
    }
    TF_Integral_Add credit;
    credit.SetMember(QStringLiteral("1001"), QStringLiteral("周小丫"), 0, 50);
    {
        TScriptedUiHandler ui;
        ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("积分不能为负数，请重新输入！"));
        credit.Edit1->setText(QStringLiteral("-5"));
        credit.Save();
        EXPECT_TRUE(ui.done());
    }
    debit.Edit1->setText(QStringLiteral("50"));
    EXPECT_EQ(debit.Edit2->text(), QStringLiteral("0"));
    debit.Save();
    EXPECT_EQ(debit.result(), QDialog::Accepted);
    EXPECT_EQ(value("select M_Integral from Member where M_ID = '1001'"), "0");
}

TEST_F(MemberAccountScreens, ACardChangeSendsTheTrimmedNumberAndAnEmptyNumberIsRefused)
{
    TF_M_Change dialog;
    dialog.SetMember(QStringLiteral("1001"), QStringLiteral("周小丫"), engine::Money::fromUnits(100), 50);
    {
        TScriptedUiHandler ui;
        ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("更换的新卡号不能为空！"));
        dialog.Edit1->setText(QStringLiteral("  "));
        dialog.Save();
        EXPECT_TRUE(ui.done());
    }
    dialog.Edit1->setText(QStringLiteral(" 3001 "));
    dialog.Save();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.NewId(), QStringLiteral("3001"));
    EXPECT_EQ(value("select M_Name from Member where M_ID = '3001'"), "周小丫");
    EXPECT_EQ(value("select count(*) from Member where M_ID = '1001'"), "0");
}

} // namespace
