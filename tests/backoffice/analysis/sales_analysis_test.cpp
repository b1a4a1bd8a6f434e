// The customer ranking and the staff analysis with commission, driven as a manager drives them
// against the real server: the rankings' merge of sales and returns, till sales left out of the
// customer ranking, a customer type counting its sub-types, the bars in net-amount order; the staff
// summary and lines; the commission of every mode from tiers saved through the commission dialog and
// sales posted through the server, and the commission lines of an employee paid by product.
#include "backoffice/tracking/tracking_fixture.h"

#include "backoffice/analysis/f_s_khxfnl.h"
#include "backoffice/analysis/f_s_ygxsfx.h"
#include "backoffice/core/chart_colours.h"
#include "backoffice/masterdata/organisation/f_set_personnel.h"
#include "backoffice/masterdata/organisation/f_ygtc.h"
#include "backoffice/masterdata/partners/partner_quick_picker.h"
#include "backoffice/masterdata/products/class_chooser_panel.h"
#include "backoffice/reports/report_chart.h"
#include "support/sale_packets.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

using backoffice_testing::Retype;
using backoffice_testing::TrackedFooter;
using backoffice_testing::TrackedRows;

// The screen opened anew, as a manager opens it after changing master data.
template <class TSession>
void ReopenScreen(TSession& session)
{
    session.form.reset();
    session.form = session.MakeForm();
    session.form->resize(1280, 800);
    session.form->show();
    QApplication::setActiveWindow(session.form.get());
}

void ClickAnalysisRow(TDBGridEh* grid, int row)
{
    QApplication::processEvents();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualRect(grid->Model()->index(row, 0)).center());
}

// --- customer ranking ----------------------------------------------------------------------------

class CustomerRanking : public backoffice_testing::TrackingSession<TF_s_khxfnl> {
public:
    void SetUp() override
    {
        Set_Ys();
        TrackingSession::SetUp();
        // 大客户 is a sub-type of 批发客户; 好孩子 and 贝贝 stay under the root type.
        sql("insert into Customer_Type (id, Father_Num, Child_Num, NoteName) values (3, '00000001', '00000003', '批发客户'), "
            "(4, '00000003', '00000004', '大客户')");
        sql("insert into CustomerBasic (C_ID, C_Name, C_NameShort, C_Type, C_Stop) values ('K03', '母婴连锁', 'mysl', '00000004', 0), "
            "('K04', '退货客户', 'thkh', '00000003', 0)");
        // 好孩子 buys 10 and returns 3; 贝贝's sale and return cancel out; 退货客户 only returns; 母婴连锁
        // buys a case of six. A till sale to 好孩子 and a sale before the range never count.
        stock("('CK1', 4, 'P1', '主仓库', 'K01', '好孩子母婴', 10, 10, '罐', 20, 1, 12, '2026-12-02 10:00'), "
              "('TH1', 5, 'P1', '主仓库', 'K01', '好孩子母婴', -3, -3, '罐', 20, 1, 12, '2026-12-03 10:00'), "
              "('CK2', 4, 'P2', '主仓库', 'K02', '贝贝小屋', 2, 2, '包', 50, 1, 30, '2026-12-04 10:00'), "
              "('TH2', 5, 'P2', '主仓库', 'K02', '贝贝小屋', -2, -2, '包', 50, 1, 30, '2026-12-05 10:00'), "
              "('TH3', 5, 'P2', '主仓库', 'K04', '退货客户', -1, -1, '包', 30, 1, 20, '2026-12-06 10:00'), "
              "('CK3', 4, 'P1', '主仓库', 'K03', '母婴连锁', 1, 6, '箱', 50, 1, 40, '2026-12-07 10:00'), "
              "('LS1', 4, 'P1', '主仓库', 'K01', '好孩子母婴', 100, 100, '罐', 1, 1, 1, '2026-12-08 10:00'), "
              "('CK9', 4, 'P1', '主仓库', 'K01', '好孩子母婴', 1, 1, '罐', 20, 1, 12, '2026-11-30 10:00')");
        reopen(); // the type tree as the new types leave it
        form->DateTimePicker1->setDate(QDate(2026, 12, 1));
        form->DateTimePicker2->setDate(QDate(2026, 12, 16));
    }
    void reopen() { ReopenScreen(*this); }
    void queryTab(int tab)
    {
        form->RzPageControl1->setCurrentIndex(tab);
        form->QueryButton->click();
    }
    QStringList customers() { return TrackedRows(form->ClientDataSet3, {"khmc", "xssl", "xsje", "thsl", "thje", "zsl", "zje", "khid", "cb", "lr"}); }
    void chooseType(const QString& caption)
    {
        form->TypeButton->click();
        QTreeWidgetItem* node = FindNodeByCaption(form->TypePanel->RzTreeView1, caption);
        ASSERT_NE(node, nullptr) << caption.toStdString();
        form->TypePanel->RzTreeView1->setCurrentItem(node);
        form->TypePanel->BitBtn1->click();
    }
};

