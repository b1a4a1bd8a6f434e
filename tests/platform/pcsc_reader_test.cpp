// The PC/SC reader against a virtual reader: a private pcscd with vsmartcard's virtual reader driver
// on a free port, and a virtual card of our own (answering from a card image) plugged into it.
// Skipped where the machine has no pcscd or no virtual reader driver, or another pcscd runs.
#include "common/card/read_ic.h"
#include "common/core/scrambler.h"
#include "common/settings/ini_file.h"
#include "common/settings/program_folder.h"
#include "common/ui/ui_test_handler.h"
#include "platform/card_reader/apdu_card_reader.h"
#include "platform/card_reader/card_image.h"
#include "support/test_server.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <random>
#include <thread>

namespace {

const char* const kDaemon = "/usr/sbin/pcscd";
const char* const kVirtualReaderDriver = "/usr/lib/pcsc/drivers/serial/libifdvpcd.so";
const char* const kDaemonSocket = "/run/pcscd/pcscd.comm";
const char* const kDaemonPidFile = "/run/pcscd/pcscd.pid";

// A port nobody listens on now, for the virtual reader to listen on. It is taken below the range
// the system hands out for port 0, so the servers of the tests running beside this one (all on
// ephemeral ports) cannot take it between this check and the daemon's own bind.
int FreePort()
{
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int port = 20000 + int(random() % 12000);
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(uint16_t(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool free = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        if (free)
            return port;
    }
    return 0;
}

int ConnectTo(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        return fd;
    ::close(fd);
    return -1;
}

bool ReadFully(int fd, char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::recv(fd, data, size, 0);
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// A daemon answers on the machine-wide socket. A socket file nobody answers on was left by a daemon
// that was killed; pcscd refuses to start beside it, so it is cleared (with its pid file).
bool DaemonAnswers()
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, kDaemonSocket, sizeof address.sun_path - 1);
    const bool answers = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return answers;
}

void ClearStaleDaemonFiles()
{
    if (QFile::exists(QString::fromLatin1(kDaemonSocket)) && !DaemonAnswers()) {
        QFile::remove(QString::fromLatin1(kDaemonSocket));
        QFile::remove(QString::fromLatin1(kDaemonPidFile));
    }
}

// The daemon with only the virtual reader, started by this test and ended by it. The daemon's socket
// is machine-wide, so the tests of this suite (run in parallel processes) take turns by a file lock.
class TPrivateDaemon {
public:
    bool Start(const QString& folder, QString& why)
    {
        lock_ = ::open("/tmp/dk-pcsc-tests.lock", O_CREAT | O_RDWR | O_CLOEXEC, 0666);
        if (lock_ >= 0)
            ::flock(lock_, LOCK_EX);
        if (!QFile::exists(QString::fromLatin1(kDaemon)) || !QFile::exists(QString::fromLatin1(kVirtualReaderDriver))) {
            why = QStringLiteral("no pcscd or no virtual reader driver");
            return false;
        }
        // Another test of this suite may be ending its daemon (the tests run in parallel processes).
        for (int i = 0; i < 200 && DaemonAnswers(); ++i)
            QThread::msleep(50);
        ClearStaleDaemonFiles();
        if (DaemonAnswers()) {
            why = QStringLiteral("another pcscd is running");
            return false;
        }
        port = FreePort();
        if (port == 0) {
            why = QStringLiteral("no free port for the virtual reader");
            return false;
        }
        const QString config = folder + QStringLiteral("/reader.conf.d");
        QDir().mkpath(config);
        QFile conf(config + QStringLiteral("/vpcd"));
        conf.open(QIODevice::WriteOnly);
        conf.write(QStringLiteral("FRIENDLYNAME \"Virtual PCD\"\nDEVICENAME /dev/null:0x%1\nLIBPATH %2\nCHANNELID 0x%1\n")
                       .arg(port, 0, 16)
                       .arg(QString::fromLatin1(kVirtualReaderDriver))
                       .toLatin1());
        conf.close();
        log_ = folder + QStringLiteral("/pcscd.log");
        daemon.setProcessChannelMode(QProcess::MergedChannels);
        daemon.setStandardOutputFile(log_);
        // A test killed by its time limit must not leave the daemon behind: it would hold the
        // machine-wide socket and every later run would find "another pcscd".
        daemon.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        daemon.start(QString::fromLatin1(kDaemon), {QStringLiteral("-f"), QStringLiteral("-c"), config});
        if (!daemon.waitForStarted(10000)) {
            why = QStringLiteral("pcscd did not start");
            return false;
        }
        return true;
    }
    // The daemon is ready once its socket is there and it lists the virtual reader: the driver
    // has then bound its port. Under load this takes a while; a daemon that ends by itself means
    // the machine cannot run it (no right to its run folder, for one).
    enum class EReady { Ready, DaemonEnded, TimedOut };
    EReady WaitUntilReady()
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 30000) {
            if (daemon.state() == QProcess::NotRunning || daemon.waitForFinished(0))
                return EReady::DaemonEnded;
            if (QFile::exists(QString::fromLatin1(kDaemonSocket))) {
                for (const QString& name : TPcscCardReader::ReaderNames())
                    if (name.startsWith(QLatin1String("Virtual PCD")))
                        return EReady::Ready;
            }
            QThread::msleep(50);
        }
        return EReady::TimedOut;
    }
    QString Log() const
    {
        QFile file(log_);
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll().right(2000)) : QString();
    }
    ~TPrivateDaemon()
    {
        if (daemon.state() != QProcess::NotRunning) {
            daemon.terminate();
            if (!daemon.waitForFinished(30000)) {
                daemon.kill();
                daemon.waitForFinished(5000);
            }
        }
        ClearStaleDaemonFiles(); // a killed daemon leaves its files; the lock is still held
        if (lock_ >= 0)
            ::close(lock_);
    }
    int port = 0;
    int lock_ = -1;
    QString log_;
    QProcess daemon;
};

