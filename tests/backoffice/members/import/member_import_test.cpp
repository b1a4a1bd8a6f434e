// The member import from workbooks written by openpyxl, driven through the wizard against the real
// server: the mapping by header text wherever the header stands, the end of the run at a blank number,
// one log line per row with the server's or the row's reason, and the members as the server stored them.
#include "backoffice/masterdata/masterdata_fixture.h"

#include "backoffice/members/import/f_m_inputmerber_new.h"
#include "backoffice/members/import/member_import_rows.h"
#include "common/core/convert_error.h"
#include "support/case_names.h"

#include <QFileDialog>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStackedWidget>
#include <QTimer>

using namespace backoffice_testing;

namespace {

// Writes a real workbook, runs it through the import wizard and compares the log and the stored
// members with what the sheet held. Most tests go through workbook() and then import(), which
// scripts the modal windows before it shows the wizard, since ShowModal returns once the wizard is
// closed. Two tests drive the wizard by hand because they need another course through it. The last
// tests call the row conversion functions directly, without wizard or server.
class MemberImport : public MasterDataSession {
protected:
    void SetUp() override
    {
        MasterDataSession::SetUp();
        // Types outside these two are refused by the server, and M900 is the number the duplicate
        // row collides with. It is also the one member a test finds when nothing was imported.
        sql("insert into Member_Type (M_T_Name, Dzl, M_T_Jf) values ('普通', 1, 1), ('金卡', 0.9, 1);"
            "insert into Member (M_ID, M_Name, M_Type) values ('M900', '老会员', '普通')");
    }
    // Writes members.xlsx with openpyxl; `rows` is a python list of the first sheet's rows (datetime is imported).
    QString workbook(const std::string& rows)
    {
        // The name is fixed, so a second workbook in the same test would replace the first.
        const std::string path = (folder.path() / "members.xlsx").string();
        QProcess python;
        // The rows text is pasted into the script as it stands, so it may be any Python expression
        // that yields lists, a comprehension included. The path sits in a raw string between
        // single quotes and must not contain one.
        python.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-c"), QString::fromStdString("import openpyxl\nfrom datetime import datetime\nwb = openpyxl.Workbook()\n"
                                                                   "ws = wb.active\nfor r in " + rows + ":\n    ws.append(r)\nwb.save(r'" +
                                                                   path + "')\n")});
        // These checks do not stop the test: the path is returned even when the script failed, and
        // its error output is in the message.
        EXPECT_TRUE(python.waitForFinished(30000));
        EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        return QString::fromStdString(path);
    }
    // Imports the workbook as a person does: browse, look at the mapping, 导入, 完成; answers the log.
    QStringList import(const QString& path, std::vector<int>* mapping = nullptr)
    {
        TF_M_InputMerber_New wizard;
        TScriptedUiHandler ui;
        // The steps are registered before ShowModal, which blocks until Button4 closes the wizard.
        // They capture locals by reference, which stay alive for the whole modal run.
        ui.onDialog("F_M_InputMerber_New", [&](QDialog*) {
            wizard.Button3->click();
            // Button3 returns after the file dialog has closed, so the mapping made from the
            // headers can be read here, before the import starts.
            if (mapping) *mapping = wizard.Mapping();
            wizard.Button1->click();
            // Page 1 holds the log; staying on page 0 would mean the run was refused.
            EXPECT_EQ(wizard.PageControl1->currentIndex(), 1);
            wizard.Button4->click();
        });
        ui.onDialog("OpenDialog1", [path](QDialog* d) {
            auto* files = static_cast<QFileDialog*>(d);
            files->selectFile(path);
            // QFileDialog::accept is protected, so the slot is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(files, "accept");
        });
        EXPECT_EQ(ShowModal(wizard), QDialog::Accepted);
        EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(';').toStdString();
        // A run over n rows gives n + 2 entries: the opening line, one per row, and the totals.
        // Entry i therefore belongs to row i.
        return wizard.Memo1->toPlainText().split('\n');
    }
    std::string member(const char* id, const char* columns)
    {
        // The columns are an SQL expression, joined with || where several are read. A NULL in such
        // a chain makes the whole result NULL, so an expected empty part also shows that empty
        // text was stored.
        return value(std::string("select ") + columns + " from Member where M_ID = '" + id + "'");
    }

    testing_support::TempFolder folder;
};