TEST_F(CustomerRanking, RanksCustomersByNetAmountWithReturnsOnlyCustomersLastAndNoTillSales)
{
    queryTab(0);
    EXPECT_EQ(customers(), (QStringList{QStringLiteral("好孩子母婴|10|200|3|60|7|140|K01|84|56"),
                                        QStringLiteral("母婴连锁|6|50|0|0|6|50|K03|40|10"),
                                        QStringLiteral("贝贝小屋|2|100|2|100|0|0|K02|0|0"),
                                        QStringLiteral("退货客户|0|0|1|30|-1|-30|K04|-20|-10")}));
    EXPECT_DOUBLE_EQ(TrackedFooter(form->ByCustomer.grid, "zje"), 160);

    // The bars keep the net-amount order also for quantities; colours by position.
    form->RadioButton2->click();
    form->ByCustomer.byQuantity->click();
    const TChartPoints& bars = form->ByCustomer.chart->Points();
    ASSERT_EQ(bars.size(), 4u);
    EXPECT_EQ(bars[0].label, QStringLiteral("好孩子母婴"));
    EXPECT_EQ(bars[3].label, QStringLiteral("退货客户"));
    EXPECT_EQ(bars[1].value, 6);
    EXPECT_EQ(bars[3].value, -1);
    EXPECT_EQ(bars[2].colour, ys[2]);
    EXPECT_EQ(form->ByType.pages->currentIndex(), 1) << "the chart choice holds on both rankings";
    shot(QStringLiteral("customer_ranking_chart"));
    form->RadioButton1->click();

    // A customer taken in the quick picker: till sales do not count for it either.
    Retype(form->PartnerBox, QStringLiteral("好孩子"));
    QTest::keyClick(form->PartnerBox, Qt::Key_Return);
    EXPECT_EQ(form->PartnerBox->text(), QStringLiteral("好孩子母婴"));
    EXPECT_EQ(customers(), QStringList{QStringLiteral("好孩子母婴|10|200|3|60|7|140|K01|84|56")});
}

// Over more than half a year the ranking reads the ledger end to end: the same rules, more sales.
TEST_F(CustomerRanking, ALongPeriodRanksByTheSameRules)
{
    form->DateTimePicker1->setDate(QDate(2026, 6, 1));
    queryTab(0);
    EXPECT_EQ(customers(), (QStringList{QStringLiteral("好孩子母婴|11|220|3|60|8|160|K01|96|64"),
                                        QStringLiteral("母婴连锁|6|50|0|0|6|50|K03|40|10"),
                                        QStringLiteral("贝贝小屋|2|100|2|100|0|0|K02|0|0"),
                                        QStringLiteral("退货客户|0|0|1|30|-1|-30|K04|-20|-10")}));
    queryTab(1);
    EXPECT_EQ(TrackedRows(form->ClientDataSet1, {"khlx", "zje"}),
              (QStringList{QStringLiteral("所有客户|160"), QStringLiteral("大客户|50"), QStringLiteral("批发客户|-30")}));
}

TEST_F(CustomerRanking, RanksTypesAndATypeCountsItsSubTypes)
{
    queryTab(1);
    EXPECT_EQ(TrackedRows(form->ClientDataSet1, {"khlx", "xssl", "xsje", "thsl", "thje", "zsl", "zje", "khid"}),
              (QStringList{QStringLiteral("所有客户|12|300|5|160|7|140|"), QStringLiteral("大客户|6|50|0|0|6|50|"),
                           QStringLiteral("批发客户|0|0|1|30|-1|-30|")}));

    chooseType(QStringLiteral("批发客户"));
    EXPECT_EQ(form->TypeBox->text(), QStringLiteral("批发客户"));
    EXPECT_EQ(TrackedRows(form->ClientDataSet1, {"khlx", "zje"}), (QStringList{QStringLiteral("大客户|50"), QStringLiteral("批发客户|-30")}));
    queryTab(0);
    EXPECT_EQ(TrackedRows(form->ClientDataSet3, {"khid", "zje"}), (QStringList{QStringLiteral("K03|50"), QStringLiteral("K04|-30")}));

    chooseType(QStringLiteral("所有客户"));
    EXPECT_EQ(form->ClientDataSet3.RecordCount(), 4) << "the root removes the type filter";
}