// A virtual card in the virtual reader: answers the reader's power, ATR and command messages
// (2-byte big-endian length, then the bytes) from a card image.
class TVirtualCard {
public:
    TVirtualCard(int port, const QString& imageFile)
    {
        image.Load(imageFile);
        fd_ = ConnectTo(port);
        if (fd_ >= 0)
            thread_ = std::thread([this] { Serve(); });
    }
    ~TVirtualCard()
    {
        if (fd_ >= 0)
            ::shutdown(fd_, SHUT_RDWR);
        if (thread_.joinable())
            thread_.join();
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool plugged() const { return fd_ >= 0; }
    std::atomic<int> commands{0};

private:
    void Serve()
    {
        for (;;) {
            unsigned char head[2];
            if (!ReadFully(fd_, reinterpret_cast<char*>(head), 2))
                return;
            QByteArray message(head[0] << 8 | head[1], '\0');
            if (!ReadFully(fd_, message.data(), size_t(message.size())))
                return;
            QByteArray answer;
            if (message.size() == 1) {
                if (message.at(0) != 4)
                    continue; // power off, power on, reset: no answer
                answer = image.Atr();
            } else {
                ++commands;
                answer = image.Answer(message);
            }
            const char length[2] = {char(answer.size() >> 8), char(answer.size() & 0xFF)};
            if (::send(fd_, length, 2, MSG_NOSIGNAL) != 2 || ::send(fd_, answer.constData(), size_t(answer.size()), MSG_NOSIGNAL) != answer.size())
                return;
        }
    }
    TCardImage image;
    int fd_ = -1;
    std::thread thread_;
};

class PcscReader : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolderForTests(QString::fromStdString(folder.str()));
        SetCardReaderForTests(nullptr);
        QString why;
        if (!daemon.Start(QString::fromStdString(folder.str()), why))
            GTEST_SKIP() << why.toStdString();
        switch (daemon.WaitUntilReady()) {
        case TPrivateDaemon::EReady::Ready:
            break;
        case TPrivateDaemon::EReady::DaemonEnded:
            GTEST_SKIP() << "pcscd cannot run here: " << daemon.Log().toStdString();
        case TPrivateDaemon::EReady::TimedOut:
            FAIL() << "pcscd did not list the virtual reader: " << daemon.Log().toStdString();
        }
        TIniFile ini(QStringLiteral("Sys_Setup.ini"));
        ini.WriteBool(QStringLiteral("IC"), QStringLiteral("ICzt"), true);
        ini.WriteInteger(QStringLiteral("IC"), QStringLiteral("ICDriver"), 0);
        ini.WriteString(QStringLiteral("IC"), QStringLiteral("ICReader"), QStringLiteral("Virtual PCD"));
    }
    void TearDown() override
    {
        SetCardReaderForTests(nullptr);
        SetProgramFolderForTests(QString());
    }

    QString image(const char* json)
    {
        const QString file = QString::fromStdString(folder.str()) + QStringLiteral("/card.json");
        QFile out(file);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(json);
        return file;
    }

    // The daemon sees a card a moment after it was plugged in.
    static bool CardSeen(bool m1)
    {
        TPcscCardReader reader(QStringLiteral("Virtual PCD"));
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 20000) {
            QByteArray block;
            if (reader.Open(0) && (m1 ? reader.ReadM1Block(4, QByteArray(6, '\xFF'), block) : reader.Sle4442Present()))
                return true;
            QThread::msleep(50);
        }
        return false;
    }

    testing_support::TempFolder folder;
    TPrivateDaemon daemon;
};

