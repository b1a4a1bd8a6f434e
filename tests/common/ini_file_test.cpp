// The settings files: TIniFile and the program folder.
#include "common/settings/ini_file.h"
#include "common/settings/program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs TIniFile and the program folder functions against real files in a temporary directory,
// which gtest builds anew for each test and Qt removes afterwards. A typical test seeds the file
// as raw bytes, works on it through a TIniFile, then checks the values it returns or the bytes
// left on disk. Comparing bytes makes line endings, key order, comments and spelling part of what
// is tested, so a change in how the class saves shows up even when every value still reads back
// correctly.
class IniFile : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString& name = QStringLiteral("SysSetup.ini")) const { return dir.filePath(name); }

    // No Text flag is given, so the bytes reach the disk unchanged and CRLF tests mean what they
    // say. A failed ASSERT here leaves only this helper, not the calling test.
    void writeFile(const QByteArray& bytes, const QString& name = QStringLiteral("SysSetup.ini")) const
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that can't be opened gives an empty array, just like an empty file, so tests about
    // absence ask QFile::exists instead.
    QByteArray readFile(const QString& name = QStringLiteral("SysSetup.ini")) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

TEST_F(IniFile, SectionsAndKeysWithoutRegardToCase)
{
    writeFile("[user]\nserver_name=192.168.1.5\nSoftVer=2\n[F_Remind]\nCheckBox1=0\n");
    TIniFile ini(path());
    EXPECT_EQ(ini.ReadString(QStringLiteral("USER"), QStringLiteral("Server_Name")), QStringLiteral("192.168.1.5"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("User"), QStringLiteral("softver"), 0), 2);
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("f_remind"), QStringLiteral("checkbox1"), true));
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("F_REMIND")));
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("user"), QStringLiteral("SOFTVER")));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("user"), QStringLiteral("server_port")));

    EXPECT_TRUE(ini.WriteString(QStringLiteral("USER"), QStringLiteral("SERVER_NAME"), QStringLiteral("10.0.0.1")));
    // The write under SERVER_NAME found the existing key and changed its value only: no second key
    // appears, and the old spelling and position stay.
    EXPECT_EQ(ini.ReadSection(QStringLiteral("user")), (QStringList{QStringLiteral("server_name"), QStringLiteral("SoftVer")}));
    EXPECT_EQ(readFile(), QByteArray("[user]\nserver_name=10.0.0.1\nSoftVer=2\n[F_Remind]\nCheckBox1=0\n"));
}

TEST_F(IniFile, ChineseValuesRoundTrip)
{
    {
        // The inner scope destroys this instance, so the one opened later has to get its values
        // from the disk.
        TIniFile ini(path());
        ASSERT_TRUE(ini.WriteString(QStringLiteral("F_Cgjh"), QStringLiteral("AdvComboBox1"), QStringLiteral("上海澜岳母婴用品有限公司")));
        ASSERT_TRUE(ini.WriteString(QStringLiteral("打印设置"), QStringLiteral("模板"), QStringLiteral("销售单（A4）")));
    }
    // Pins the encoding on disk to UTF-8; a round trip alone would also pass with any other
    // encoding that can hold these characters.
    EXPECT_TRUE(readFile().contains(QStringLiteral("AdvComboBox1=上海澜岳母婴用品有限公司").toUtf8()));
    TIniFile again(path());
    EXPECT_EQ(again.ReadString(QStringLiteral("f_cgjh"), QStringLiteral("advcombobox1")), QStringLiteral("上海澜岳母婴用品有限公司"));
    EXPECT_EQ(again.ReadString(QStringLiteral("打印设置"), QStringLiteral("模板")), QStringLiteral("销售单（A4）"));
}

TEST_F(IniFile, MissingKeysGiveTheDefault)
{
    writeFile("[user]\nserver_port=\nSoftVer=abc\n");
    TIniFile ini(path());
    EXPECT_EQ(ini.ReadString(QStringLiteral("user"), QStringLiteral("server_name")), QString());
    // A key that is present but empty counts as found: the result is the empty text, not the
    // default 8014. Only a missing key or section gives the default.
    EXPECT_EQ(ini.ReadString(QStringLiteral("user"), QStringLiteral("server_port"), QStringLiteral("8014")), QString());
    EXPECT_EQ(ini.ReadString(QStringLiteral("nosuch"), QStringLiteral("x"), QStringLiteral("d")), QStringLiteral("d"));
    // For integers a value that doesn't parse is treated like a missing one, so abc gives 7.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("user"), QStringLiteral("SoftVer"), 7), 7);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("user"), QStringLiteral("missing"), -1), -1);
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("F_Remind"), QStringLiteral("CheckBox1"), true));
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("F_Remind"), QStringLiteral("CheckBox1"), false));
    EXPECT_TRUE(ini.ReadSection(QStringLiteral("nosuch")).isEmpty());
    // No file at all: everything reads as its default and nothing is written by reading.
    TIniFile none(path(QStringLiteral("Grid.ini")));
    EXPECT_EQ(none.ReadInteger(QStringLiteral("F_Part"), QStringLiteral("Width"), 80), 80);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("Grid.ini"))));
}

