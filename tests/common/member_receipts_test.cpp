// Member receipts: the bytes a receipt printer receives on a loopback network port (9100 style), read
// back by an ESC/POS reading of the test's own; GBK columns; the settings dialog.
#include "shop_connection.h"
#include "support/loopback_printer.h"

#include "common/print/f_print_setup.h"
#include "common/members/member_fees.h"
#include "common/print/member_receipts.h"
#include "common/settings/ini_file.h"
#include "common/ui/controls.h"
#include "common/ui/dialogs.h"
#include "platform/raw_print/gbk_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <arpa/inet.h>
#include <iconv.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace {

// An ESC/POS reading: the drawer pulses, the print mode of each line, and the lines in UTF-8.
struct TEscPosLine {
    int mode;          // ESC ! n in force while the line was printed
    QString text;
};
struct TEscPosReading {
    int pulses = 0;
    // Pulses that came before any line or loose text byte; equal to pulses when the drawer opens
    // ahead of the printing.
    int pulsesBeforeText = 0;
    QList<TEscPosLine> lines;
    QByteArray unknown;   // any other command

    QStringList Texts() const
    {
        QStringList t;
        for (const auto& l : lines) t << l.text;
        return t;
    }
};

// Goes through iconv and not through FromGbk, so an error shared by ToGbk and FromGbk cannot
// cancel itself out. GB18030 contains GBK.
QString DecodeGbk(const QByteArray& gbk)
{
    iconv_t cd = iconv_open("UTF-8", "GB18030");
    // A two-byte character becomes at most three bytes in UTF-8, so three output bytes for each
    // input byte are enough.
    QByteArray out(gbk.size() * 3 + 4, '\0');
    char* in = const_cast<char*>(gbk.constData());
    size_t inLeft = size_t(gbk.size()), outLeft = size_t(out.size());
    char* o = out.data();
    iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    // iconv lowers outLeft by what it writes; the rest of the buffer is cut off so that no zero
    // bytes end up in the text.
    out.truncate(out.size() - qsizetype(outLeft));
    return QString::fromUtf8(out);
}

// Walks the bytes once, with the print mode as state, and closes a line at each line feed. Looking
// at single bytes works because the second byte of a GBK character is 0x40 or higher and cannot
// pass for ESC or a line feed.
TEscPosReading Read(const QByteArray& bytes)
{
    TEscPosReading r;
    int mode = 0;
    QByteArray line;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\x1B' && i + 1 < bytes.size()) {
            if (bytes[i + 1] == 'p' && i + 4 < bytes.size()) {
                // The length 5 is given because the pulse contains a zero byte, at which a plain
                // literal would end.
                EXPECT_EQ(bytes.mid(i, 5), QByteArray("\x1B\x70\x00\x3C\x3F", 5));
                ++r.pulses;
                if (r.lines.isEmpty() && line.isEmpty()) ++r.pulsesBeforeText;
                // Together with the loop's own step this passes the five bytes of the pulse; the
                // mode command below passes three in the same way.
                i += 4;
            } else if (bytes[i + 1] == '!' && i + 2 < bytes.size()) {
                mode = static_cast<unsigned char>(bytes[i + 2]);
                i += 2;
            } else {
                // Only ESC and the command byte are set aside. Parameters of an unknown command
                // run on into the line text, so such a command also disturbs the expected lines.
                r.unknown += bytes.mid(i, 2);
                ++i;
            }
        } else if (c == '\n') {
            // The mode is taken at the line feed, so a change within a line counts for the whole
            // line.
            r.lines << TEscPosLine{mode, DecodeGbk(line)};
            line.clear();
        } else {
            line += c;
        }
    }
    EXPECT_TRUE(line.isEmpty()) << "bytes after the last line feed";
    return r;
}

// Fixture for receipts with a fixed print time. A test stores its settings first and then prints;
// the print functions take only the receipt data and find printer, titles and copies in what was
// stored.
class MemberReceipts : public ShopConnection {
protected:
    void SetUp() override
    {
        ShopConnection::SetUp();
        // The print time is part of the receipt, so a running clock would make the expected lines
        // change from run to run.
        SetReceiptClockForTests([] { return QDateTime(QDate(2026, 12, 15), QTime(9, 30, 5)); });
    }
    void TearDown() override
    {
        // Takes the fixed clock away again so that it does not reach tests outside this fixture.
        SetReceiptClockForTests({});
        ShopConnection::TearDown();
    }
    void settings(const TReceiptSettings& s) { s.Write(); }