TEST_F(PcscReader, ListsTheVirtualReader)
{
    const QStringList names = TPcscCardReader::ReaderNames();
    ASSERT_FALSE(names.isEmpty()); // the virtual reader offers one or two slots
    for (const QString& name : names)
        EXPECT_TRUE(name.startsWith(QLatin1String("Virtual PCD"))) << name.toStdString();
    TPcscCardReader elsewhere(QStringLiteral("No Such Reader"));
    EXPECT_FALSE(elsewhere.Open(0));
}

TEST_F(PcscReader, ReadsTheNumberOfAnSle4442CardThroughTheReader)
{
    TVirtualCard card(daemon.port, image(R"({"card": "4442", "password": "A1B2C3", "number": "HY0001"})"));
    ASSERT_TRUE(card.plugged());
    ASSERT_TRUE(CardSeen(false));

    TIniFile(QStringLiteral("Sys_Setup.ini")).WriteString(QStringLiteral("IC"), QStringLiteral("ICPWD"), QString());
    QLineEdit box(QStringLiteral("HY-OLD"));
    {
        TScriptedUiHandler ui;
        ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("卡片密码错误！"));
        EXPECT_FALSE(Read_IC(nullptr, &box)); // the factory password is presented and refused
    }
    EXPECT_EQ(box.text(), QStringLiteral("HY-OLD"));

    TIniFile(QStringLiteral("Sys_Setup.ini")).WriteString(QStringLiteral("IC"), QStringLiteral("ICPWD"),
                                                          EncrypStr(QStringLiteral("a1b2c3"), CardPasswordKey()));
    EXPECT_TRUE(Read_IC(nullptr, &box));
    EXPECT_EQ(box.text(), QStringLiteral("HY0001"));
    EXPECT_GE(card.commands.load(), 3);
}

TEST_F(PcscReader, ReadsTheNumberOfAnM1CardWithTheStorageCardCommands)
{
    TVirtualCard card(daemon.port, image(R"({"card": "m1", "number": "M1000042"})"));
    ASSERT_TRUE(card.plugged());
    ASSERT_TRUE(CardSeen(true));
    TIniFile(QStringLiteral("Sys_Setup.ini")).WriteInteger(QStringLiteral("IC"), QStringLiteral("IClx"), 1);
    QLineEdit box;
    EXPECT_TRUE(Read_IC(nullptr, &box));
    EXPECT_EQ(box.text(), QStringLiteral("M1000042"));
}

TEST_F(PcscReader, NoCardInTheReaderShowsItsMessage)
{
    QLineEdit box(QStringLiteral("HY-OLD"));
    TScriptedUiHandler ui;
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("没找到卡片，请插入4442卡！"));
    EXPECT_FALSE(Read_IC(nullptr, &box));
    EXPECT_EQ(box.text(), QStringLiteral("HY-OLD"));
}

} // namespace
