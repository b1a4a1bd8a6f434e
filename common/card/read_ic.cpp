/*
 * Reads a member number from a card into an edit box. Read_IC picks the card kind from the
 * settings: the SLE4442 path opens the reader, checks for a card, presents the password and then
 * reads memory, showing a message at the step that fails, while the M1 path fails silently. All
 * steps share one reader object that outlives the call, and they read the ini file anew, so
 * changed settings apply without a restart.
 */
#include "common/card/read_ic.h"

#include "common/core/scrambler.h"
#include "common/settings/ini_file.h"
#include "common/settings/program_folder.h"
#include "common/ui/messages.h"

#include <QLineEdit>
#include <QRegularExpression>

namespace {

// The number is taken from bytes 32 to 51 of the card's main memory.
constexpr int kNumberAddress = 32;
constexpr int kNumberBytes = 20;
const QString kFactoryPassword = QStringLiteral("ffffff");

std::unique_ptr<TCardReader>& ReaderSlot()
{
    static std::unique_ptr<TCardReader> reader;
    return reader;
}

// While set, Reader() keeps the injected reader whatever the settings say.
bool readerFromTest = false;

// The reader of the settings, made again when they changed since the last read.
TCardReader& Reader(const TCardReaderSettings& settings)
{
    static TCardDriver madeFor = TCardDriver::Pcsc;
    static QString madeWith;
    // The port is not compared because it goes to Open on each read. Replacing the reader destroys
    // the old one, so a reference from an earlier call must not be kept across this one.
    if (!readerFromTest && (!ReaderSlot() || madeFor != settings.ICDriver || madeWith != settings.ICReader)) {
        ReaderSlot() = MakeCardReader(settings.ICDriver, settings.ICReader);
        madeFor = settings.ICDriver;
        madeWith = settings.ICReader;
    }
    return *ReaderSlot();
}

// Always returns false, so a failing step can show its message and return in one statement.
bool Fail(QWidget* owner, const char16_t* message)
{
    Q_UNUSED(owner); // the ui layer puts a message over the active window, which is the calling form
    InfoBox(QString::fromUtf16(message));
    return false;
}

} // namespace

TCardReaderSettings ReadCardReaderSettings()
{
    TIniFile ini(ProgramFile(QStringLiteral("Sys_Setup.ini")));
    const QString section = QStringLiteral("IC");
    TCardReaderSettings s;
    s.ICzt = ini.ReadBool(section, QStringLiteral("ICzt"), false);
    s.IClx = ini.ReadInteger(section, QStringLiteral("IClx"), 0);
    s.ICdk = ini.ReadInteger(section, QStringLiteral("ICdk"), 0);
    s.ICPWD = ini.ReadString(section, QStringLiteral("ICPWD"));
    // Any value other than 1 selects PC/SC.
    s.ICDriver = ini.ReadInteger(section, QStringLiteral("ICDriver"), 0) == 1 ? TCardDriver::Simulated : TCardDriver::Pcsc;
    s.ICReader = ini.ReadString(section, QStringLiteral("ICReader"));
    s.M1Key = QByteArray::fromHex(ini.ReadString(section, QStringLiteral("M1Key"), QStringLiteral("FFFFFFFFFFFF")).toLatin1());
    s.M1Block = ini.ReadInteger(section, QStringLiteral("M1Block"), 4);
    return s;
}

std::optional<QByteArray> CardPasswordBytes(const QString& ICPWD)
{
    QString password;
    try {
        password = ICPWD.isEmpty() ? kFactoryPassword : UncrypStr(ICPWD, CardPasswordKey());
    } catch (const EConvertError&) {
        return std::nullopt;
    }
    // Checked before decoding because fromHex skips characters that are not hexadecimal and would
    // yield a wrong or short code. "ffffff" passes and becomes the three bytes FF FF FF.
    if (!QRegularExpression(QStringLiteral("^[0-9A-Fa-f]{6}$")).match(password).hasMatch())
        return std::nullopt;
    return QByteArray::fromHex(password.toLatin1());
}