TEST_F(CustomerRanking, TheDetailTabListsTheLinesNewestFirstAndHidesTheDisplayChoice)
{
    form->RzPageControl1->setCurrentIndex(2);
    EXPECT_FALSE(form->RadioButton1->isVisible());
    form->QueryButton->click();
    EXPECT_EQ(TrackedRows(form->CDS_Mx, {"id"}).join(','), QStringLiteral("CK3,TH3,TH2,CK2,TH1,CK1"));
    EXPECT_EQ(TrackedRows(form->CDS_Mx, {"id", "zje", "lr"}).first(), QStringLiteral("CK3|50|10"));
    EXPECT_FALSE(form->ByCustomer.grid->DataSet()->Active() && !form->ClientDataSet3.IsEmpty()) << "only the active tab is queried";

    QString title;
    ui.onDialog(QStringLiteral("PrintDBGridEh1"), [&](QDialog* d) {
        title = static_cast<QPrintPreviewDialog*>(d)->printer()->docName();
        d->reject();
    });
    form->PrintButton->click();
    ASSERT_TRUE(ui.done());
    EXPECT_EQ(title, QStringLiteral("客户消费明细"));
    form->RzPageControl1->setCurrentIndex(0);
    EXPECT_TRUE(form->RadioButton1->isVisible());
}

// --- staff sales and commission ------------------------------------------------------------------

class StaffSales : public backoffice_testing::TrackingSession<TF_s_ygxsfx> {
public:
    void SetUp() override
    {
        Set_Ys();
        TrackingSession::SetUp();
        // 王五 has stopped working here; 赵六 is paid by product.
        sql("insert into PersonnelBasic (Personnel_id, Personnel_Name, Personnel_Stop) values ('02', '李四', 0), ('03', '王五', 1), "
            "('04', '赵六', 0)");
        reopen(); // the employee list as the new employees leave it
        form->DateTimePicker1->setDate(QDate(2026, 12, 1));
        form->DateTimePicker2->setDate(QDate(2026, 12, 16));
    }
    void reopen() { ReopenScreen(*this); }
    void line(const std::string& values)
    {
        sql("insert into StockChange (id, Zt, P_ID, W_Name, Personnel_Name, Sl, Unit_SL, T_P_Unit, Dj, dzl, Cb, Date_Time) values " + values);
    }
    void queryTab(int tab)
    {
        form->RzPageControl1->setCurrentIndex(tab);
        form->QueryButton->click();
    }
    QStringList commissions() { return TrackedRows(form->ClientDataSet1, {"ygmc", "xsje", "xslr", "tcms", "tcje", "bz", "tczt"}); }
};

