// The till's data exchange with the server as a cashier works it: Ctrl+3 downloads the server's data
// into the local file, sales are made offline on the sales screen, Ctrl+2 (or the exit question)
// uploads them, each exactly once whatever fails on the way, and Ctrl+1 switches between online and
// offline selling while no sale is on the screen.
#include "pos/sale_screen_fixture.h"
#include "support/case_names.h"
#include "support/dead_port.h"

#include "common/grid/db_grid_eh.h"
#include "common/ui/controls.h"
#include "engine/calendar/lunar_date.h"
#include "engine/posting/document_bookkeeping.h"
#include "pos/checkout/f_jz.h"
#include "pos/checkout/till_sale_save.h"
#include "pos/local/data_download.h"
#include "pos/local/f_data_update.h"
#include "pos/local/f_update_server.h"
#include "pos/local/sale_upload.h"
#include "pos/reprint/f_bdxp.h"
#include "pos/returns/f_pos_th.h"
#include "pos/sale/form1.h"
#include "pos/shift/f_xsjl.h"
#include "pos/start/f_net_zt.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>

using engine::Money;
using pos_testing::SaleScreenSession;

namespace {

const char* const kShots = "/tmp/till5-shots";

class DataSync : public SaleScreenSession {
public:
    // What the failure cases of the upload reach.
    TLocalDatabase& localFile() { return dm->Local; }
    testing_support::TestServer& testServer() { return server; }
    void onServer(const std::string& sql) { serverSql(sql); }
    void serverMovedPort() { writeSettings(2); }
    // Statements the till's own connection refuses (triggers), on a connection of the test's.
    void onLocalFileRaw(const std::string& sql)
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open_v2(TLocalDatabase::FilePath().toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        std::string key = "pragma key = '" + TLocalDatabase::Password().toStdString() + "'";
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(raw, (key + ";" + sql).c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(raw);
    }

protected:
    void SetUp() override
    {
        SaleScreenSession::SetUp();
        writeSettings(2);
        addProduct({"P001", "婴儿湿巾", "6901234567892", "", "包", "", 12.8, 0, 0});
        addProduct({"P002", "纸尿裤L码", "6901234567908", "6901234567915", "片", "包", 2.5, 120, 50});
        addStock("P001", "主仓库", 100);
        addStock("P002", "主仓库", 1000);
        serverSql("insert into Member_Type (M_T_Name, Dzl, M_T_Jf, sx, xx) values ('普通会员', 1, 10, 0, 100000);"
                  "insert into Member (M_ID, M_Name, M_Type, M_Integral, M_Money, M_Consume, zdsj, M_Tel) "
                  "values ('M1', '李娜', '普通会员', 5000, 200, 900, 0, '');"
                  "update Member_JF set jf_zt = 1, jfxf = 100;");
        addOperator("05", "吴倩", "246810", "111111111");
        serverSql("insert into LoginRecord (U_Name, AppID) values ('admin', '" + sGUID.toStdString() + "')");
        U_Name = QStringLiteral("admin");
        Uses_ID = QStringLiteral("01");
        Chain_ID = QStringLiteral("01");
        u_yhje = Money::fromUnits(50);
        xfjf = 100;
        TIniFile(ProgramFile(QStringLiteral("SysSetup.ini"))).WriteString("POS", "Till_ID", QStringLiteral("T9"));
    }

    server::store::AccountSet::Lease serverDb() { return server.app().accounts().find("shop")->connect(); }

    // Ctrl+3 on the sales screen with the choices as given; returns the memo.
    QString DownloadByKeys(const std::function<void(TF_Update_Server*)>& choose = {}, const QString& answer = QStringLiteral("更新完成！"))
    {
        TScriptedUiHandler ui;
        QString memo;
        ui.onDialog("F_Update_Server", [&](QDialog* d) {
            auto* w = static_cast<TF_Update_Server*>(d);
            if (choose) choose(w);
            ui.expectMessage(QStringLiteral("系统信息"), answer).withIcon(QMessageBox::Information);
            QTest::keyClick(w, Qt::Key_F5);
            memo = w->Memo1->toPlainText();
            QDir().mkpath(QString::fromLatin1(kShots));
            w->grab().save(QString::fromLatin1(kShots) + QStringLiteral("/update_server_run.png"));
            EXPECT_TRUE(w->isVisible()); // the dialog stays open after a run
            QTest::keyClick(w, Qt::Key_F4);
        });
        QTest::keyClick(form->AdvEdit1, Qt::Key_3, Qt::ControlModifier);
        EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(QLatin1Char('\n')).toStdString();
        return memo;
    }

    void ChooseMember()
    {
        form->hyid = QStringLiteral("M1");
        form->hymc = QStringLiteral("李娜");
        form->hylx = QStringLiteral("普通会员");
        form->knje = Money::fromUnits(200);
        form->hyjf = 5000;
    }
    // One sale checked out with F5 (cash, and the member's stored value when there is a member).
    void Sell(const QStringList& codes, bool member)
    {
        for (const QString& code : codes) Scan(code);
        if (member) ChooseMember();
        TScriptedUiHandler ui;
        ui.onDialog("F_jz", [member](QDialog* d) {
            auto* w = static_cast<TF_jz*>(d);
            if (member) {
                w->AdvEdit_czk->setFocus();
                w->AdvEdit_czk->selectAll();
                TypeText(w->AdvEdit_czk, QStringLiteral("5"));
            }
            QTest::keyClick(w->AdvEdit_xj, Qt::Key_F5);
        });
        QTest::keyClick(form->AdvEdit1, Qt::Key_Equal);
        ASSERT_TRUE(ui.done());
        ASSERT_TRUE(form->CDS_Ls.IsEmpty());
    }
    // A member sale of a pack of wipes and a bag of 50 nappies (the auxiliary unit), and a plain one.
    void SellMixed(int sales)
    {
        for (int i = 0; i < sales; ++i) Sell({QStringLiteral("6901234567892"), QStringLiteral("6901234567915")}, i % 2 == 0);
    }
    // As after an offline start: no server connection, no account set, no login record on the server.
    void StartedOffline()
    {
        testing_support::EndClientSession();
        Client_Database.clear();
        serverSql("delete from LoginRecord");
    }
    void GoOffline()
    {
        Download();
        SetNetMode(kNetOffline);
    }
    void Download()
    {
        QPlainTextEdit memo;
        ASSERT_EQ(Update_Client(TUpdate_Client{}, &memo, nullptr), TDownloadResult::Done) << memo.toPlainText().toStdString();
    }

public:
    // Ctrl+2 and F5 in the upload window; returns the memo.
    QString UploadByKeys(const std::function<void()>& duringRun = {})
    {
        TScriptedUiHandler ui;
        QString memo;
        ui.onDialog("F_Data_Update", [&](QDialog* d) {
            auto* w = static_cast<TF_Data_Update*>(d);
            QMetaObject::Connection hook;
            if (duringRun) hook = QObject::connect(w->Memo1, &QPlainTextEdit::textChanged, duringRun);
            QTest::keyClick(w, Qt::Key_F5);
            QObject::disconnect(hook);
            memo = w->Memo1->toPlainText();
            QTest::keyClick(w, Qt::Key_Escape);
        });
        QTest::keyClick(form->AdvEdit1, Qt::Key_2, Qt::ControlModifier);
        EXPECT_TRUE(ui.done());
        return memo;
    }

    std::string local(const std::string& sql) { return dm->Local.Db().scalar(sql); }

protected:
    // Every uploaded sale against its local rows: the ledger row, its movements (with the stock left
    // after each, unless a refused sale stands between), and every local sale posted once on the server.
    void ExpectUploadedAsPostedOffline(bool withStockLeft = true)
    {
        auto db = serverDb();
        const std::string ledger = "Date_Time || '|' || C_id || '|' || W_Name || '|' || YS_je || '|' || SS_je || '|' || FK_xj || '|' || FK_Czk "
                                   "|| '|' || jf || '|' || XF_Jf || '|' || XS_CB || '|' || U_Name || '|' || Personnel_Name || '|' || sm";
        const std::string moves = "select group_concat(P_ID || ':' || Dj || ':' || Sl || ':' || Unit_SL || ':' || T_P_Unit || ':' || Cb || ':' "
                                  "|| " + std::string(withStockLeft ? "KC_sl" : "''") + " || ':' || Date_Time || ':' || DW_ID || ':' || bz || ':' || U_Name, ',') from "
                                  "(select * from StockChange where id = '";
        server::store::Statement uploaded(dm->Local.Db().handle(), "select id, Server_ID from PJ_CK where POSXS_ZT = 1 order by id");
        int count = 0;
        while (uploaded.step()) {
            ++count;
            const std::string id = uploaded.text(0), number = uploaded.text(1);
            ASSERT_FALSE(number.empty()) << id;
            EXPECT_EQ(db->scalar("select " + ledger + " from PJ_CK where id = '" + number + "'"),
                      local("select " + ledger + " from PJ_CK where id = '" + id + "'"))
                << id;
            EXPECT_EQ(db->scalar(moves + number + "' order by Auto_ID)"), local(moves + id + "' order by Auto_ID)")) << id;
        }
        EXPECT_EQ(db->scalar("select count(*) from PJ_CK where id like 'LS%'"), std::to_string(count));
    }
    void ExpectSameStockAndMembers()
    {
        auto db = serverDb();
        const std::string stock = "select group_concat(P_ID || ':' || W_Name || ':' || Part_SL || ':' || Part_CB, ',') from "
                                  "(select * from Stock order by P_ID, W_Name)";
        const std::string members = "select group_concat(M_ID || ':' || M_Integral || ':' || M_Money || ':' || M_Consume || ':' || End_Rq, ',') "
                                    "from (select * from Member order by M_ID)";
        EXPECT_EQ(db->scalar(stock), local(stock));
        EXPECT_EQ(db->scalar(members), local(members));
    }
};

// --- the download -----------------------------------------------------------------------------------------

TEST_F(DataSync, CtrlThreeCopiesTheServersTablesWithTheirIndexesIntoTheLocalFile)
{
    // A name with a quote, a product whose numbers are null and one with a picture.
    serverSql("insert into PartBasic (P_ID, P_Name, P_Unit) values ('P003', '宝宝''s 奶瓶', '个');"
              "update PartBasic set P_RetailPrice = null, P_MinimumPrice = null where P_ID = 'P003';"
              "update PartBasic set P_Image = x'89504e470d0a1a0a00ff' where P_ID = 'P001';");
    QString message;
    ASSERT_TRUE(dm->Local.Conn_ClientADO(message));
    // The local file of an older till: a product table without most columns and with one of its own.
    dm->Local.Execute(QStringLiteral("create table PartBasic (P_ID varchar(50), P_Name varchar(50), Own_Note varchar(20) default '本店')"));
    dm->Local.Execute(QStringLiteral("insert into PartBasic (P_ID, P_Name) values ('OLD', '旧商品')"));

    const QString memo = DownloadByKeys();
    for (const char* table : {"PartBasic", "Part_Class", "Part_Money", "cxfa", "cxfamx", "Stock", "Member", "Member_dzl", "Member_JF",
                              "Users", "WareBasic", "Member_Type", "PersonnelBasic", "Sys_Setup", "U_Ware", "chain"})
        EXPECT_TRUE(memo.contains(QStringLiteral("更新表完成，表：") + QString::fromLatin1(table))) << table;
    EXPECT_TRUE(memo.contains(QStringLiteral("升级本地数据库结构完成！")));
    EXPECT_EQ(local("select group_concat(P_ID || ':' || P_Name || ':' || Own_Note, ',') from (select * from PartBasic order by P_ID)"),
              "P001:婴儿湿巾:本店,P002:纸尿裤L码:本店,P003:宝宝's 奶瓶:本店");
    EXPECT_EQ(local("select typeof(P_RetailPrice) || ':' || P_RetailPrice || ':' || P_MinimumPrice from PartBasic where P_ID = 'P003'"),
              "real:0.0:0.0");
    EXPECT_EQ(local("select hex(P_Image) from PartBasic where P_ID = 'P001'"), "89504E470D0A1A0A00FF");
    EXPECT_EQ(local("select count(*) from Users where U_Name = 'ADMIN'"), "1"); // text compares without regard to case
    // Every index the server has on the copied tables is on the local copy too, as the server declares it.
    auto db = serverDb();
    server::store::Statement indexes(db->handle(), "select name, sql from sqlite_master where type = 'index' and sql is not null and tbl_name "
                                                   "in ('PartBasic', 'Part_Money', 'Member_dzl', 'Stock', 'Member')");
    int seen = 0;
    while (indexes.step()) {
        ++seen;
        EXPECT_EQ(local("select sql from sqlite_master where name = '" + indexes.text(0) + "'"), indexes.text(1)) << indexes.text(0);
    }
    EXPECT_GE(seen, 4);
    // The keys too, which the server's tables hold without an index statement: a member is found by
    // its number through an index, not by reading 200,000 rows.
    EXPECT_EQ(local("select count(*) from sqlite_master where type = 'index' and name in ('PartBasic_key', 'Member_key', 'Users_key')"), "3");
    server::store::Statement plan(dm->Local.Db().handle(), "explain query plan select * from Member where M_ID = 'M1'");
    std::string steps;
    while (plan.step()) steps += plan.text(3);
    EXPECT_NE(steps.find("Member_key"), std::string::npos) << steps;
    EXPECT_EQ(local("select count(*) from Stock"), "2");
    EXPECT_EQ(local("select count(*) from chain"), serverScalar("select count(*) from chain"));

    // Later runs change nothing (the second one completes the schema steps of tables the first brought).
    DownloadByKeys();
    const std::string before = local("select group_concat(name || sql, ';') from sqlite_master");
    DownloadByKeys();
    EXPECT_EQ(local("select group_concat(name || sql, ';') from sqlite_master"), before);
    QDir().mkpath(QString::fromLatin1(kShots));
}

TEST_F(DataSync, WithEveryBoxClearedOnlyTheAlwaysCopiedTablesCome)
{
    const QString memo = DownloadByKeys([](TF_Update_Server* w) {
        for (QCheckBox* box : {w->CheckBox1, w->CheckBox2, w->CheckBox3, w->CheckBox4, w->CheckBox5, w->CheckBox6}) box->setChecked(false);
    });
    QStringList copied;
    for (const QString& line : memo.split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("更新表完成，表："))) copied << line.mid(8);
    EXPECT_EQ(copied, QStringList({"PersonnelBasic", "Sys_Setup", "U_Ware", "chain"}));
}

TEST_F(DataSync, ATableThatFailsKeepsItsRowsAndTheRunGoesOn)
{
    QString message;
    ASSERT_TRUE(dm->Local.Conn_ClientADO(message));
    // A local column the server's rows cannot fill: every insert of the table fails.
    dm->Local.Execute(QStringLiteral("create table Stock (P_ID varchar(50), W_Name varchar(50), Part_SL float, Must_Have varchar(5) not null)"));
    dm->Local.Execute(QStringLiteral("insert into Stock values ('P001', '主仓库', 7, 'x')"));
    // A run that logged a failure does not end with a plain success.
    const QString memo = DownloadByKeys({}, QStringLiteral("更新数据时出现错误，请查看日志！"));
    EXPECT_TRUE(memo.contains(QStringLiteral("插入数据出错：表Stock;"))) << memo.toStdString();
    EXPECT_FALSE(memo.contains(QStringLiteral("更新表完成，表：Stock")));
    EXPECT_TRUE(memo.contains(QStringLiteral("更新表完成，表：Member")));
    EXPECT_EQ(local("select group_concat(P_ID || ':' || Part_SL || ':' || Must_Have) from Stock"), "P001:7.0:x");
    EXPECT_EQ(local("select count(*) from PartBasic"), "2");
}

TEST_F(DataSync, OfflineTheRunConnectsFromTheSettingsAndLeavesTheTillOffline)
{
    Download();
    SetNetMode(kNetOffline);
    StartedOffline();
    serverSql("update PartBasic set P_Name = '婴儿湿巾(新)' where P_ID = 'P001'");
    DownloadByKeys();
    EXPECT_EQ(local("select P_Name from PartBasic where P_ID = 'P001'"), "婴儿湿巾(新)");
    EXPECT_EQ(Net_zt, kNetOffline);
    EXPECT_EQ(Client_Database, QStringLiteral("shop"));
    EXPECT_FALSE(Con1().Connected());

    TIniFile(ProgramFile(QStringLiteral("SysSetup.ini"))).WriteString("Server", "S_Name", QString());
    const QString memo = DownloadByKeys({}, QStringLiteral("更新数据时出现错误，请查看日志！"));
    EXPECT_EQ(memo, QStringLiteral("更新数据失败：服务器地址或端口不正确！"));
}

TEST_F(DataSync, PendingSalesGoUpBeforeTheDownloadReplacesStockAndMembers)
{
    GoOffline();
    SellMixed(2);
    StartedOffline();
    const QString memo = DownloadByKeys();
    EXPECT_TRUE(memo.contains(QStringLiteral("上传数据成功！"))) << memo.toStdString();
    EXPECT_EQ(local("select count(*) from PJ_CK where POSXS_ZT = 0"), "0");
    EXPECT_EQ(serverScalar("select count(*) from PJ_CK where id like 'LS%'"), "2");
    ExpectSameStockAndMembers(); // the copies came after the sales were on the server
}

// A sale that cannot go up now stays pending in the local file, and the download still brings the
// server's data: before a login (the wizard) nothing is tried; a logged-in run tries, lists what is
// left with its reason and says that something failed.
TEST_F(DataSync, PendingSalesThatCannotGoUpStayForTheNextUploadAndTheDownloadGoesOn)
{
    GoOffline();
    SellMixed(2);
    const std::string kept = local("select group_concat(id) from (select id from PJ_CK order by id)");
    serverSql("update PartBasic set P_Name = '婴儿湿巾(新)' where P_ID = 'P001'");
    // What the offline sales left of the stock and the members, which every download below keeps.
    const std::string left = "select (select group_concat(P_ID || ':' || Part_SL) from (select * from Stock order by P_ID)) || '|' || "
                             "(select group_concat(M_ID || ':' || M_Money || ':' || M_Integral || ':' || M_Consume) from Member)";
    const std::string soldOffline = local(left);

    // The wizard's download comes before a login: the sales wait for the upload.
    U_Name.clear();
    SetNetMode(kNetOnline);
    QPlainTextEdit wizardMemo;
    EXPECT_EQ(Update_Client(TUpdate_Client{}, &wizardMemo, nullptr), TDownloadResult::Done) << wizardMemo.toPlainText().toStdString();
    EXPECT_TRUE(wizardMemo.toPlainText().contains(QStringLiteral("本地数据库中有2笔销售数据还没有上传，保留在本地，登录后请上传（Ctrl+2）。")));
    EXPECT_EQ(local("select P_Name from PartBasic where P_ID = 'P001'"), "婴儿湿巾(新)");
    EXPECT_EQ(local("select group_concat(id) from (select id from PJ_CK where POSXS_ZT = 0 order by id)"), kept);
    EXPECT_TRUE(wizardMemo.toPlainText().contains(QStringLiteral("本地还没有上传的销售已计入下载的库存和会员数据。")));
    EXPECT_EQ(local(left), soldOffline);

    // Logged in: one sale the server refuses for good (its warehouse is gone), the other goes up.
    U_Name = QStringLiteral("admin");
    const std::string refused = local("select id from PJ_CK order by id limit 1");
    dm->Local.Execute(QString::fromStdString("update PJ_CK set W_Name = '外仓' where id = '" + refused + "'"));
    serverSql("update PartBasic set P_Name = '婴儿湿巾(三)' where P_ID = 'P001'");
    const QString memo = DownloadByKeys({}, QStringLiteral("更新数据时出现错误，请查看日志！"));
    const QString reason = QStringLiteral("服务器返回错误！仓库[外仓]不存在，不能保存！");
    EXPECT_EQ(memo.count(QStringLiteral("上传数据成功！")), 1) << memo.toStdString();
    EXPECT_TRUE(memo.contains(QStringLiteral("还有1笔销售数据没有上传成功，保留在本地，下次上传："))) << memo.toStdString();
    EXPECT_TRUE(memo.contains(QString::fromStdString("单据[" + refused + "]") + QStringLiteral(" ")) && memo.contains(reason));
    EXPECT_TRUE(memo.contains(QStringLiteral("更新表完成，表：PartBasic")));
    EXPECT_FALSE(memo.contains(QStringLiteral("本次不下载")));
    EXPECT_EQ(local("select P_Name from PartBasic where P_ID = 'P001'"), "婴儿湿巾(三)");
    EXPECT_EQ(local("select id || ':' || Upload_Note from PJ_CK where POSXS_ZT = 0"), refused + ":" + reason.toStdString());
    EXPECT_EQ(local(left), soldOffline); // one sale from the server's copies, the other taken off them again

    // A server that cannot be reached offline: the run ends at once and the sale is kept.
    SetNetMode(kNetOffline);
    testing_support::DeadPort dead;
    TIniFile(ProgramFile(QStringLiteral("SysSetup.ini"))).WriteString("Server", "S_Port", QString::number(dead.port()));
    EXPECT_EQ(DownloadByKeys({}, QStringLiteral("更新数据时出现错误，请查看日志！")), QStringLiteral("更新数据失败：连接服务器失败！"));
    EXPECT_EQ(local("select count(*) from PJ_CK where POSXS_ZT = 0"), "1");
}

// Ctrl+3 again and again: the download replaces the indexes of the tables it copies on the till's own
// connection without a word of failure, and ends with its plain success.
TEST_F(DataSync, CtrlThreeAgainReplacesTheIndexesWithoutAnError)
{
    for (int run = 0; run < 3; ++run) {
        const QString memo = DownloadByKeys();
        EXPECT_FALSE(memo.contains(QStringLiteral("出错"))) << run << ": " << memo.toStdString();
        EXPECT_FALSE(memo.contains(QStringLiteral("失败"))) << run << ": " << memo.toStdString();
    }
    // The class table's index is the server's now.
    auto db = serverDb();
    server::store::Statement indexes(db->handle(), "select name, sql from sqlite_master where type = 'index' and tbl_name = 'Part_Class' "
                                                   "and sql is not null");
    while (indexes.step()) EXPECT_EQ(local("select sql from sqlite_master where name = '" + indexes.text(0) + "'"), indexes.text(1));
}

// --- the upload -------------------------------------------------------------------------------------------

TEST_F(DataSync, OfflineSalesUploadToTheRowsTheyHadLocallyAndOnlyOnce)
{
    GoOffline();
    SellMixed(3);
    StartedOffline();
    const QString memo = UploadByKeys();
    EXPECT_EQ(memo.count(QStringLiteral("上传数据成功！单据号：LS")), 3) << memo.toStdString();
    EXPECT_TRUE(memo.endsWith(QStringLiteral("上传数据完成！")));
    ExpectUploadedAsPostedOffline();
    ExpectSameStockAndMembers();
    // The marks went down unflushed; the sales made after them are flushed again (synchronous=full).
    EXPECT_EQ(local("pragma synchronous"), "2");
    // The auxiliary unit stays what it was: a bag of 50 on the server's movement too.
    EXPECT_EQ(serverScalar("select T_P_Unit || ':' || Sl || ':' || Unit_SL from StockChange where P_ID = 'P002' limit 1"), "包:1.0:50.0");
    EXPECT_EQ(Net_zt, kNetOffline);
    EXPECT_FALSE(Con1().Connected()); // the run's own connection is gone again

    // Nothing pending: the run says so and sends nothing.
    EXPECT_TRUE(UploadByKeys().endsWith(QStringLiteral("连接服务器成功！\n上传数据完成！")));
    EXPECT_EQ(serverScalar("select count(*) from PJ_CK where id like 'LS%'"), "3");
}

// The marks lost (a power cut before they reached the disk): the next upload sends every sale again,
// the server posts none of them twice and each is marked with the number and note it had the first time.
TEST_F(DataSync, SalesWhoseMarksWereLostGoUpAgainAndArePostedNothingMore)
{
    GoOffline();
    SellMixed(3);
    StartedOffline();
    UploadByKeys();
    const std::string marks = "select group_concat(id || '>' || Server_ID || '>' || coalesce(Upload_Note, ''), ',') from "
                              "(select * from PJ_CK where POSXS_ZT = 1 order by id)";
    const std::string firstMarks = local(marks);
    const std::string books = "select (select count(*) from PJ_CK) || '/' || (select count(*) from StockChange) || '/' || "
                              "(select group_concat(P_ID || ':' || Part_SL, ',') from (select * from Stock order by P_ID, W_Name)) || '/' || "
                              "(select group_concat(M_ID || ':' || M_Integral || ':' || M_Money, ',') from (select * from Member order by M_ID))";
    const std::string firstBooks = serverScalar(books);
    dm->Local.Db().exec("update PJ_CK set POSXS_ZT = 0, Server_ID = '', Upload_Note = ''");

    const QString memo = UploadByKeys();
    EXPECT_EQ(memo.count(QStringLiteral("上传数据成功！单据号：LS")), 3) << memo.toStdString();
    EXPECT_EQ(local(marks), firstMarks);
    EXPECT_EQ(serverScalar(books), firstBooks);
    EXPECT_EQ(local("select count(*) from PJ_CK where POSXS_ZT = 0"), "0");
    EXPECT_EQ(local("pragma synchronous"), "2"); // the run's unflushed marks leave the file flushed again
}

// "上传本条数据" in the shift records (F5), offline only: the chosen sale goes up alone, through the
// same upload as Ctrl+2, and a second time it is not sent again.
TEST_F(DataSync, TheShiftRecordsUploadTheChosenOfflineSaleAlone)
{
    GoOffline();
    SellMixed(2);
    StartedOffline();
    const std::string chosen = local("select id from PJ_CK order by Date_Time, id limit 1");
    TScriptedUiHandler ui;
    ui.onDialog("F_xsjl", [&](QDialog* d) {
        auto* x = static_cast<TF_xsjl*>(d);
        QAction* upload = x->DBGridEh1->findChild<QAction*>(QStringLiteral("N_Upload"));
        ASSERT_NE(upload, nullptr);
        ASSERT_EQ(x->CDS1.RecordCount(), 2);
        ASSERT_TRUE(x->CDS1.Locate(QStringLiteral("id"), QString::fromStdString(chosen)));
        ui.expectMessageContaining(ApplicationTitle(), QStringLiteral("上传数据成功！单据号：") + QString::fromStdString(chosen));
        upload->trigger();
        ui.expectMessageContaining(ApplicationTitle(), QStringLiteral("单据[") + QString::fromStdString(chosen) +
                                                           QStringLiteral("]已经上传，不需要再上传！"));
        upload->trigger();
        d->reject();
    });
    QTest::keyClick(form->AdvEdit1, Qt::Key_F5);
    EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(serverScalar("select count(*) from PJ_CK where id like 'LS%'"), "1");
    EXPECT_EQ(local("select group_concat(id || ':' || POSXS_ZT) from (select * from PJ_CK order by id)"),
              local("select group_concat(id || ':' || (id = '" + chosen + "')) from (select * from PJ_CK order by id)"));
    ExpectUploadedAsPostedOffline();
}

TEST_F(DataSync, OnlineTheShiftRecordsOfferNoUpload)
{
    TScriptedUiHandler ui;
    ui.onDialog("F_xsjl", [](QDialog* d) {
        EXPECT_EQ(static_cast<TF_xsjl*>(d)->DBGridEh1->findChild<QAction*>(QStringLiteral("N_Upload")), nullptr);
        d->reject();
    });
    QTest::keyClick(form->AdvEdit1, Qt::Key_F5);
    EXPECT_TRUE(ui.done());
}

struct TUploadFailure {
    std::string what;
    // Runs the first upload in its failing way; the second upload then runs plainly.
    std::function<void(DataSync&)> firstUpload;
    int refused = 0; // sales the server refuses for good
};

void PrintTo(const TUploadFailure& c, std::ostream* os) { *os << c.what; }

class UploadFailure : public DataSync, public ::testing::WithParamInterface<TUploadFailure> {};

TEST_P(UploadFailure, EndsWithEverySalePostedOnceAndOnlyTheRefusedPending)
{
    GoOffline();
    SellMixed(5);
    GetParam().firstUpload(*this);
    const QString memo = UploadByKeys();
    EXPECT_EQ(local("select count(*) from PJ_CK where POSXS_ZT = 0"), std::to_string(GetParam().refused)) << memo.toStdString();
    ExpectUploadedAsPostedOffline(GetParam().refused == 0);
    if (GetParam().refused == 0) ExpectSameStockAndMembers();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UploadFailure,
    ::testing::Values(
        TUploadFailure{"the local mark fails after each posting",
                       [](DataSync& t) {
                                                      t.onLocalFileRaw("create trigger no_mark before update on PJ_CK begin select raise(abort, 'disk I/O error'); end");
                           const QString memo = t.UploadByKeys();
                           EXPECT_EQ(memo.count(QStringLiteral("本地标记失败")), 5) << memo.toStdString();
                           EXPECT_EQ(t.local("select count(*) from PJ_CK where POSXS_ZT = 0"), "5");
                           t.onLocalFileRaw("drop trigger no_mark");
                       }},
        TUploadFailure{"the till ends between posting and marking",
                       [](DataSync& t) {
                                                      t.UploadByKeys();
                           // What a till that ended before its mark was written finds at its next start.
                           t.localFile().Execute(QStringLiteral("update PJ_CK set POSXS_ZT = 0, Server_ID = null"));
                       }},
        TUploadFailure{"the server stops in the middle of the upload",
                       [](DataSync& t) {
                                                      bool stopped = false;
                           const QString memo = t.UploadByKeys([&] {
                               if (!stopped && t.local("select count(*) from PJ_CK where POSXS_ZT = 1") == "2") {
                                   stopped = true;
                                   t.testServer().stop();
                               }
                           });
                           EXPECT_EQ(memo.count(QStringLiteral("连接服务器失败！")), 3) << memo.toStdString();
                           EXPECT_EQ(t.local("select count(*) from PJ_CK where POSXS_ZT = 0"), "3");
                           ASSERT_TRUE(t.testServer().app().start());
                           t.serverMovedPort(); // the server came back on another port
                       }},
        TUploadFailure{"the server refuses one sale of five",
                       [](DataSync& t) {
                                                      const std::string third = t.local("select id from PJ_CK order by id limit 1 offset 2");
                           t.localFile().Execute(QStringLiteral("update PJ_CK set W_Name = '外仓' where id = '%1'").arg(QString::fromStdString(third)));
                           const QString memo = t.UploadByKeys();
                           EXPECT_TRUE(memo.contains(QString::fromStdString("单据[" + third + "]服务器返回错误！仓库[外仓]不存在，不能保存！")))
                               << memo.toStdString();
                           EXPECT_EQ(memo.count(QStringLiteral("上传数据成功！")), 4);
                       },
                       1},
        TUploadFailure{"the sales of two cashiers of an earlier run",
                       [](DataSync& t) {
                                                      t.localFile().Execute(QStringLiteral("update PJ_CK set U_Name = '吴倩' where id in (select id from PJ_CK order by id limit 2)"));
                           t.localFile().Execute(QStringLiteral("update StockChange set U_Name = '吴倩' where id in (select id from PJ_CK where U_Name = '吴倩')"));
                           // A new run of the till: another client id, whose upload sends its own login record.
                           GetGUID();
                       }}),
    testing_support::PrintedName());

// --- the offline cycle when the server moved on meanwhile -------------------------------------------------

// Another till took the member's card down and sold the wipes while this one sold offline: the sale is
// a fact, it reaches the books with the card and the stock below zero, the upload's line says so, and
// the download that follows works and brings the card as the server now holds it.
TEST_F(DataSync, AnOfflineSaleOnACardSpentElsewhereMeanwhileReachesTheBooksAndTheDownloadWorks)
{
    GoOffline();
    Sell({QStringLiteral("6901234567892")}, true); // 12.80: 5.00 from the card, the rest in cash
    const std::string id = local("select id from PJ_CK");
    serverSql("update Member set M_Money = 2 where M_ID = 'M1'; update Stock set Part_SL = 0 where P_ID = 'P001'; update Sys_Setup set Fkc = 0");
    StartedOffline();
    const QString memo = UploadByKeys();
    const QString found = QStringLiteral("已入账，但会员[M1]储值卡余额不足：余额2.00元，本单储值卡付款5.00元，储值卡余额记为-3.00元；"
                                         "商品[婴儿湿巾]库存不足，销售后库存为-1。");
    EXPECT_TRUE(memo.contains(QStringLiteral("上传数据成功！单据号：") + QString::fromStdString(id) + QStringLiteral("，") + found))
        << memo.toStdString();
    EXPECT_EQ(serverScalar("select count(*) || ':' || POS_ID || ':' || FK_Czk from PJ_CK"), "1:" + id + ":5.0");
    EXPECT_EQ(serverScalar("select M_Money from Member where M_ID = 'M1'"), "-3.0");
    EXPECT_EQ(serverScalar("select Part_SL from Stock where P_ID = 'P001'"), "-1.0");
    EXPECT_EQ(local("select POSXS_ZT || ':' || Upload_Note from PJ_CK"), "1:" + found.toStdString());

    DownloadByKeys(); // "更新完成！"
    EXPECT_EQ(local("select M_Money from Member where M_ID = 'M1'"), "-3.0");
    EXPECT_EQ(local("select Part_SL from Stock where P_ID = 'P001'"), "-1.0");
}

// A sale only a broken till could send (here a product the account set does not have) stays pending,
// and the cashier sees why: in the upload window as it opens, and in the shift records.
TEST_F(DataSync, ASaleTheServerRefusesStaysPendingWithItsReasonInTheUploadWindowAndTheShiftRecords)
{
    GoOffline();
    SellMixed(2);
    const std::string broken = local("select id from PJ_CK order by id limit 1");
    dm->Local.Execute(QString::fromStdString("update StockChange set P_ID = 'PX' where P_ID = 'P001' and id = '" + broken + "'"));
    StartedOffline();
    const QString reason = QStringLiteral("服务器返回错误！商品[PX]不存在，不能保存！");
    EXPECT_TRUE(UploadByKeys().contains(QString::fromStdString("单据[" + broken + "]") + reason));

    TScriptedUiHandler ui;
    ui.onDialog("F_Data_Update", [&](QDialog* d) {
        const QStringList shown = static_cast<TF_Data_Update*>(d)->Memo1->toPlainText().split(QLatin1Char('\n'));
        ASSERT_EQ(shown.size(), 2) << shown.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(shown[0], QStringLiteral("本地有1笔销售数据等待上传："));
        EXPECT_TRUE(shown[1].startsWith(QString::fromStdString("单据[" + broken + "] ")));
        EXPECT_TRUE(shown[1].endsWith(QStringLiteral("上次上传没有成功：") + reason)) << shown[1].toStdString();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QTest::keyClick(form->AdvEdit1, Qt::Key_2, Qt::ControlModifier);
    EXPECT_TRUE(ui.done());

    ui.onDialog("F_xsjl", [&](QDialog* d) {
        auto* x = static_cast<TF_xsjl*>(d);
        ASSERT_EQ(x->CDS1.RecordCount(), 2);
        QStringList titles;
        for (int c = 0; c < x->DBGridEh1->model()->columnCount(); ++c) titles << x->DBGridEh1->model()->headerData(c, Qt::Horizontal).toString();
        EXPECT_TRUE(titles.contains(QStringLiteral("上传状态")) && titles.contains(QStringLiteral("上传说明"))) << titles.join(',').toStdString();
        for (x->CDS1.First(); !x->CDS1.Eof(); x->CDS1.Next()) {
            const bool pending = x->CDS1.FieldByName(QStringLiteral("id")).AsString() == QString::fromStdString(broken);
            EXPECT_EQ(x->CDS1.FieldByName(QStringLiteral("sczt")).AsString(), pending ? QStringLiteral("未上传") : QStringLiteral("已上传"));
            EXPECT_EQ(x->CDS1.FieldByName(QStringLiteral("Upload_Note")).AsString(), pending ? reason : QString());
        }
        d->reject();
    });
    QTest::keyClick(form->AdvEdit1, Qt::Key_F5);
    EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(QLatin1Char('\n')).toStdString();
}

// The receipt of an offline sale shows the till's number; once the sale is on the server, that number
// finds it for a return, a reprint and the shift records, and offline the server's number finds it too.
TEST_F(DataSync, TheNumberOnAnOfflineReceiptFindsTheUploadedSale)
{
    GoOffline();
    Sell({QStringLiteral("6901234567892")}, false);
    const QString printed = QString::fromStdString(local("select id from PJ_CK"));
    UploadByKeys();
    const QString number = QString::fromStdString(serverScalar("select id from PJ_CK"));
    ASSERT_NE(number, printed);
    SetNetMode(kNetOnline);
    ASSERT_TRUE(Load_Server(QStringLiteral("127.0.0.1"), QString::number(server.port())));

    TScriptedUiHandler ui;
    ui.onDialog("F_bdxp", [&](QDialog* d) {
        auto* w = static_cast<TF_bdxp*>(d);
        TypeText(w->Edit1, printed);
        ASSERT_EQ(w->CDS_Sale.RecordCount(), 1);
        EXPECT_EQ(w->CDS_Sale.FieldByName(QStringLiteral("id")).AsString(), number);
        QTest::keyClick(w->Edit1, Qt::Key_Escape);
    });
    QTest::keyClick(form->AdvEdit1, Qt::Key_F2);
    ui.onDialog("F_xsjl", [&](QDialog* d) {
        auto* x = static_cast<TF_xsjl*>(d);
        TypeText(x->Edit1, printed);
        QTest::keyClick(x->Edit1, Qt::Key_Return);
        ASSERT_EQ(x->CDS1.RecordCount(), 1);
        EXPECT_EQ(x->CDS1.FieldByName(QStringLiteral("id")).AsString(), number);
        d->reject();
    });
    QTest::keyClick(form->AdvEdit1, Qt::Key_F5);
    // The return by the printed number takes back the sale the server holds.
    auto returnBy = [&](const QString& typed, const QString& source) {
        ui.onDialog("F_POS_th", [&](QDialog* d) {
            auto* th = static_cast<TF_POS_th*>(d);
            QTest::keyClick(th->Edit1, Qt::Key_F2);
            TypeText(th->Edit2, typed);
            QTest::keyClick(th->Edit2, Qt::Key_Return);
            ASSERT_EQ(th->ClientDataSet1.RecordCount(), 1);
            EXPECT_EQ(th->ClientDataSet1.FieldByName(QStringLiteral("xsdh")).AsString(), source);
            QTest::keyClick(th->Edit2, Qt::Key_F5);
        });
        QTest::keyClick(form->AdvEdit1, Qt::Key_F2, Qt::ControlModifier);
        ASSERT_EQ(form->CDS_Ls.RecordCount(), 1);
        EXPECT_EQ(form->CDS_Ls.FieldByName(QStringLiteral("spbz")).AsString(), QStringLiteral("原单:") + source);
    };
    returnBy(printed, number);
    form->NextSheet();
    SetNetMode(kNetOffline); // offline, the server's number finds the local sale
    returnBy(number, printed);
    EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(QLatin1Char('\n')).toStdString();
    // That return, checked out offline and uploaded, is counted against the sale the server holds.
    TJZ refund;
    refund.ysje = refund.ssje = refund.xj = Money::fromDouble(-12.8);
    refund.Fkfs = QStringLiteral("现金");
    ASSERT_TRUE(SaveXS_Client(*form, refund));
    UploadByKeys();
    EXPECT_EQ(serverScalar("select bz from StockChange where Sl < 0"), "退货;原单:" + number.toStdString());
}

TEST_F(DataSync, ASaleWhoseAnswerWasLostOnlineAndThatWasPostedOfflineIsNotPostedTwice)
{
    Download();
    Scan(QStringLiteral("6901234567892"));
    form->SaleKey = QStringLiteral("till-key-lost");
    Sell({}, false); // online: posted, but suppose its answer never came
    const std::string first = serverScalar("select id from PJ_CK");
    SetNetMode(kNetOffline);
    Scan(QStringLiteral("6901234567892"));
    form->SaleKey = QStringLiteral("till-key-lost"); // the same sale, checked out again offline
    Sell({}, false);
    UploadByKeys();
    EXPECT_EQ(serverScalar("select count(*) || ':' || group_concat(id) from PJ_CK"), "1:" + first);
    EXPECT_EQ(local("select POSXS_ZT || ':' || Server_ID from PJ_CK"), "1:" + first);
    EXPECT_EQ(serverScalar("select Part_SL from Stock where P_ID = 'P001'"), "99.0");
}

TEST_F(DataSync, ASaleUnderACardChangedSinceLandsOnTheNewNumber)
{
    GoOffline();
    Sell({QStringLiteral("6901234567892")}, true);
    const std::string points = local("select M_Integral || ':' || M_Money || ':' || M_Consume from Member where M_ID = 'M1'");
    serverSql("update Member set M_ID = 'M9' where M_ID = 'M1';"
              "insert into Member_Change (Old_ID, New_ID, U_Name, Date_Time) values ('M1', 'M9', 'admin', '2026-01-01 10:00:00')");
    const QString memo = UploadByKeys();
    EXPECT_TRUE(memo.contains(QStringLiteral("上传数据成功！"))) << memo.toStdString();
    EXPECT_EQ(serverScalar("select C_id from PJ_CK"), "M9");
    EXPECT_EQ(serverScalar("select DW_ID from StockChange where id like 'LS%'"), "M9");
    EXPECT_EQ(serverScalar("select M_Integral || ':' || M_Money || ':' || M_Consume from Member where M_ID = 'M9'"), points);
}

TEST_F(DataSync, ASaleOfYesterdayKeepsItsDayAndThatDaysPoints)
{
    const QDate yesterday = QDate::currentDate().addDays(-1);
    const std::string day = yesterday.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    // Double points on the member's birthday, which was yesterday.
    serverSql("update Member_JF set jf_Double_sr = 1, jf_Double_sl = 2;"
              "update Member set M_Birthday = '" + day.substr(5) + "', BirState = 0 where M_ID = 'M1';"
              "update SchemaMigration set applied = datetime('now', 'localtime', '-30 days')"); // a shop of a month
    GoOffline();
    Sell({QStringLiteral("6901234567892")}, true);
    const std::string todaysPoints = local("select jf from PJ_CK");
    // The sale as a till whose sale was made yesterday holds it.
    dm->Local.Execute(QString::fromStdString("update PJ_CK set Date_Time = '" + day + " 18:30:00';"
                                             "update StockChange set Date_Time = '" + day + " 18:30:00'"));
    UploadByKeys();
    const std::string number = serverScalar("select id from PJ_CK");
    EXPECT_EQ(number.substr(0, 10), "LS" + yesterday.toString(QStringLiteral("yyyyMMdd")).toStdString());
    EXPECT_EQ(serverScalar("select Date_Time from PJ_CK"), day + " 18:30:00");
    EXPECT_EQ(serverScalar("select group_concat(Date_Time) from StockChange where id like 'LS%'"), day + " 18:30:00");
    EXPECT_EQ(serverScalar("select End_Rq from Member"), day + " 18:30:00");
    EXPECT_EQ(std::stoll(serverScalar("select jf from PJ_CK")), 2 * std::stoll(todaysPoints));
}

TEST_F(DataSync, ASaleOnTheMembersLunarBirthdayEarnsTheSameDoublePointsOnlineOfflineAndUploaded)
{
    const std::string lunarToday = engine::calendar::lunarMonthDay(QDate::currentDate().toString(Qt::ISODate).toStdString());
    ASSERT_FALSE(lunarToday.empty());
    serverSql("update Member_JF set jf_Double_sr = 1, jf_Double_sl = 2;"
              "update Member set M_Birthday = '" + lunarToday + "', BirState = 1 where M_ID = 'M1'");
    Download();
    Sell({QStringLiteral("6901234567892")}, true); // online
    SetNetMode(kNetOffline);
    Sell({QStringLiteral("6901234567892")}, true);
    UploadByKeys();
    // 12.80 at 10 yuan a point earns 1, doubled on the birthday.
    EXPECT_EQ(std::stod(local("select jf from PJ_CK")), 2);
    EXPECT_EQ(serverScalar("select count(*) from PJ_CK where jf = 2"), "2");
}

TEST_F(DataSync, TheExitQuestionOpensTheUploadWindow)
{
    GoOffline();
    SellMixed(1);
    TScriptedUiHandler ui;
    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("是否要退出POS销售?")).answer(QMessageBox::Yes);
    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("本地数据库中有数据需要上传，现在需要上传吗?")).answer(QMessageBox::Yes);
    QString memo;
    ui.onDialog("F_Data_Update", [&](QDialog* d) {
        auto* w = static_cast<TF_Data_Update*>(d);
        QTest::keyClick(w, Qt::Key_F5);
        memo = w->Memo1->toPlainText();
        QDir().mkpath(QString::fromLatin1(kShots));
        w->grab().save(QString::fromLatin1(kShots) + QStringLiteral("/data_update.png"));
        QTest::keyClick(w, Qt::Key_Escape);
    });
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(ui.done());
    EXPECT_TRUE(memo.contains(QStringLiteral("上传数据成功！"))) << memo.toStdString();
    EXPECT_EQ(serverScalar("select count(*) from PJ_CK"), "1");
}

// --- the network switch -----------------------------------------------------------------------------------

struct TSwitchCase {
    int startMode;
    int choice;
    bool reachable;
    bool saleOnScreen;
    int modeAfter;
    std::vector<QString> messages; // in order
};

void PrintTo(const TSwitchCase& c, std::ostream* os)
{
    *os << (c.startMode == kNetOnline ? "online" : "offline") << " to " << (c.choice == kNetOnline ? "online" : "offline")
        << (c.reachable ? " reachable" : " unreachable") << (c.saleOnScreen ? " with a sale" : "");
}

class NetworkSwitch : public DataSync, public ::testing::WithParamInterface<TSwitchCase> {};

TEST_P(NetworkSwitch, CtrlOneSwitchesOnlyWithoutASaleAndTheLabelAndLaterCallsFollow)
{
    const TSwitchCase& c = GetParam();
    Download();
    testing_support::DeadPort dead;
    if (c.startMode == kNetOffline) {
        SetNetMode(kNetOffline);
        StartedOffline();
    }
    if (!c.reachable) TIniFile(ProgramFile(QStringLiteral("SysSetup.ini"))).WriteString("Server", "S_Port", QString::number(dead.port()));
    if (c.saleOnScreen) Scan(QStringLiteral("6901234567892"));
    form->Label_Net->setText(QStringLiteral("联网状态：") + (c.startMode == kNetOnline ? QStringLiteral("联网") : QStringLiteral("断网")));

    TScriptedUiHandler ui;
    if (c.saleOnScreen) {
        ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("有商品正在销售，不能切换网络状态！")).withIcon(QMessageBox::Information);
    } else {
        ui.onDialog("F_Net_ZT", [&](QDialog* d) {
            auto* w = static_cast<TF_Net_ZT*>(d);
            EXPECT_TRUE((c.startMode == kNetOnline ? w->RadioButton1 : w->RadioButton2)->isChecked());
            QTest::keyClick(w, c.choice == kNetOnline ? Qt::Key_F1 : Qt::Key_F2);
            for (const QString& text : c.messages) ui.expectMessage(QStringLiteral("系统信息"), text);
            QTest::keyClick(w, Qt::Key_F4);
            if (w->isVisible()) QTest::keyClick(w, Qt::Key_Escape); // the failed switch keeps the dialog open
        });
    }
    QTest::keyClick(form->AdvEdit1, Qt::Key_1, Qt::ControlModifier);
    EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Net_zt, c.modeAfter);
    EXPECT_EQ(form->Label_Net->text(), QStringLiteral("联网状态：") + (c.modeAfter == kNetOnline ? QStringLiteral("联网") : QStringLiteral("断网")));

    // The next sale follows the mode: online it is posted on the server, which accepts the till.
    form->NextSheet();
    Sell({QStringLiteral("6901234567892")}, false);
    if (c.modeAfter == kNetOnline) {
        EXPECT_EQ(serverScalar("select count(*) from PJ_CK"), "1");
        EXPECT_EQ(Client_Database, QStringLiteral("shop"));
    } else {
        EXPECT_EQ(local("select count(*) from PJ_CK where POSXS_ZT = 0"), "1");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NetworkSwitch,
    ::testing::Values(TSwitchCase{kNetOnline, kNetOffline, true, false, kNetOffline, {}},
                      TSwitchCase{kNetOffline, kNetOnline, true, false, kNetOnline, {}},
                      TSwitchCase{kNetOffline, kNetOnline, false, false, kNetOffline, {QStringLiteral("连接服务器失败！")}},
                      TSwitchCase{kNetOnline, kNetOnline, true, false, kNetOnline, {}},
                      TSwitchCase{kNetOnline, kNetOffline, true, true, kNetOnline, {}},
                      TSwitchCase{kNetOffline, kNetOnline, true, true, kNetOffline, {}}),
    testing_support::PrintedName());