    // Base data that the tests copy and alter. The amount put on the card is the payment plus the
    // gift, 100 + 20.5 = 120.5, and the balance 350.5 is printed as given.
    TPrint_Hycz topUp() const
    {
        TPrint_Hycz h;
        h.hykh = QStringLiteral("M0001");
        h.hymc = QStringLiteral("张小红");
        h.rq = QStringLiteral("2026-12-15 09:30");
        h.knje = TMoney::fromDouble(350.5);
        h.czje = TMoney::fromUnits(100);
        h.yhje = TMoney::fromDouble(20.5);
        h.czy = QStringLiteral("admin");
        h.fkfs = QStringLiteral("现金");
        h.bz = QStringLiteral("周年庆");
        return h;
    }
};

} // namespace

TEST(ReceiptColumns, LeftStrExCountsBytesAndNeverSplitsACharacter)
{
    struct TCase {
        const char* text;
        int count;
        const char* expected;
    };
    const TCase cases[] = {
        {"P01", 10, "P01       "},              // filled with blanks to 10 bytes
        {"0123456789AB", 10, "0123456789"},     // cut to 10
        {"婴儿奶粉一段", 16, "婴儿奶粉一段    "}, // 12 bytes, filled
        {"a婴儿奶粉一段加厚款", 16, "a婴儿奶粉一段加"}, // byte 16 starts 厚: cut to 15
        {"婴儿奶粉一段加厚款", 16, "婴儿奶粉一段加厚"}, // 16 bytes, 8 characters exactly
        {"", 4, "    "},
    };
    for (const TCase& c : cases) {
        // The count is in GBK bytes, two for each Chinese character. In the fourth case the a and
        // seven characters make 15 bytes; the next character would need bytes 16 and 17, so it is
        // dropped whole.
        const QByteArray column = LeftStrEx(ToGbk(QString::fromUtf8(c.text)), c.count);
        EXPECT_EQ(DecodeGbk(column).toStdString(), c.expected) << c.text;
        // At most and not exactly: a column cut in front of a split character stays one byte short
        // and is not filled up.
        EXPECT_LE(column.size(), c.count);
    }
    // Compares raw bytes, as a round trip alone would also succeed with a wrong but reversible
    // encoding.
    EXPECT_EQ(ToGbk(QStringLiteral("会员")), QByteArray("\xBB\xE1\xD4\xB1"));
    EXPECT_EQ(FromGbk(ToGbk(QStringLiteral("卡内余额：12元"))), QStringLiteral("卡内余额：12元"));
}

TEST_F(MemberReceipts, TopUpReceiptOnANetworkPrinter)
{
    TLoopbackPrinter printer;
    // After the printer come two titles, two footers, the drawer switch, the blank lines at the
    // end (kh) and the number of copies (fs).
    settings({printer.Name(), QStringLiteral("澜岳母婴"), QStringLiteral("中山北路店"), QStringLiteral("谢谢惠顾"), QString(), true, 2, 2});
    Print_hycz(topUp());
    const TEscPosReading r = Read(printer.Received());
    EXPECT_EQ(r.pulses, 1);
    EXPECT_EQ(r.pulsesBeforeText, 1);
    EXPECT_TRUE(r.unknown.isEmpty());
    const QString stars(32, QLatin1Char('*'));
    // Title 1 has 4 characters and gets 8 - 4/2 = 6 blanks; title 2 has 5 and gets 16 - 5/2 = 14,
    // as the division drops the half.
    const QStringList copy = {
        QStringLiteral("      澜岳母婴"), QStringLiteral("              中山北路店"), stars, QStringLiteral("         会员充值"), stars,
        QStringLiteral("充值时间：2026-12-15 09:30"), QStringLiteral("会员编号：M0001"), QStringLiteral("会员名称：张小红"),
        QStringLiteral("卡内余额：350.5元"), stars, QStringLiteral("交费金额：100元"), QStringLiteral("赠送金额：20.5元"),
        QStringLiteral("实际存入：120.5元"), QStringLiteral("付款方式：现金"), stars, QStringLiteral("操作员：admin"),
        QStringLiteral("打印时间：2026-12-15 09:30:05"), QStringLiteral("备注：周年庆"), stars, QStringLiteral("谢谢惠顾"),
        QString(), QString(), QString()};   // the empty second footer, then 2 blank lines
    // Two copies carry the same lines one after the other, while the drawer gets one pulse for the
    // whole job.
    EXPECT_EQ(r.Texts(), copy + copy);
    // 0x10 is double height and 0x20 double width. Title 2 must be back at 0, or the enlarged
    // print would run on through the receipt.
    EXPECT_EQ(r.lines[0].mode, 0x30);   // title 1 double height and width
    EXPECT_EQ(r.lines[1].mode, 0);
}