TEST_F(StaffSales, SumsEachHandlersSalesWithTillSalesAndListsTheLines)
{
    EXPECT_EQ(form->DateTimePicker1->date(), QDate(2026, 12, 1));
    TF_s_ygxsfx fresh;
    EXPECT_EQ(fresh.DateTimePicker1->date(), QDate::currentDate()) << "both dates start at today";
    EXPECT_EQ(fresh.DateTimePicker2->date(), QDate::currentDate());

    line("('CK1', 4, 'P1', '主仓库', '张三', 10, 10, '罐', 20, 1, 12, '2026-12-10 10:00'), "
         "('TH1', 5, 'P1', '主仓库', '张三', -3, -3, '罐', 20, 1, 12, '2026-12-11 10:00'), "
         "('LS1', 4, 'P2', '主仓库', '李四', 2, 2, '包', 10, 1, 4.5, '2026-12-12 10:00'), "
         "('CK2', 4, 'P2', '主仓库', '', 1, 1, '包', 10, 1, 4.5, '2026-12-13 10:00'), "
         "('RK1', 2, 'P2', '主仓库', '张三', 50, 50, '包', 4, 1, 4, '2026-12-13 10:00')");
    queryTab(0);
    EXPECT_EQ(TrackedRows(form->ClientDataSet4, {"ygmc", "xssl", "xsje", "thsl", "thje", "zsl", "zje", "cb", "lr"}),
              (QStringList{QStringLiteral("张三|10|200|3|60|7|140|84|56"), QStringLiteral("李四|2|20|0|0|2|20|9|11"),
                           QStringLiteral("无经办人|1|10|0|0|1|10|4.5|5.5")}));
    form->EmployeeCombo->setCurrentIndex(form->EmployeeCombo->findText(QStringLiteral("张三")));
    EXPECT_EQ(TrackedRows(form->ClientDataSet4, {"ygmc"}), QStringList{QStringLiteral("张三")});
    EXPECT_EQ(form->EmployeeCombo->findText(QStringLiteral("王五")), -1) << "the list offers active employees only";

    queryTab(1);
    EXPECT_EQ(TrackedRows(form->CDS_Mx, {"id", "Personnel_Name", "zje", "lr"}),
              (QStringList{QStringLiteral("TH1|张三|-60|-24"), QStringLiteral("CK1|张三|200|80")}));
    form->RzPageControl1->setCurrentIndex(2);
    EXPECT_FALSE(form->ClassBox->isEnabled()) << "the class filter does not apply to commission";
    form->RzPageControl1->setCurrentIndex(0);
    EXPECT_TRUE(form->ClassBox->isEnabled());
}