TEST_F(IniFile, WritingKeepsOtherSectionsKeysAndComments)
{
    // The seed mixes CRLF endings, a comment between keys, spaces around an equals sign and a
    // blank line between sections, all of which must survive the three writes below.
    writeFile("; settings of the back office\r\n[user]\r\nserver_name = host1\r\n; the port\r\nserver_port=8080\r\n\r\n"
              "[IC]\r\nPort=1\r\n");
    TIniFile ini(path());
    ASSERT_TRUE(ini.WriteString(QStringLiteral("user"), QStringLiteral("SoftVer"), QStringLiteral("1")));
    ASSERT_TRUE(ini.WriteInteger(QStringLiteral("IC"), QStringLiteral("Port"), 3));
    ASSERT_TRUE(ini.WriteBool(QStringLiteral("F_Hint"), QStringLiteral("RadioButton1"), true));
    // SoftVer goes straight after the last key of its section, before the blank line, so it
    // doesn't drift towards [IC]. The new section is set off by a blank line, and added lines take
    // over the CRLF of the file.
    EXPECT_EQ(readFile(), QByteArray("; settings of the back office\r\n[user]\r\nserver_name = host1\r\n; the port\r\n"
                                     "server_port=8080\r\nSoftVer=1\r\n\r\n[IC]\r\nPort=3\r\n\r\n[F_Hint]\r\nRadioButton1=1\r\n"));
    // The spaces around the equals sign stay in the file but are not part of the value.
    EXPECT_EQ(ini.ReadString(QStringLiteral("user"), QStringLiteral("server_name")), QStringLiteral("host1"));
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("f_hint"), QStringLiteral("radiobutton1")));
}

TEST_F(IniFile, KeysAndValuesKeepTheCaseWritten)
{
    TIniFile ini(path());
    ASSERT_TRUE(ini.WriteString(QStringLiteral("SMS"), QStringLiteral("SMS_Send"), QStringLiteral("True")));
    ASSERT_TRUE(ini.WriteString(QStringLiteral("sms"), QStringLiteral("Net"), QStringLiteral("MixedCase")));
    ASSERT_TRUE(ini.WriteString(QStringLiteral("SMS"), QStringLiteral("sms_send"), QStringLiteral("FaLsE")));
    // The first spelling of a section or key wins, while the value is taken as last written:
    // sms_send changes the text to FaLsE but the key stays SMS_Send. A file created from nothing
    // gets plain LF endings.
    EXPECT_EQ(readFile(), QByteArray("[SMS]\nSMS_Send=FaLsE\nNet=MixedCase\n"));
    EXPECT_EQ(ini.ReadSections(), QStringList{QStringLiteral("SMS")});
    EXPECT_EQ(ini.ReadSection(QStringLiteral("sms")), (QStringList{QStringLiteral("SMS_Send"), QStringLiteral("Net")}));
}

TEST_F(IniFile, EraseSectionAndDeleteKey)
{
    // The section occurs twice in different case; erasing it must remove both blocks, or the
    // second would surface as if nothing had been erased.
    writeFile("[F_Part]\nDBGridEh1=a\n[F_Cgjh]\nDBGridEh1=b\n[f_part]\nx=1\n");
    TIniFile ini(path());
    ASSERT_TRUE(ini.EraseSection(QStringLiteral("F_PART")));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("F_Part")));
    EXPECT_EQ(readFile(), QByteArray("[F_Cgjh]\nDBGridEh1=b\n"));
    ASSERT_TRUE(ini.DeleteKey(QStringLiteral("f_cgjh"), QStringLiteral("dbgrideh1")));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("F_Cgjh"), QStringLiteral("DBGridEh1")));
    // Deleting the last key leaves the empty section header in place.
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("F_Cgjh")));
}