// Title blanks: 8 - characters/2 before title 1, 16 - characters/2 before title 2, none when 0 or less.
TEST_F(MemberReceipts, TitlesWithAndWithoutBlanks)
{
    struct TCase {
        QString bt1, bt2;
        QStringList expected;   // the lines before the first separator
        int firstMode;
    };
    // Exactly the lengths at which the blanks reach zero: 8 - 16/2 and 16 - 32/2.
    const QString sixteen(16, QChar(0x5B9D));
    const QString thirtyTwo(32, QLatin1Char('x'));
    const TCase cases[] = {
        {QStringLiteral("ab"), QString(), {QStringLiteral("       ab")}, 0x10},
        {sixteen, thirtyTwo, {sixteen, thirtyTwo}, 0x10},
        {QString(), QStringLiteral("小票"), {QStringLiteral("               小票")}, 0},
        {QString(), QString(), {}, 0},
    };
    for (const TCase& c : cases) {
        TLoopbackPrinter printer;
        settings({printer.Name(), c.bt1, c.bt2, {}, {}, false, 0, 1});
        TPrint_Hycz h = topUp();
        h.Ysje = TMoney::fromUnits(10);
        // No rows are stored under this ID, so the receipt has no items to list.
        h.ID = QStringLiteral("none");
        Print_hyjc(h);
        const TEscPosReading r = Read(printer.Received());
        const qsizetype separator = r.Texts().indexOf(QString(32, QLatin1Char('*')));
        // An empty title prints no line. With both empty the separator is the first line, so its
        // index is 0 and the expected list is empty.
        EXPECT_EQ(r.Texts().mid(0, separator), c.expected) << c.bt1.toStdString();
        // This receipt prints title 1 in double height only, 0x10, where the top-up receipt uses
        // 0x30.
        EXPECT_EQ(r.lines.first().mode, c.firstMode);
        EXPECT_EQ(r.lines.last().text, QString());   // kh 0: the copy ends with the second footer (empty)
    }
}

TEST_F(MemberReceipts, ZeroCopiesStillPulseTheDrawer)
{
    TLoopbackPrinter printer;
    settings({printer.Name(), QStringLiteral("标题"), {}, {}, {}, true, 10, 0});
    Print_hycz(topUp());
    const QByteArray bytes = printer.Received();
    // The ten blank lines belong to a copy, so without copies they are not sent either.
    EXPECT_EQ(bytes, QByteArray("\x1B\x70\x00\x3C\x3F", 5));
}

TEST_F(MemberReceipts, ServiceFeeListsItemsAndRefundPrintsTheReturnedCounts)
{
    // The fee receipt finds its items through the fee's ID, with the names from PartBasic and the
    // counts from M_JckjfMx.
    sql("insert into PartBasic (P_ID, P_Name) values ('S01', '婴儿游泳'), ('S02', 'D婴儿抚触按摩加长疗程');"
        "insert into M_JckjfMx (Jckjf_ID, P_ID, M_ID, KyCs, SyCs) values ('JC001', 'S01', 'M0001', 10, 10), "
        "('JC001', 'S02', 'M0001', 5, 5)");
    TPrint_Hycz fee = topUp();
    fee.ID = QStringLiteral("JC001");
    fee.Ysje = TMoney::fromUnits(300);
    fee.Ssje = TMoney::fromUnits(280);
    // Payment from the card prints 储值卡 and overrides the payment method 现金 that topUp filled in.
    fee.CzkFk = true;
    {
        TLoopbackPrinter printer;
        settings({printer.Name(), {}, {}, {}, {}, false, 0, 1});
        Print_hyjc(fee);
        const QStringList t = Read(printer.Received()).Texts();
        EXPECT_TRUE(t.contains(QStringLiteral("         会员计次交费")));
        EXPECT_TRUE(t.contains(QStringLiteral("商品编号  商品名称    可用次数")));
        // The code column takes 10 bytes and the name 16: S01 with 7 blanks, 8 bytes of name with
        // 8 blanks, then the count.
        EXPECT_TRUE(t.contains(QStringLiteral("S01       婴儿游泳        10")));
        // Byte 16 of the name starts 长: the name is cut to 15 bytes, without fill.
        EXPECT_TRUE(t.contains(QStringLiteral("S02       D婴儿抚触按摩加5"))) << t.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("应收金额：300元")));
        EXPECT_TRUE(t.contains(QStringLiteral("实收金额：280元")));
        EXPECT_TRUE(t.contains(QStringLiteral("付款方式：储值卡")));
    }
    TPrint_Hycz refund = fee;
    // Negative amounts turn the same function to the refund wording: title, count column and both
    // amount labels change.
    refund.Ysje = TMoney::fromUnits(-60);
    refund.Ssje = TMoney::fromUnits(-60);
    refund.CzkFk = false;
    refund.fkfs = QStringLiteral("现金");
    // The returned items come with the receipt data. The refund still carries ID JC001, so S02
    // would appear if the stored rows were listed instead.
    refund.Tcs = {{QStringLiteral("S01"), QStringLiteral("婴儿游泳"), 3}};
    TLoopbackPrinter printer;
    settings({printer.Name(), {}, {}, {}, {}, false, 0, 1});
    Print_hyjc(refund);
    const QStringList t = Read(printer.Received()).Texts();
    EXPECT_TRUE(t.contains(QStringLiteral("         会员计次退费")));
    EXPECT_TRUE(t.contains(QStringLiteral("商品编号  商品名称    退回次数")));
    EXPECT_TRUE(t.contains(QStringLiteral("S01       婴儿游泳        3")));
    EXPECT_FALSE(t.join(QLatin1Char('\n')).contains(QStringLiteral("S02")));
    EXPECT_TRUE(t.contains(QStringLiteral("应退金额：-60元")));
    EXPECT_TRUE(t.contains(QStringLiteral("实退金额：-60元")));
    EXPECT_TRUE(t.contains(QStringLiteral("付款方式：现金")));
}

