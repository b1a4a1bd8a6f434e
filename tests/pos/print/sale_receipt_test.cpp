// The till's sale receipt as a receipt printer receives it: the bytes on a loopback network port (9100
// style) read back by the tests' own ESC/POS reading, for cash, WeChat Pay, a member with counted-service
// items, two copies with the drawer and a logo; the same receipt through a device file (or a CUPS raw
// queue); the receipt settings of each program; the template receipts rendered to PDF and read back.
#include "pos/till_fixture.h"
#include "pos/print/escpos_reading.h"
#include "support/loopback_printer.h"

#include "common/print/member_receipts.h"
#include "common/print/report_job.h"
#include "common/print/report_renderer.h"
#include "pos/print/pos_print_bmp.h"
#include "pos/print/sale_receipt.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

using pos_testing::TillSession;

namespace {

// Each receipt test follows one path: the fixture fills the database and SysSetup.ini, PostSale
// inserts a sale, UsePrinter names the target, and PrintXP turns the sale into bytes that are read
// back. Settings travel through the ini file and the sale through the database, so both must be
// written before PrintXP is called. The clock, the settings section and the report sink are shared
// hooks that a test has to put back. The PosPrintBmp tests need none of this and check the picture
// bytes directly. The template tests catch the report in a sink and render it there.
const QDateTime kPrintedAt(QDate(2026, 12, 16), QTime(10, 30, 0));

// One row of the ReceiptCases table. The test body writes the settings from it, prints once, and
// checks the drawer pulses, the number of copies and the order of the lines.
struct TReceiptCase {
    // Used as the suffix of the gtest name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    // Nine SQL values spliced in as text, in the order of the column list in PrintTheirBlocks:
    // ys_je, ss_je, yh_je, FK_Xj, FK_Wx, ZfbWx_ID, jf, C_id, C_Name. A value added here needs its
    // column there.
    const char* sale;        // the PJ_CK columns after id, Dj_zt
    // Handed to PrintXP as an argument; it is not among the sale's columns.
    double change;
    int copies;
    bool drawer;
    bool logo;
    std::vector<const char*> expected; // lines that must appear, in this order
};

// Holds the products, the member and the printer settings the receipt tests share. Tests change
// single settings on top of these, and the expected texts below depend on the values set here.
class SaleReceipt : public TillSession {
protected:
    void SetUp() override
    {
        TillSession::SetUp();
        writeSettings(0);
        addProduct({"P010", "学饮杯", "6901234567960", "", "个", "", 86.5, 0, 0});
        addProduct({"P020", "婴儿推车", "6901234567977", "", "辆", "", 1234.5, 0, 0});
        addProduct({"P030", "奶瓶", "6901234567984", "", "个", "", 123.45, 0, 0});
        addProduct({"S001", "游泳服务", "", "", "次", "", 50, 0, 0, 1});
        // M1 has 7 of 10 uses of S001 left and 0 of 2 of P010, so one counted item must be listed
        // and the other left out. The points, balance and consumption are the figures the member
        // case expects.
        serverSql("insert into Member (M_ID, M_Name, M_Type, M_Integral, M_Money, M_Consume, M_Tel) "
                  "values ('M1', '李娜', '普通会员', 320, 88.5, 1520, '13800000000');"
                  "insert into M_JckjfMx (id, Jckjf_ID, P_ID, M_ID, KyCs, SyCs) values (1, 1, 'S001', 'M1', 10, 7), (2, 1, 'P010', 'M1', 2, 0);");
        // A fixed clock makes two printings of the same sale equal byte for byte. It is half an
        // hour after the sale's own 10:00:00, so the two times on the receipt cannot be confused.
        SetReceiptClockForTests([] { return kPrintedAt; });
        TIniFile ini(ProgramFile(QStringLiteral("SysSetup.ini")));
        // Mode 3 is the text receipt sent as ESC/POS bytes. The tests further down set 0 for no
        // receipt, and 1 or 2 for the templates.
        ini.WriteInteger("F_xp", "RadioButton1", 3);
        ini.WriteString("F_xp", "bt1", QStringLiteral("澜岳母婴"));
        ini.WriteString("F_xp", "bt2", QStringLiteral("欢迎光临"));
        ini.WriteString("F_xp", "jz1", QStringLiteral("谢谢惠顾"));
        ini.WriteInteger("F_xp", "kh", 2);
    }
    // Takes the fixed clock away again before the session is torn down, since the hook is set
    // through a free function and does not belong to the fixture object.
    void TearDown() override
    {
        SetReceiptClockForTests({});
        TillSession::TearDown();
    }