TEST_F(IniFile, IntegersBoolsAndOddLines)
{
    // Starts with a UTF-8 byte order mark, which must not hide the first section. The hex escape
    // ends at the bracket because that is no hex digit.
    writeFile("\xEF\xBB\xBF[a]\nhex=0x1F\ndollar=$10\nneg=-5\nyes=true\nno=False\nnoequals\n=orphan\nk=v=w\n[a]\nhex=99\n");
    TIniFile ini(path());
    // With a repeated section the first occurrence answers: 0x1F is 16 + 15 = 31, not the 99
    // further down.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("a"), QStringLiteral("hex")), 31);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("a"), QStringLiteral("dollar")), 16);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("a"), QStringLiteral("neg")), -5);
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("a"), QStringLiteral("yes")));
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("a"), QStringLiteral("no"), true));
    // The line is split at its first equals sign only; later ones belong to the value.
    EXPECT_EQ(ini.ReadString(QStringLiteral("a"), QStringLiteral("k")), QStringLiteral("v=w"));
    // A line break inside a value would start a new line in the file, so it is stored as a space.
    ASSERT_TRUE(ini.WriteString(QStringLiteral("a"), QStringLiteral("k"), QStringLiteral("two\nlines")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("a"), QStringLiteral("k")), QStringLiteral("two lines"));
    // Such a key would read back as bad with the value key=x, so the write is refused.
    EXPECT_FALSE(ini.WriteString(QStringLiteral("a"), QStringLiteral("bad=key"), QStringLiteral("x")));
    EXPECT_FALSE(ini.WriteString(QStringLiteral("a"), QString(), QStringLiteral("x")));
    // Lines that are not key and value pairs are kept, and the second [a] is left alone.
    EXPECT_TRUE(readFile().contains("noequals\n=orphan\nk=two lines\n[a]\nhex=99\n"));
}

TEST_F(IniFile, BatchedWritesAndChangesByAnotherInstance)
{
    {
        TIniFile grid(path(QStringLiteral("Grid.ini")));
        grid.setAutoSave(false);
        for (int i = 0; i < 50; ++i)
            grid.WriteInteger(QStringLiteral("F_Part"), QStringLiteral("Col%1").arg(i), i * 10);
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("Grid.ini"))));
    }   // saved when destroyed
    TIniFile first(path(QStringLiteral("Grid.ini")));
    EXPECT_EQ(first.ReadInteger(QStringLiteral("F_Part"), QStringLiteral("Col49")), 490);
    TIniFile second(path(QStringLiteral("Grid.ini")));
    ASSERT_TRUE(second.WriteString(QStringLiteral("F_Part"), QStringLiteral("Col0"), QStringLiteral("5")));
    // The first instance had already read the file when the second changed it, so it must notice
    // the change on disk; from its old content it would answer 0.
    EXPECT_EQ(first.ReadInteger(QStringLiteral("F_Part"), QStringLiteral("Col0")), 5);
    ASSERT_TRUE(first.WriteString(QStringLiteral("F_Cgjh"), QStringLiteral("x"), QStringLiteral("y")));
    // Saving from the first instance must not put its old Col0 back. The temporary instance reads
    // the file afresh to prove it.
    EXPECT_EQ(TIniFile(path(QStringLiteral("Grid.ini"))).ReadInteger(QStringLiteral("F_Part"), QStringLiteral("Col0")), 5);
}

TEST_F(IniFile, UnwritableFileReportsFailure)
{
    TIniFile ini(dir.filePath(QStringLiteral("no/such/folder/SysSetup.ini")));
    EXPECT_FALSE(ini.WriteString(QStringLiteral("user"), QStringLiteral("SoftVer"), QStringLiteral("1")));
    EXPECT_FALSE(ini.ErrorString().isEmpty());
    // The failed save is reported, yet the value stays in memory and this instance goes on
    // returning it.
    EXPECT_EQ(ini.ReadString(QStringLiteral("user"), QStringLiteral("SoftVer")), QStringLiteral("1"));
}

TEST_F(IniFile, RelativeNamesLieInTheProgramFolder)
{
    EXPECT_EQ(ProgramFolder(), QCoreApplication::applicationDirPath());
    // The override is shared by the whole process, so it has to be taken back before the test
    // ends, or later tests would resolve relative names here.
    SetProgramFolderForTests(dir.path());
    {
        TIniFile ini(QStringLiteral("SysSetup.ini"));
        EXPECT_EQ(ini.FileName(), path());
        ASSERT_TRUE(ini.WriteString(QStringLiteral("user"), QStringLiteral("SoftVer"), QStringLiteral("2")));
    }
    // The path is only put together; nothing named report exists in the folder.
    EXPECT_EQ(ProgramFile(QStringLiteral("report")), dir.filePath(QStringLiteral("report")));
    SetProgramFolderForTests(QString());
    EXPECT_EQ(ProgramFolder(), QCoreApplication::applicationDirPath());
    EXPECT_TRUE(readFile().contains("SoftVer=2"));
}