// The refund dialog hands over the amounts as entered (positive); the receipt still prints as a refund,
// also when only money is given back (nothing due).
TEST_F(MemberReceipts, ARefundFromTheDialogPrintsAsARefundAlsoOfMoneyOnly)
{
    // The stored balance of 120 differs from the 350.5 in topUp, so the balance line shows which
    // of the two was printed.
    sql("insert into Member (M_ID, M_Name, M_Type, M_Money) values ('M0001', '张小红', '普通', 120)");
    const struct {
        int due, paid;
        const char* dueLine;
        const char* paidLine;
    } cases[] = {{60, 50, "应退金额：-60元", "实退金额：-50元"}, {0, 20, "应退金额：0元", "实退金额：-20元"}};
    for (const auto& c : cases) {
        TPrint_Hycz refund = topUp();
        refund.Ysje = TMoney::fromUnits(c.due);
        refund.Ssje = TMoney::fromUnits(c.paid);
        refund.Tcs = {{QStringLiteral("S01"), QStringLiteral("婴儿游泳"), 1}};
        TLoopbackPrinter printer;
        settings({printer.Name(), {}, {}, {}, {}, false, 0, 1});
        // The flag marks the refund, because the sign cannot: the dialog's amounts are positive
        // and the due amount may be 0. Due 60 and paid 50 print as -60 and -50, and a due 0 prints
        // without a minus.
        PrintCountedServiceReceipt(refund, true);
        const QStringList t = Read(printer.Received()).Texts();
        EXPECT_TRUE(t.contains(QStringLiteral("         会员计次退费"))) << c.paidLine;
        EXPECT_TRUE(t.contains(QString::fromUtf8(c.dueLine))) << t.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(t.contains(QString::fromUtf8(c.paidLine)));
        EXPECT_TRUE(t.contains(QStringLiteral("卡内余额：120元"))) << "the balance read after the refund";
    }
}

TEST_F(MemberReceipts, APrinterThatCannotBeOpenedSaysSoAndNoPrinterSetIsSilent)
{
    TScriptedUiHandler ui;
    settings({QStringLiteral("/nonexistent/usb/lp9"), {}, {}, {}, {}, true, 1, 1});
    // Messages are announced before the call that raises them, since the handler answers while
    // Print_hycz is running.
    ui.expectMessageContaining(QStringLiteral("系统信息"), QStringLiteral("小票打印机“/nonexistent/usb/lp9”无法打开"));
    Print_hycz(topUp());
    // A closed port: refused.
    int port = 0;
    {
        // A port taken and given back, so nothing listens on it.
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays 0, which lets the system choose a free one; getsockname then tells which
        // it was.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        // The address holds the port in network byte order, so it is turned round before it goes
        // into the printer name.
        port = ntohs(a.sin_port);
        ::close(fd);
    }
    settings({QStringLiteral("socket://127.0.0.1:%1").arg(port), {}, {}, {}, {}, false, 1, 1});
    ui.expectMessageContaining(QStringLiteral("系统信息"), QStringLiteral("无法打开"));
    Print_hycz(topUp());
    // An empty printer name means that printing is not set up. Even with the drawer switched on,
    // nothing is reported.
    settings({QString(), {}, {}, {}, {}, true, 1, 1});
    Print_hycz(topUp());   // no message expected
    EXPECT_TRUE(ui.done());
}