TEST_F(MemberImport, HeadersInAnyOrderMapThemselvesAndABlankNumberEndsTheRun)
{
    // The first number has spaces round it and is found below as M001. The fourth row has no
    // number and ends the run, so M006 after it is not reached although its own number is good.
    const QString path = workbook(
        "[['会员姓名', '会员类型', '会员编号', '会员积分', '卡内金额', '累计消费', '加入日期', '会员生日', '联系电话', '备注', '性别'],"
        " ['周小丫', '普通', ' M001 ', 10, 12.5, 300, datetime(2025, 3, 5, 14, 30), '3月8日', 13900000001, '老客户', '女'],"
        " ['王芳', '金卡', 'M002', None, None, None, datetime(2025, 4, 1), datetime(2019, 11, 2), None, None, None],"
        " ['李四', '普通', 'M003', 'abc', '', 1, '去年', '13-40', '', '', ''],"
        " [None, '普通', None, 1, 1, 1, None, None, None, None, None],"
        " ['不导入', '普通', 'M006', 1, 1, 1, None, None, None, None, None]]");
    std::vector<int> mapping;
    const QStringList log = import(path, &mapping);
    // 编号 is column 3 of the sheet; the unmapped rows (证件号码, 联系地址, 到期日期) stay at 0.
    EXPECT_EQ(mapping, (std::vector<int>{3, 1, 2, 4, 5, 6, 7, 11, 8, 0, 9, 0, 0, 10}));
    // One opening line, three rows and the totals; the blank row leaves no line. The indexes below
    // rely on this count, hence the assert.
    ASSERT_EQ(log.size(), 5) << log.join('\n').toStdString();
    EXPECT_EQ(log[0], QStringLiteral("开始导入数据"));
    EXPECT_EQ(log[1], QStringLiteral("导入会员：周小丫成功"));
    EXPECT_EQ(log[2], QStringLiteral("导入会员：王芳成功"));
    EXPECT_EQ(log[3], QStringLiteral("导入会员：李四成功"));
    EXPECT_EQ(log[4], QStringLiteral("导入会员完成；导入成功3个，导入失败0个"));
    EXPECT_EQ(value("select count(*) from Member where M_ID = 'M006'"), "0");

    EXPECT_EQ(member("M001", "M_Name || '|' || M_Type || '|' || M_Integral || '|' || printf('%.2f|%.2f', M_Money, M_Consume)"),
              "周小丫|普通|10|12.50|300.00");
    // The time 14:30 is dropped from the joining date, 3月8日 becomes 03-08, and the telephone
    // number, a numeric cell, keeps all its digits without exponent or decimals.
    EXPECT_EQ(member("M001", "Add_RQ || '|' || M_Birthday || '|' || BirState || '|' || M_Tel || '|' || M_Sex || '|' || M_State"),
              "2025-03-05|03-08|0|13900000001|女|0");
    EXPECT_EQ(member("M001", "M_Bz || '|' || Chain_ID || '|' || zdsj || '|' || M_Pass || '|' || End_Data"), "导入会员；老客户|01|0||");
    // A date alone reads as the same day; a birthday cell that is a date gives its month and day.
    EXPECT_EQ(member("M002", "Add_RQ || '|' || M_Birthday || '|' || M_Integral || '|' || M_Bz"), "2025-04-01|11-02|0|导入会员；");
    // Text that is no number counts 0; text that is no date or no day of the year is left empty.
    EXPECT_EQ(member("M003", "M_Integral || '|' || printf('%.2f|%.2f', M_Money, M_Consume) || '|' || Add_RQ || '|' || M_Birthday"),
              "0|0.00|1.00||");
}