TEST_F(DataSync, CtrlOneDoesNothingWithoutOfflineSellingAndTheTestButtonReports)
{
    form->Label_Hint->clear(); // SoftVer below 2
    TScriptedUiHandler none;
    QTest::keyClick(form->AdvEdit1, Qt::Key_1, Qt::ControlModifier);
    EXPECT_TRUE(none.dialogs().isEmpty());
    EXPECT_TRUE(none.messages().isEmpty());

    form->Label_Hint->setText(QStringLiteral("切换网络状态：Ctrl+1"));
    TScriptedUiHandler ui;
    ui.onDialog("F_Net_ZT", [&](QDialog* d) {
        auto* w = static_cast<TF_Net_ZT*>(d);
        ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("连接服务器成功！"));
        QTest::keyClick(w, Qt::Key_F3);
        QTest::keyClick(w, Qt::Key_F2);
        ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("连接本地数据库成功！"));
        QTest::keyClick(w, Qt::Key_F3);
        QDir().mkpath(QString::fromLatin1(kShots));
        w->grab().save(QString::fromLatin1(kShots) + QStringLiteral("/net_zt.png"));
        QTest::keyClick(w, Qt::Key_Escape);
    });
    QTest::keyClick(form->AdvEdit1, Qt::Key_1, Qt::ControlModifier);
    EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Net_zt, kNetOnline); // a test changes nothing
}

TEST_F(DataSync, TheWindowsLookRight)
{
    QDir().mkpath(QString::fromLatin1(kShots));
    TF_Update_Server download;
    download.show();
    download.grab().save(QString::fromLatin1(kShots) + QStringLiteral("/update_server.png"));
    EXPECT_EQ(download.windowTitle(), QStringLiteral("下载服务器数据"));
    EXPECT_TRUE(download.CheckBox6->isChecked());
}

} // namespace