    // A posted till sale of 学饮杯, 婴儿推车 and 奶瓶 (1444.45) with these header columns.
    void PostSale(const std::string& id, const std::string& columns, const std::string& values)
    {
        // The columns and values go into the SQL unescaped, so they must agree in number and order
        // and bring their own quotes. The three lines are the same for each caller: 86.5 + 1234.5
        // + 123.45 = 1444.45, without discount. The header amounts are not checked against them
        // here.
        serverSql("insert into PJ_CK (id, Dj_zt, U_Name, Personnel_Name, Date_Time, W_Name, " + columns + ") values ('" + id +
                  "', 1, 'admin', '王芳', '2026-12-16 10:00:00', '主仓库', " + values + ");"
                  "insert into StockChange (id, Zt, P_ID, Dj, dzl, Sl, T_P_Unit, T_P_Tm, bz) values "
                  "('" + id + "', 4, 'P010', 86.5, 1, 1, '个', '6901234567960', '销售;'),"
                  "('" + id + "', 4, 'P020', 1234.5, 1, 1, '辆', '6901234567977', '销售;'),"
                  "('" + id + "', 4, 'P030', 123.45, 1, 1, '个', '6901234567984', '销售;');");
    }
    // The name decides the route of the bytes: the tests pass a loopback port's name, a file path
    // or a CUPS queue. Call it before PrintXP, and again to send the next printing elsewhere.
    void UsePrinter(const QString& name)
    {
        TIniFile(ProgramFile(QStringLiteral("SysSetup.ini"))).WriteString("F_xp", "Print_Name", name);
    }
    // Gives a path in the session's program folder; it does not create the file.
    QString File(const QString& name) const { return QDir(QString::fromStdString(programFolder.str())).filePath(name); }
};

// The whole receipt of a cash sale with two amounts of four digits before the point.
TEST_F(SaleReceipt, ACashSalePrintsTheWholeReceiptWithWholeAmounts)
{
    PostSale("LS202612160001", "ys_je, ss_je, yh_je, FK_Xj, jf, C_id", "1444.45, 1444.45, 0, 1444.45, 0, ''");
    TLoopbackPrinter printer;
    UsePrinter(printer.Name());
    // The cash handed over is derived on the receipt: 1444.45 from the sale plus the change of
    // 55.55 passed here gives the 1500.00 expected below.
    PrintXP(QStringLiteral("LS202612160001"), engine::Money::fromDouble(55.55));
    const QByteArray bytes = printer.Received();
    const TEscPosReading r = ReadEscPos(bytes);
    // Spaces count in this comparison. A figures line gives 16 columns to the indent, the quantity
    // and its gap, then 8 to the price and 7 to the amount, both padded on the right: 31 of the 32
    // columns.
    const QStringList expected = {
        QStringLiteral("    澜岳母婴"),
        QStringLiteral("            欢迎光临"),
        QString(32, QLatin1Char('*')),
        QStringLiteral("            零售销售 "),
        QString(32, QLatin1Char('*')),
        QStringLiteral("单号:LS202612160001"),
        QStringLiteral("销售日期:2026-12-16 10:00:00"),
        QStringLiteral("仓库名称:主仓库"),
        QString(32, QLatin1Char('-')),
        QStringLiteral("品名/码  数量   单价    金额"),
        QString(32, QLatin1Char('-')),
        QStringLiteral("学饮杯/6901234567960"),
        QStringLiteral("         1      86.50   86.50  "),
        QStringLiteral("婴儿推车/6901234567977"),
        QStringLiteral("         1      1234.50 1234.50"),
        QStringLiteral("奶瓶/6901234567984"),
        QStringLiteral("         1      123.45  123.45 "),
        QString(32, QLatin1Char('-')),
        QStringLiteral("记录数:3"),
        QStringLiteral("数量合计:3   金额合计:1444.45"),
        QStringLiteral("实收金额:1444.45"),
        QStringLiteral("现金支付:1500.00"),
        QStringLiteral("找零金额:55.55"),
        QString(32, QLatin1Char('-')),
        QStringLiteral("打印时间:2026-12-16 10:30:00"),
        QStringLiteral("经办人:王芳"),
        QStringLiteral("收银员:admin"),
        QString(32, QLatin1Char('-')),
        QStringLiteral("谢谢惠顾"),
        QString(),
        QString(),
    };
    EXPECT_EQ(r.lines, expected);
    EXPECT_EQ(r.pulses, 0);
    // The reading skips two bytes at an ESC command it does not know and sets this flag, so a new
    // command in the receipt shows up here.
    EXPECT_FALSE(r.unknownCommand);
    // GBK takes two bytes for a Chinese character and one for an ASCII one, so the bytes of a line
    // equal its columns on paper. Splitting at LF works because no second byte of a GBK character
    // is 0x0A; with a logo in the stream it would not, as picture data may hold that value.
    for (const QByteArray& line : bytes.split('\n')) EXPECT_LE(line.size(), 32) << line.toStdString();
}

// Figures of five and six digits before the point keep every digit: the line of 32 columns takes the
// room from its indent.
TEST_F(SaleReceipt, LargeAmountsKeepEveryDigit)
{
    // Inserted by hand because PostSale's lines are fixed. The sums must agree: 10168 + 10 x
    // 12345.67 = 133624.70, and 1 + 10 pieces give the 11 in the totals line.
    serverSql("insert into PJ_CK (id, Dj_zt, U_Name, Personnel_Name, Date_Time, W_Name, ys_je, ss_je, yh_je, FK_Xj, jf, C_id) values "
              "('LS202612160009', 1, 'admin', '王芳', '2026-12-16 10:00:00', '主仓库', 133624.7, 133624.7, 0, 133624.7, 0, '');"
              "insert into StockChange (id, Zt, P_ID, Dj, dzl, Sl, T_P_Unit, T_P_Tm, bz) values "
              "('LS202612160009', 4, 'P020', 10168, 1, 1, '辆', '6901234567977', '销售;'),"
              "('LS202612160009', 4, 'P020', 12345.67, 1, 10, '辆', '6901234567977', '销售;');");
    TLoopbackPrinter printer;
    UsePrinter(printer.Name());
    PrintXP(QStringLiteral("LS202612160009"), engine::Money());
    const QByteArray bytes = printer.Received();
    const TEscPosReading r = ReadEscPos(bytes);
    // Both lines sell P020 and so print the same name. The search finds the first name line; its
    // figures follow at +1, the second name stands at +2 and the second figures at +3.
    const qsizetype first = r.lines.indexOf(QStringLiteral("婴儿推车/6901234567977"));
    ASSERT_GE(first, 0);
    // Stops the test before the indexing below could run past the end of the list.
    ASSERT_GT(r.lines.size(), first + 3);
    // Price and amount take 8 + 1 + 8 = 17 columns, which leaves 15 for the indent, the quantity
    // and the gap. The second line needs 8 + 1 + 9 = 18 and leaves 14. Both come to exactly 32.
    EXPECT_EQ(r.lines[first + 1], QStringLiteral("        1      10168.00 10168.00"));
    EXPECT_EQ(r.lines[first + 3], QStringLiteral("       10     12345.67 123456.70"));
    // The total prints without its trailing zero, while the figures lines keep two decimals.
    EXPECT_TRUE(r.lines.contains(QStringLiteral("数量合计:11   金额合计:133624.7")));
    for (const QByteArray& line : bytes.split('\n')) EXPECT_LE(line.size(), 32) << line.toStdString();
}

// Adds only the parameter, so the cases run on the same products, member and settings as the plain
// tests.
class ReceiptCases : public SaleReceipt, public ::testing::WithParamInterface<TReceiptCase> {};

TEST_P(ReceiptCases, PrintTheirBlocks)
{
    const TReceiptCase& c = GetParam();
    PostSale("LS202612160002", "ys_je, ss_je, yh_je, FK_Xj, FK_Wx, ZfbWx_ID, jf, C_id, C_Name", c.sale);
    TIniFile ini(ProgramFile(QStringLiteral("SysSetup.ini")));
    ini.WriteInteger("F_xp", "fs", c.copies);
    ini.WriteBool("F_xp", "qx", c.drawer);
    if (c.logo) {
        // 30 rows need two bands of 24, which the reading reports as 40×2.
        QImage logo(40, 30, QImage::Format_RGB32); // white, with a black bar across the middle rows
        logo.fill(Qt::white);
        for (int y = 10; y < 20; ++y)
            for (int x = 0; x < 40; ++x) logo.setPixel(x, y, qRgb(20, 20, 20));
        ASSERT_TRUE(logo.save(File(QStringLiteral("logo.bmp"))));
        // The logo's path is read from the section [xp], unlike the other settings here, which
        // stand in [F_xp].
        ini.WriteString("xp", "AdvEdit11", File(QStringLiteral("logo.bmp")));
    }
    TLoopbackPrinter printer;
    UsePrinter(printer.Name());
    PrintXP(QStringLiteral("LS202612160002"), engine::Money::fromDouble(c.change));
    const TEscPosReading r = ReadEscPos(printer.Received());
    // The pulse belongs to the printing and not to the copy: two copies with the drawer on still
    // give one.
    EXPECT_EQ(r.pulses, c.drawer ? 1 : 0);
    EXPECT_EQ(r.lines.count(QStringLiteral("单号:LS202612160002")), c.copies);
    // The search goes on after the last match, which checks the order and makes a text listed
    // twice match two separate lines. That is how the cases with two copies prove that the second
    // one is complete.
    qsizetype from = 0;
    for (const char* line : c.expected) {
        // Compares whole lines, spaces included. After a miss the start stays where it was, so the
        // remaining texts are still looked for and reported.
        const qsizetype at = r.lines.indexOf(QString::fromUtf8(line), from);
        EXPECT_GE(at, 0) << line << "\n" << r.lines.join(QLatin1Char('\n')).toStdString();
        if (at >= 0) from = at + 1;
    }
}

// The member case takes its points from two places: 14 is the sale's own jf, while 320 is the
// member's stored figure, printed without adding the 14.
INSTANTIATE_TEST_SUITE_P(
    Receipts, ReceiptCases,
    ::testing::Values(
        TReceiptCase{"WeChatPayShowsTheOrderAndNoChange", "1444.45, 1444.45, 0, 0, 1444.45, 'WFK20261216100000-T9-1', 0, '', ''", 0, 1,
                     false, false, {"找零金额:0.00", "微信支付:1444.45", "订 单 号:WFK20261216100000-T9-1"}},
        TReceiptCase{"AMemberWithCountedItemsListsThoseWithUsesLeft", "1444.45, 1444.45, 0, 1444.45, 0, '', 14, 'M1', '李娜'", 0, 1,
                     false, false,
                     {"会员卡号:M1", "会员姓名:李娜", "会员类型:普通会员", "累计消费:1520", "卡内余额:88.5", "本次积分:14", "当前积分:320",
                      "项目名称            剩余次数", "游泳服务                7"}},
        TReceiptCase{"TwoCopiesOpenTheDrawerOnce", "1444.45, 1444.45, 0, 1444.45, 0, '', 0, '', ''", 0, 2, true, false,
                     {"单号:LS202612160002", "谢谢惠顾", "单号:LS202612160002", "谢谢惠顾"}},
        TReceiptCase{"ALogoPrintsAboveTheTitlesOfEveryCopy", "1444.45, 1444.45, 0, 1444.45, 0, '', 0, '', ''", 0, 2, false, true,
                     {"[图片 40×2]", "    澜岳母婴", "[图片 40×2]", "    澜岳母婴"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The counted item whose uses are spent is left out.
TEST_F(SaleReceipt, SpentCountedItemsAreLeftOut)
{
    PostSale("LS202612160003", "ys_je, ss_je, FK_Xj, jf, C_id, C_Name", "1444.45, 1444.45, 1444.45, 0, 'M1', '李娜'");
    TLoopbackPrinter printer;
    UsePrinter(printer.Name());
    PrintXP(QStringLiteral("LS202612160003"), engine::Money());
    const QStringList lines = ReadEscPos(printer.Received()).lines;
    // Shows that the list of counted items was printed at all; otherwise the check below would
    // pass on a receipt without one.
    EXPECT_TRUE(lines.contains(QStringLiteral("游泳服务                7")));
    // 学饮杯 is also sold on this receipt, where its line goes on with a slash and the barcode. The
    // space after the name limits the check to the list of counted items.
    for (const QString& line : lines) EXPECT_FALSE(line.startsWith(QStringLiteral("学饮杯 "))) << line.toStdString();
}

// The same receipt through a device file, and through a CUPS raw queue whose device is a file where the
// machine has one (DK_CUPS_RAW_QUEUE names the queue, DK_CUPS_RAW_FILE its output file).
TEST_F(SaleReceipt, TheSameBytesGoToADeviceFileOrACupsRawQueue)
{
    PostSale("LS202612160004", "ys_je, ss_je, FK_Xj, jf, C_id", "1444.45, 1444.45, 1444.45, 0, ''");
    TLoopbackPrinter network;
    UsePrinter(network.Name());
    PrintXP(QStringLiteral("LS202612160004"), engine::Money());
    const QByteArray expected = network.Received();
    // Without this, a printing that sent nothing would make the comparisons below agree on empty
    // data.
    ASSERT_FALSE(expected.isEmpty());

    const QString device = File(QStringLiteral("lp0"));
    // Leaves an empty file in the device's place; the temporary QFile closes at the end of the
    // statement.
    QFile(device).open(QIODevice::WriteOnly);
    UsePrinter(device);
    PrintXP(QStringLiteral("LS202612160004"), engine::Money());
    QFile printed(device);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    EXPECT_EQ(printed.readAll(), expected);

    const QString queue = qEnvironmentVariable("DK_CUPS_RAW_QUEUE");
    const QString output = qEnvironmentVariable("DK_CUPS_RAW_FILE");
    // The device file has been checked by now, so skipping here drops only the CUPS part. Both
    // variables are needed.
    if (queue.isEmpty() || output.isEmpty())
        GTEST_SKIP() << "no CUPS raw queue on this machine (set DK_CUPS_RAW_QUEUE and DK_CUPS_RAW_FILE to a raw queue printing to a file)";
    // Output left by an earlier run could satisfy the wait below before this job is printed.
    QFile::remove(output);
    UsePrinter(queue);
    PrintXP(QStringLiteral("LS202612160004"), engine::Money());
    // CUPS prints the job after PrintXP has handed it over. The QFileInfo is made anew on each
    // poll because it caches the size. Output longer than expected also ends the wait and then
    // fails the comparison.
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo(output).size() >= expected.size(); }, 10000));
    QFile cups(output);
    ASSERT_TRUE(cups.open(QIODevice::ReadOnly));
    EXPECT_EQ(cups.readAll(), expected);
}

TEST_F(SaleReceipt, ModeNoneOpensNoPrinter)
{
    // The header amount does not match the three lines, which has no effect since nothing is
    // printed.
    PostSale("LS202612160005", "ys_je, ss_je, FK_Xj, jf, C_id", "86.5, 86.5, 86.5, 0, ''");
    TIniFile(ProgramFile(QStringLiteral("SysSetup.ini"))).WriteInteger("F_xp", "RadioButton1", 0);
    const QString device = File(QStringLiteral("lp0"));
    UsePrinter(device);
    PrintXP(QStringLiteral("LS202612160005"), engine::Money());
    // This test does not create the file beforehand, so one at this path could only come from the
    // printing.
    EXPECT_FALSE(QFile::exists(device));
}

TEST_F(SaleReceipt, TheDrawerKeySendsThePulseAlone)
{
    TLoopbackPrinter printer;
    UsePrinter(printer.Name());
    TIniFile(ProgramFile(QStringLiteral("SysSetup.ini"))).WriteInteger("F_xp", "RadioButton1", 0); // the mode does not matter
    Open_qx();
    // The length is given because the third byte is zero and would end the string after two bytes.
    // Comparing the whole stream shows that no text goes along with the pulse.
    EXPECT_EQ(printer.Received(), QByteArray("\x1B\x70\x00\x3C\x3F", 5));
}

// The till reads its receipt settings from [F_xp], the back office from [F_Print_Setup]: one record.
TEST_F(SaleReceipt, EachProgramReadsItsOwnSection)
{
    TIniFile ini(ProgramFile(QStringLiteral("SysSetup.ini")));
    ini.WriteString("F_Print_Setup", "bt1", QStringLiteral("后台标题"));
    ini.WriteInteger("F_Print_Setup", "fs", 3);
    EXPECT_EQ(ReceiptSettingsSection(), QStringLiteral("F_xp")); // the till's data module chose it
    // The other section already holds a different title, so this shows that its values do not leak
    // into the till's settings.
    EXPECT_EQ(TReceiptSettings::Read().bt1, QStringLiteral("澜岳母婴"));
    EXPECT_EQ(TReceiptSettings::Read().kh, 2);
    SetReceiptSettingsSection(QStringLiteral("F_Print_Setup"));
    const TReceiptSettings office = TReceiptSettings::Read();
    // Put back right after the one read, before the checks, so that later tests in the same
    // process find the till's section again.
    SetReceiptSettingsSection(QStringLiteral("F_xp"));
    EXPECT_EQ(office.bt1, QStringLiteral("后台标题"));
    EXPECT_EQ(office.fs, 3);
}

// A 384 x 50 logo: three bands of 24, 24 and 2 rows (the last padded white), top row in the high bit.
TEST(PosPrintBmp, BandsOfTwentyFourRowsWithTheTopRowInTheHighBit)
{
    // 50 rows are 24 + 24 + 2, and 384 is a width that needs both bytes of the column count.
    QImage picture(384, 50, QImage::Format_RGB32);
    picture.fill(Qt::white);
    picture.setPixel(0, 0, qRgb(0, 0, 0));       // black
    picture.setPixel(1, 0, qRgb(126, 127, 127)); // 0.3*126+0.59*127+0.11*127 = 126.7 -> 127: white
    picture.setPixel(0, 49, qRgb(0, 0, 0));      // the last row, in the third band
    const TPosPrintBmp bmp(picture);
    const QByteArray d = bmp.GetDocument();
    ASSERT_EQ(bmp.ByteLen(), d.size());
    // A band is a header of five bytes and three bytes for each column: 5 + 1152 = 1157.
    const int band = 5 + 3 * 384;
    // Six bytes open the picture, an LF follows each of the first two bands, and four bytes close
    // it: 6 + 3471 + 2 + 4 = 3483.
    ASSERT_EQ(d.size(), 6 + 3 * band + 2 + 4);
    EXPECT_EQ(d.left(6), QByteArray("\x1B\x40\n\x1B\x33\x18", 6));
    // The column count comes low byte first: 0x80 + 0x01 x 256 = 384.
    EXPECT_EQ(d.mid(6, 5), QByteArray("\x1B\x2A\x21\x80\x01", 5));
    // Offset 11 is the opening 6 plus the band's header of 5.
    EXPECT_EQ(static_cast<unsigned char>(d.at(11)), 0x80); // column 0, rows 0-7
    // Three bytes further on. The empty byte shows that a grey of 127 after rounding counts as
    // white.
    EXPECT_EQ(static_cast<unsigned char>(d.at(14)), 0x00); // column 1
    // Two bands, each with its LF, lie before it: 6 + 2 x 1158 = 2322. Row 49 is row 1 of this
    // band, so its bit is 0x80 shifted right once, 0x40.
    const int third = 6 + 2 * (band + 1);
    EXPECT_EQ(static_cast<unsigned char>(d.at(third + 5)), 0x40); // row 49 = band row 1
    EXPECT_EQ(d.right(4), QByteArray("\x1B\x33\x1E\n", 4));
}

TEST(PosPrintBmp, AMissingFileOrAPictureTooLargeGivesNoBytes)
{
    EXPECT_EQ(TPosPrintBmp(QStringLiteral("/nonexistent/logo.bmp")).ByteLen(), 0);
    // 100 rows make four full bands and one of four rows, 5 x 12,005 = 60,025 bytes. Such a
    // picture is dropped whole and not cut to fit.
    QImage huge(4000, 100, QImage::Format_RGB32); // five bands of 12,005 bytes
    huge.fill(Qt::white);
    EXPECT_EQ(TPosPrintBmp(huge).ByteLen(), 0);
}

// Modes 1 and 2: the templates get the sale's lines and figures; rendered to PDF they read back.
class TemplateReceipt : public SaleReceipt, public ::testing::WithParamInterface<std::pair<int, const char*>> {};

TEST_P(TemplateReceipt, RendersTheSaleToPdf)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    PostSale("LS202612160006", "ys_je, ss_je, FK_Xj, jf, C_id, C_Name", "1444.45, 1444.45, 1444.45, 14, 'M1', '李娜'");
    TIniFile(ProgramFile(QStringLiteral("SysSetup.ini"))).WriteInteger("F_xp", "RadioButton1", GetParam().first);
    // QFile::copy does not create folders, so the report folder must exist before the templates
    // are copied.
    QDir().mkpath(ReportFolder());
    for (const char* name : {"POSXP.dkr", "POSDJ.dkr"})
        QFile::copy(QStringLiteral(DK_FIXTURES "/../../report/") + QString::fromLatin1(name), ReportFolder() + QLatin1Char('/') + name);
    // Set only inside the sink, so it is still empty after PrintXP if no report was handed over;
    // the assertion below relies on that.
    QString pdf;
    SetReportSinkForTests([&](const TReportJob& job, const TReportTemplate& report) {
        EXPECT_TRUE(job.templateFile.endsWith(QString::fromLatin1(GetParam().second)));
        // This is the sale's FK_Xj alone. The text receipt's cash line adds the change instead.
        EXPECT_EQ(job.data.Variable(QStringLiteral("现金付款")), QStringLiteral("1444.45"));
        TReportRenderer renderer(report, job.data, ReportFolder());
        pdf = File(QStringLiteral("receipt.pdf"));
        EXPECT_TRUE(renderer.ExportPdf(pdf));
    });
    PrintXP(QStringLiteral("LS202612160006"), engine::Money::fromDouble(55.55));
    // The sink refers to local variables of this test, so it must be removed before the test
    // returns.
    SetReportSinkForTests({});
    ASSERT_FALSE(pdf.isEmpty());
    QProcess text;
    // The final "-" makes pdftotext write to standard output, where the test reads it.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(20000));
    const QString read = QString::fromUtf8(text.readAllStandardOutput());
    for (const char* expected : {"LS202612160006", "婴儿推车", "1234.50", "1444.45", "55.55", "李娜"})
        EXPECT_TRUE(read.contains(QString::fromUtf8(expected))) << expected << "\n" << read.toStdString();
}

// Pairs each mode with the template it must choose: 1 with POSXP.dkr, 2 with POSDJ.dkr.
INSTANTIATE_TEST_SUITE_P(Templates, TemplateReceipt,
                         ::testing::Values(std::pair<int, const char*>{1, "POSXP.dkr"}, std::pair<int, const char*>{2, "POSDJ.dkr"}),
                         [](const auto& info) { return info.param.first == 1 ? std::string("Roll76") : std::string("Document"); });

} // namespace