TEST_F(MemberImport, FailedRowsAreLoggedWithTheirReasonAndTheRunGoesOn)
{
    // Rows 2 to 5 each break one rule: a fraction of a point, an unknown type, a number already
    // taken and an empty name. The good rows stand first and last, so the last one shows that the
    // run survives four failures in a row. The apostrophe in the first name tests the quoting on
    // the way to the database.
    const QString path = workbook(
        "[['会员编号', '会员姓名', '会员类型', '会员积分', '卡内金额', '到期日期'],"
        " ['M010', \"O'Brien\", '普通', 5, 0, '2027-12-31'],"
        " ['M011', '小数积分', '普通', 2.5, 0, None],"
        " ['M012', '无此类型', '钻石', 0, 0, None],"
        " ['M900', '重复编号', '普通', 0, 0, None],"
        " ['M013', '', '普通', 0, 0, None],"
        " ['M014', '最后', '金卡', 0, 100, None]]");
    const QStringList log = import(path);
    ASSERT_EQ(log.size(), 8) << log.join('\n').toStdString();
    EXPECT_EQ(log[1], QStringLiteral("导入会员：O'Brien成功"));
    EXPECT_EQ(log[2], QStringLiteral("导入会员：小数积分失败，失败原因：会员积分必须是整数：2.5"));
    EXPECT_EQ(log[3], QStringLiteral("导入会员：无此类型失败，失败原因：会员类型不存在：钻石"));
    EXPECT_EQ(log[4], QStringLiteral("导入会员：重复编号失败，失败原因：会员编号已经存在：M900"));
    // The name is printed as it is, so an empty one leaves nothing between the colon and 失败.
    EXPECT_EQ(log[5], QStringLiteral("导入会员：失败，失败原因：会员姓名不能为空！"));
    EXPECT_EQ(log[6], QStringLiteral("导入会员：最后成功"));
    EXPECT_EQ(log[7], QStringLiteral("导入会员完成；导入成功2个，导入失败4个"));

    // This sheet has no 备注 column and M_Bz stays empty, whereas M002 above, with the column mapped
    // but its cell blank, got the 导入会员； prefix.
    EXPECT_EQ(member("M010", "M_Name || '|' || End_Data || '|' || M_Bz"), "O'Brien|2027-12-31|");
    EXPECT_EQ(value("select count(*) from Member where M_ID in ('M011', 'M012', 'M013')"), "0");
    // The refused duplicate has not overwritten the member who already held the number.
    EXPECT_EQ(member("M900", "M_Name"), "老会员");
    // An imported balance is the card's opening balance, all of it given on top of no money received.
    EXPECT_EQ(member("M014", "printf('%.2f', M_Money)"), "100.00");
}

TEST_F(MemberImport, RowsSentManyAtATimeKeepTheirOrderAndARefusedRowLosesNoOther)
{
    // 450 rows are three calls to the server; row 300 (in the second) names a type that does not exist.
    const QString path = workbook("[['会员编号', '会员姓名', '会员类型']] + "
                                  "[['B%03d' % i, '会员%d' % i, '钻石' if i == 300 else '普通'] for i in range(1, 451)]");
    const QStringList log = import(path);
    // 450 rows and two framing lines. Only the first five entries are printed on failure, enough
    // to see how the run began.
    ASSERT_EQ(log.size(), 452) << log.mid(0, 5).join('\n').toStdString();
    for (int i = 1; i <= 450; ++i) {
        const QString name = QStringLiteral("会员") + QString::number(i);
        // Row 300 must fail at its own place in the log, which a call that reported its refusals
        // last would not give.
        EXPECT_EQ(log[i], i == 300 ? QStringLiteral("导入会员：") + name + QStringLiteral("失败，失败原因：会员类型不存在：钻石")
                                   : QStringLiteral("导入会员：") + name + QStringLiteral("成功"));
    }
    EXPECT_EQ(log[451], QStringLiteral("导入会员完成；导入成功449个，导入失败1个"));
    EXPECT_EQ(value("select count(*) from Member where M_ID like 'B%'"), "449");
    EXPECT_EQ(value("select count(*) from Member where M_ID = 'B300'"), "0");
    // The last row of the last call arrived complete.
    EXPECT_EQ(member("B450", "M_Name || '|' || M_Type || '|' || M_Bz"), "会员450|普通|");
}

TEST_F(MemberImport, WithoutAMappedNumberNothingIsImported)
{
    const QString path = workbook("[['姓名', '类型'], ['周', '普通']]");
    // import() cannot be used here, as it expects the log page and an accepted wizard.
    TF_M_InputMerber_New wizard;
    TScriptedUiHandler ui;
    ui.onDialog("F_M_InputMerber_New", [&](QDialog*) {
        wizard.Button3->click();
        wizard.Button1->click();
        // With no column for the number, Button1 shows the message and the wizard stays on the
        // mapping page, from where Button2 leaves it as rejected.
        EXPECT_EQ(wizard.PageControl1->currentIndex(), 0);
        wizard.Button2->click();
    });
    ui.onDialog("OpenDialog1", [path](QDialog* d) {
        static_cast<QFileDialog*>(d)->selectFile(path);
        QMetaObject::invokeMethod(d, "accept");
    });
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("请选会员编号对应字段！"));
    EXPECT_EQ(ShowModal(wizard), QDialog::Rejected);
    EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(';').toStdString();
    // The one left is M900 from SetUp.
    EXPECT_EQ(value("select count(*) from Member"), "1");
}