TEST_F(StaffSales, CommissionOfEveryModeFromSavedTiersAndPostedSales)
{
    // Commission set up as the manager sets it, through the commission dialog: 张三 by percentage
    // tiers that do not touch, 赵六 by product.
    {
        TF_Set_Personnel staff;
        staff.Query();
        auto setUp = [&](const char* id, auto&& inDialog) {
            ASSERT_TRUE(staff.CDS_Ygxx.Locate(QStringLiteral("Personnel_id"), QString::fromLatin1(id)));
            ui.onDialog("F_ygtc", [&](QDialog* dlg) {
                inDialog(static_cast<TF_ygtc*>(dlg));
                static_cast<TF_ygtc*>(dlg)->Button1->click();
            });
            staff.Button7->click();
            ASSERT_TRUE(ui.done());
        };
        auto tier = [](TF_ygtc* d, const char* from, const char* to, const char* amount) {
            (d->Mode() == 2 ? d->Button3 : d->Button6)->click();
            Retype(d->AdvEdit2, QString::fromLatin1(from));
            Retype(d->AdvEdit3, QString::fromLatin1(to));
            Retype(d->AdvEdit4, QString::fromLatin1(amount));
            QTest::keyClick(d->AdvEdit4, Qt::Key_Return);
        };
        setUp("01", [&](TF_ygtc* d) {
            d->RadioButton[2]->click();
            tier(d, "0", "999.99", "1");
            tier(d, "1000", "5000", "2");
        });
        setUp("04", [](TF_ygtc* d) { d->RadioButton[1]->click(); });
    }
    ASSERT_EQ(scalar("select count(*) from Personnel_Tc where Personnel_Name = '张三' and Tc_zt = 0"), "2");
    // 李四 gets a fixed amount, but sells nothing: no sales earn no commission, though his tier starts
    // at 0; a percentage tier of his that the dialog would never keep is ignored. 王五, stopped, by profit.
    sql("update PersonnelBasic set Personnel_Tc = 4 where Personnel_id = '02'");
    sql("insert into Personnel_Tc (Personnel_id, Personnel_Name, Tc_SX, Tc_XX, Tc_zt, Tc_JE, Tc_bz) values "
        "('02', '李四', -10, 100, 0, 50, '比例'), ('02', '李四', 0, 100, 1, 30, '保底')");
    sql("update PersonnelBasic set Personnel_Tc = 3, Personnel_Tc_Je = 10 where Personnel_id = '03'");

    // Sales posted through the server: 张三 sells for 999.99 and then returns nothing; 赵六 sells a
    // product of each commission kind: per piece, per cent of the amount (at a discount), per cent
    // of the profit.
    sql("update PartBasic set tc = 1, Tc_Money = 2 where P_ID = 'P1'");
    sql("update PartBasic set tc = 2, Tc_Money = 5 where P_ID = 'P2'");
    sql("insert into PartBasic (P_ID, P_Name, P_Unit, tc, Tc_Money) values ('P3', '奶瓶', '个', 3, 10)");
    sql("insert into Stock (P_ID, W_Name, Part_SL, Part_CB) values ('P3', '主仓库', 10, 30)");
    ASSERT_TRUE(testing_support::loginOperator(server->port(), "admin"));
    auto post = [&](const char* handler, const std::vector<testing_support::SaleLineSpec>& lines) {
        testing_support::SaleHeaderSpec h;
        h.handler = handler;
        for (const auto& l : lines) h.due += l.dj * l.sl * l.dzl;
        h.paid = h.due;
        const testing_support::SaveAnswer a = testing_support::postSaleDocument(server->port(), lines, h);
        ASSERT_EQ(a.result, 0) << a.message;
    };
    post("张三", {{"P1", 999.99, 1, 1}});
    post("赵六", {{"P1", 210, 2, 1}, {"P2", 9.9, 10, 0.9}, {"P3", 50, 1, 1}});
    ASSERT_EQ(scalar("select group_concat(tcje, ' ') from (select tcje from StockChange where Personnel_Name = '赵六' order by Auto_ID)"),
              "4.0 4.455 2.0");

    queryTab(2);
    EXPECT_EQ(commissions(), (QStringList{QStringLiteral("张三|999.99|%1|按销售额分等级百分比提成|9.9999|0.00至999.99元提成1.00%|2")
                                              .arg(form->ClientDataSet1.Lookup(QStringLiteral("ygmc"), QStringLiteral("张三"),
                                                                               QStringLiteral("xslr")).toString()),
                                          QStringLiteral("李四|0|0|按销售额分等级固定金额提成|0||4"),
                                          QStringLiteral("王五|0|0|按销售利润百分比提成|0|按销售利润的10%提成|3"),
                                          QStringLiteral("赵六|559.1|%1|按商品销售提成|10.455||1")
                                              .arg(form->ClientDataSet1.Lookup(QStringLiteral("ygmc"), QStringLiteral("赵六"),
                                                                               QStringLiteral("xslr")).toString())}));
    EXPECT_NEAR(TrackedFooter(form->DBGridEh1, "tcje"), 20.4549, 1e-9) << "the footer holds no commission without sales";
    shot(QStringLiteral("staff_commission"));

    // The commission lines of the employee paid by product, at the discounted amounts.
    ClickAnalysisRow(form->DBGridEh1, 3);
    EXPECT_EQ(form->EmployeeLabel->text(), QStringLiteral("员工名称：赵六"));
    EXPECT_EQ(TrackedRows(form->CDS_Tcmx, {"P_ID", "sl", "zje", "tcje"}),
              (QStringList{QStringLiteral("P1|2|420|4"), QStringLiteral("P2|10|89.1|4.455"), QStringLiteral("P3|1|50|2")}));
    ClickAnalysisRow(form->DBGridEh1, 0);
    EXPECT_EQ(form->EmployeeLabel->text(), QStringLiteral("员工名称："));
    EXPECT_FALSE(form->CDS_Tcmx.Active());

    // One employee chosen: the table holds that employee alone.
    form->EmployeeCombo->setCurrentIndex(form->EmployeeCombo->findText(QStringLiteral("李四")));
    EXPECT_EQ(TrackedRows(form->ClientDataSet1, {"ygmc", "tcje"}), QStringList{QStringLiteral("李四|0")});
}

TEST_F(StaffSales, ATotalInTheGapBetweenTwoTiersIsInNone)
{
    sql("update PersonnelBasic set Personnel_Tc = 2 where Personnel_id = '01'");
    sql("insert into Personnel_Tc (Personnel_id, Personnel_Name, Tc_SX, Tc_XX, Tc_zt, Tc_JE, Tc_bz) values "
        "('01', '张三', 0, 999.99, 0, 1, '一级'), ('01', '张三', 1000, 5000, 0, 2, '二级')");
    sql("insert into PJ_CK (id, Dj_zt, Date_Time, Personnel_Name, YS_je, YH_je, XS_CB) values "
        "('CK1', 1, '2026-12-02 10:00', '张三', 1000, 0.005, 600)");
    queryTab(2);
    EXPECT_EQ(TrackedRows(form->ClientDataSet1, {"ygmc", "tcje", "bz"}).first(), QStringLiteral("张三|0|销售金额不在提成等级中"));
}

} // namespace