QString CardNumberText(const QByteArray& bytes)
{
    // Bytes 31 00 32 00 are taken as UTF-16 and give "12"; 31 32 00 is taken as single-byte text
    // and gives "12" too. A leading zero byte falls to the single-byte branch and gives empty
    // text.
    if (bytes.size() >= 2 && bytes.at(0) != '\0' && bytes.at(1) == '\0') {
        QString text;
        for (int i = 0; i + 1 < bytes.size(); i += 2) {
            // The unsigned casts keep bytes from 80 up from being sign-extended into the other
            // half of the character.
            const char16_t c = char16_t(static_cast<unsigned char>(bytes.at(i)) | static_cast<unsigned char>(bytes.at(i + 1)) << 8);
            if (c == 0)
                break;
            text += QChar(c);
        }
        return text.trimmed();
    }
    // Without a zero byte the number fills the whole field, so all bytes are used.
    const int end = bytes.indexOf('\0');
    return QString::fromLatin1(end < 0 ? bytes : bytes.left(end)).trimmed();
}

bool Init_4442(QWidget* hwn)
{
    const TCardReaderSettings settings = ReadCardReaderSettings();
    if (!Reader(settings).Open(settings.ICdk))
        return Fail(hwn, u"打开读卡器失败！");
    return true;
}

bool Test_4442(QWidget* hwn)
{
    if (!Reader(ReadCardReaderSettings()).Sle4442Present())
        return Fail(hwn, u"没找到卡片，请插入4442卡！");
    return true;
}

bool Pass_4442(QWidget* hwn)
{
    const TCardReaderSettings settings = ReadCardReaderSettings();
    const auto code = CardPasswordBytes(settings.ICPWD);
    // A malformed setting stops here and is never presented: an SLE4442 counts wrong codes and
    // locks for good after three in a row.
    if (!code || !Reader(settings).PresentPassword(*code))
        return Fail(hwn, u"卡片密码错误！");
    return true;
}

bool Read_4442(QWidget* hwn, QString& T_Str)
{
    // The order matters, and the first failure ends the chain; each step has already shown its own
    // message, so none is added here.
    if (!Init_4442(hwn) || !Test_4442(hwn) || !Pass_4442(hwn))
        return false;
    // Fetched after the steps, since a settings change during them may have replaced the reader.
    TCardReader& reader = Reader(ReadCardReaderSettings());
    QByteArray number;
    if (!reader.ReadMainMemory(kNumberAddress, kNumberBytes, number))
        return Fail(hwn, u"读IC卡数据失败！");
    T_Str = CardNumberText(number);
    reader.Beep();
    return true;
}

QString Read_M1()
{
    const TCardReaderSettings settings = ReadCardReaderSettings();
    TCardReader& reader = Reader(settings);
    QByteArray block;
    // A failed open and a failed block read both give empty text, which Read_IC takes as no
    // number.
    if (!reader.Open(settings.ICdk) || !reader.ReadM1Block(settings.M1Block, settings.M1Key, block))
        return QString();
    reader.Beep();
    return CardNumberText(block);
}

bool Read_IC(QWidget* hwd, QLineEdit* R_Edit)
{
    const TCardReaderSettings settings = ReadCardReaderSettings();
    // With card reading switched off, the reader is not touched and no message appears.
    if (!settings.ICzt || !R_Edit)
        return false;
    QString number;
    switch (settings.IClx) {
    case int(CardKind::Sle4442):
        if (!Read_4442(hwd, number) || number.isEmpty())
            return false; // a blank card carries no number
        break;
    case int(CardKind::M1):
        number = Read_M1();
        if (number.isEmpty())
            return false;
        break;
    default:
        return false;
    }
    R_Edit->setText(number);
    // With the text selected, typing replaces the number instead of adding to it.
    R_Edit->selectAll();
    return true;
}

void SetCardReaderForTests(std::unique_ptr<TCardReader> reader)
{
    // Passing nullptr clears both the flag and the slot, so the next Reader() call builds one from
    // the settings.
    readerFromTest = reader != nullptr;
    ReaderSlot() = std::move(reader);
}