TEST_F(MemberImport, TheWindowAnswersWhileRowsAreStoredAndIsNotClosedBeforeTheyAre)
{
    const QString path = workbook("[['会员编号', '会员姓名', '会员类型']] + [['T%03d' % i, '会员%d' % i, '普通'] for i in range(300)]");
    TF_M_InputMerber_New wizard;
    TScriptedUiHandler ui;
    int ticks = 0;
    ui.onDialog("F_M_InputMerber_New", [&](QDialog*) {
        wizard.Button3->click();
        // The timer lives in this thread, so it can fire during the click below only if the import
        // lets the event loop run. It is started just before the click and stopped just after, so
        // ticks counts nothing else.
        QTimer clock;
        clock.setInterval(5);
        QObject::connect(&clock, &QTimer::timeout, [&] {
            // Escape normally rejects a QDialog; here it arrives while rows are still being
            // stored. It is sent on the first tick alone.
            if (++ticks == 1) QTest::keyClick(&wizard, Qt::Key_Escape); // a person trying to leave halfway
        });
        clock.start();
        wizard.Button1->click();
        clock.stop();
        // The Escape has been ignored: the wizard is still open on its log page and can be
        // finished with Button4.
        EXPECT_TRUE(wizard.isVisible());
        EXPECT_EQ(wizard.PageControl1->currentIndex(), 1);
        wizard.Button4->click();
    });
    ui.onDialog("OpenDialog1", [path](QDialog* d) {
        static_cast<QFileDialog*>(d)->selectFile(path);
        QMetaObject::invokeMethod(d, "accept");
    });
    EXPECT_EQ(ShowModal(wizard), QDialog::Accepted);
    EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(';').toStdString();
    // Zero ticks would mean the window was frozen for the whole import.
    EXPECT_GT(ticks, 0);
    EXPECT_EQ(value("select count(*) from Member where M_ID like 'T%'"), "300");
    EXPECT_TRUE(wizard.Memo1->toPlainText().endsWith(QStringLiteral("导入会员完成；导入成功300个，导入失败0个")));
}

struct BirthdayCase {
    // Becomes the name of the test case, so it must differ between the cases.
    const char* what;
    const char* cell;
    // The month and day with two digits each, or empty when the cell gives no valid day.
    const char* stored;
};

class ImportedBirthdays : public ::testing::TestWithParam<BirthdayCase> {};

TEST_P(ImportedBirthdays, AreMonthAndDayOrEmpty)
{
    // Both texts are read as UTF-8, since some cells hold Chinese characters.
    EXPECT_EQ(ImportedBirthday(QString::fromUtf8(GetParam().cell)), QString::fromUtf8(GetParam().stored));
}

// Without a year, the twenty-ninth of February is accepted and the thirtieth is not; a single
// digit is padded, so 3-5 gives 03-05.
INSTANTIATE_TEST_SUITE_P(Cells, ImportedBirthdays,
                         ::testing::Values(BirthdayCase{"a date", "1990-03-05", "03-05"},
                                           BirthdayCase{"a date with a time", "1990-03-05 08:30:00", "03-05"},
                                           BirthdayCase{"month and day", "3-5", "03-05"},
                                           BirthdayCase{"month and day with a slash", "12/31", "12-31"},
                                           BirthdayCase{"month and day in words", "2月29日", "02-29"},
                                           BirthdayCase{"the thirtieth of February", "2-30", ""},
                                           BirthdayCase{"month thirteen", "13-01", ""},
                                           BirthdayCase{"a month alone", "3", ""},
                                           BirthdayCase{"text", "春天", ""},
                                           BirthdayCase{"empty", "", ""}),
                         testing_support::NamedBy<&BirthdayCase::what>());

TEST(ImportedMemberRow, AWholePointsNumberPassesAndAFractionRaises)
{
    // One cell for each of the 14 mapping entries, in the mapping's order: 0 is the number and 3
    // the points. The rest stay empty, which the conversion accepts.
    QStringList cells(14);
    cells[0] = QStringLiteral("M1");
    cells[3] = QStringLiteral("12");
    EXPECT_EQ(ImportedMember(cells, false, QStringLiteral("admin"), QStringLiteral("01")).M_Integral, 12);
    // Even a tiny fraction raises instead of being rounded to 12, unlike text such as abc, which
    // the wizard test above sees stored as 0.
    cells[3] = QStringLiteral("12.0001");
    EXPECT_THROW(ImportedMember(cells, false, QStringLiteral("admin"), QStringLiteral("01")), EConvertError);
}

} // namespace