TEST_F(MemberReceipts, DeviceFilePrinterReceivesTheSameBytes)
{
    const QString device = QString::fromStdString(programFolder.str()) + QStringLiteral("/lp0");
    // The file has to exist beforehand, as a device node would; it stands in for the printer port.
    QFile(device).open(QIODevice::WriteOnly);
    const TReceiptSettings s{device, QStringLiteral("澜岳"), {}, {}, {}, true, 1, 1};
    settings(s);
    Print_hycz(topUp());
    QFile file(device);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Both sides contain the print time and match only because the fixture holds the clock still.
    EXPECT_EQ(file.readAll(), TopUpReceiptBytes(topUp(), s));
}

TEST_F(MemberReceipts, SettingsDialogSavesTheChosenPrinterAndRefusesNone)
{
    {
        // The dialog offers the devices listed in this section. The inner block closes the file
        // before the dialog is created.
        TIniFile ini(QStringLiteral("SysSetup.ini"));
        ini.WriteString(QStringLiteral("Receipt_Devices"), QStringLiteral("Device1"), QStringLiteral("socket://192.0.2.7:9100"));
        ini.WriteString(QStringLiteral("Receipt_Devices"), QStringLiteral("Device2"), QStringLiteral("POS58 on shop-pc"));
    }
    TScriptedUiHandler ui;
    // Runs while ShowModal shows the dialog further down, so the steps in here come after the
    // messages have been announced.
    ui.onDialog(QStringLiteral("F_Print_Setup"), [](QDialog* d) {
        // Saves a picture of the dialog only when the environment variable names a folder; normal
        // runs skip it.
        if (const QString shots = qEnvironmentVariable("DK_REPORT_SHOTS"); !shots.isEmpty()) {
            d->show();
            d->grab().save(shots + QStringLiteral("/print_setup.png"));
        }
        auto* list = Control<QComboBox>(d, QStringLiteral("AdvComboBox1"));
        EXPECT_EQ(list->currentIndex(), -1);   // nothing stored yet
        EXPECT_EQ(Control<QSpinBox>(d, QStringLiteral("AdvSpinEdit1"))->value(), 10);
        EXPECT_EQ(Control<QSpinBox>(d, QStringLiteral("AdvSpinEdit2"))->value(), 1);
        // Saving without a printer must bring the message and leave the dialog open, since the
        // steps after this go on working in it.
        QTest::keyClick(d, Qt::Key_F5);   // no printer chosen
        list->setCurrentIndex(list->findText(QStringLiteral("POS58 on shop-pc")));
        TypeText(Control<QLineEdit>(d, QStringLiteral("AdvEdit1")), QStringLiteral("澜岳母婴"));
        Control<QCheckBox>(d, QStringLiteral("CheckBox1"))->setChecked(true);
        auto* copies = Control<QSpinBox>(d, QStringLiteral("AdvSpinEdit2"));
        copies->setValue(2);
        auto* last = Control<QLineEdit>(d, QStringLiteral("AdvEdit4"));
        last->setFocus();
        QTest::keyClick(last, Qt::Key_Return);   // Enter in the last footer saves
    });
    // The order matches the handler: first the refusal after F5, then the success after Enter.
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("请选择打印机！"));
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("保存成功！"));
    TF_Print_Setup dialog;
    EXPECT_EQ(ShowModal(dialog), QDialog::Accepted);
    EXPECT_TRUE(ui.done());
    const TReceiptSettings s = TReceiptSettings::Read();
    // Of the entry "POS58 on shop-pc" only the part after " on " is stored as the printer name.
    EXPECT_EQ(s.Print_Name, QStringLiteral("shop-pc"));
    EXPECT_EQ(s.bt1, QStringLiteral("澜岳母婴"));
    EXPECT_TRUE(s.qx);
    EXPECT_EQ(s.fs, 2);
    // Not touched in the dialog, so the default of 10 blank lines is saved along with the changed
    // values.
    EXPECT_EQ(s.kh, 10);
}
