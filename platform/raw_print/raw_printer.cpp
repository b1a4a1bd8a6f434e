/*
 * Sends raw bytes to a printer over a device file, a TCP connection or a CUPS queue, and lists the
 * printers to choose from. TRawPrinter::Open() picks the way from the form of the name; devices
 * and sockets then share TFdPrinter and WriteAll(), while TCupsPrinter wraps one CUPS job. A
 * caller opens, writes as often as needed and calls Close(), whose result counts too, since a CUPS
 * job is only completed there. Failures become messages for the cashier, taken from errno, the
 * address lookup or the last CUPS status.
 */
#include "platform/raw_print/raw_printer.h"

#include "common/settings/ini_file.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <cups/cups.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Applies to each address of a host: a name with two silent addresses takes up to 6 seconds to
// fail.
constexpr int kConnectTimeoutMs = 3000;
// Limits one wait, not the whole job; it starts afresh whenever the printer has taken some bytes.
constexpr int kWriteTimeoutMs = 10000;

// What the operating system answered, in the cashier's words; the system's own text only in brackets
// after a general one where no better text is known.
QString SystemErrorText(int code)
{
    switch (code) {
    case ECONNREFUSED: return QStringLiteral("打印机拒绝连接，请检查打印机是否开机、地址和端口是否正确");
    case ETIMEDOUT: return QStringLiteral("连接超时");
    case EHOSTUNREACH:
    case ENETUNREACH:
    case ENETDOWN: return QStringLiteral("网络不通，找不到打印机");
    case ECONNRESET:
    case EPIPE: return QStringLiteral("打印机断开了连接");
    case ENOENT:
    case ENODEV:
    case ENXIO: return QStringLiteral("打印机设备不存在，请检查打印机是否接好并开机");
    case EACCES:
    case EPERM: return QStringLiteral("没有使用打印机设备的权限");
    case EBUSY: return QStringLiteral("打印机正被其它程序使用");
    case EIO: return QStringLiteral("打印机读写出错");
    default: return QStringLiteral("系统错误（%1）").arg(QString::fromLocal8Bit(std::strerror(code)));
    }
}

// Call it directly after the failed call, before anything else can change errno.
QString SystemError() { return SystemErrorText(errno); }

QString AddressError(int code)
{
    switch (code) {
    case EAI_NONAME:
#ifdef EAI_NODATA
    case EAI_NODATA:
#endif
        return QStringLiteral("找不到打印机的地址");
    case EAI_AGAIN: return QStringLiteral("暂时无法查到打印机的地址，请检查网络");
    default: return QStringLiteral("无法查到打印机的地址（%1）").arg(QString::fromLocal8Bit(::gai_strerror(code)));
    }
}

// The print service's answer to the last request.
QString CupsError()
{
    // CUPS keeps only the status of the last request, so the text must be fetched before a
    // cancelling request replaces it.
    switch (cupsLastError()) {
    case IPP_STATUS_ERROR_NOT_FOUND: return QStringLiteral("打印队列不存在");
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE: return QStringLiteral("打印服务没有运行");
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS: return QStringLiteral("打印机暂停接收打印任务");
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED: return QStringLiteral("没有使用该打印机的权限");
    case IPP_STATUS_ERROR_PRINTER_IS_DEACTIVATED: return QStringLiteral("打印机已停用");
    default: return QStringLiteral("打印服务出错（%1）").arg(QString::fromUtf8(cupsLastErrorString()));
    }
}

// Writes everything to a descriptor, waiting at most kWriteTimeoutMs for it to take more.
bool WriteAll(int fd, const QByteArray& bytes, QString& error)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL turns a connection closed by the printer into EPIPE; otherwise SIGPIPE
        // could end the whole program. A call may take only part: after 600 of 1000 bytes, the
        // next one starts at offset 600 with 400 left.
        const ssize_t n = ::send(fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (n >= 0) {
            done += n;
            continue;
        }
        // A device file is no socket, so send() refuses it and write() does the work. If write()
        // fails as well, errno is now its own, and the checks below judge that.
        if (errno == ENOTSOCK) {
            const ssize_t w = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
            if (w >= 0) {
                done += w;
                continue;
            }
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // The sockets of OpenSocket() are non-blocking and answer EAGAIN while their send
            // buffer is full, so the wait for room happens here.
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, kWriteTimeoutMs) > 0) continue;
            error = QStringLiteral("打印机没有响应");
            return false;
        }
        error = SystemError();
        return false;
    }
    return true;
}

// Owns the descriptor; -1 means it was closed, and the destructor closes it if Close() was not
// called.
class TFdPrinter : public TRawPrinter {
public:
    explicit TFdPrinter(int fd) : fd_(fd) {}
    ~TFdPrinter() override { if (fd_ >= 0) ::close(fd_); }
    bool Write(const QByteArray& bytes) override { return WriteAll(fd_, bytes, error_); }
    bool Close() override
    {
        const int fd = fd_;
        // Forgotten before closing, even if that fails: the system may reuse the number, and the
        // destructor would then close another file.
        fd_ = -1;
        if (fd >= 0 && ::close(fd) != 0) {
            error_ = SystemError();
            return false;
        }
        return true;
    }

private:
    int fd_;
};

std::unique_ptr<TRawPrinter> OpenDevice(const QString& path, QString* error)
{
    // Without O_CREAT a missing device is an error rather than a new ordinary file. O_NOCTTY keeps
    // a terminal device from becoming the controlling terminal, and O_CLOEXEC keeps the descriptor
    // out of programs started later.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_APPEND);
    if (fd < 0) {
        if (error) *error = SystemError();
        return nullptr;
    }
    return std::make_unique<TFdPrinter>(fd);
}

std::unique_ptr<TRawPrinter> OpenSocket(const QString& host, int port, QString* error)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const QByteArray service = QByteArray::number(port);
    if (const int rc = ::getaddrinfo(host.toUtf8().constData(), service.constData(), &hints, &found); rc != 0) {
        if (error) *error = AddressError(rc);
        return nullptr;
    }
    // Holds the reason of the last address that failed; this text remains only if no socket could
    // be created.
    QString failure = QStringLiteral("无法连接");
    for (addrinfo* a = found; a; a = a->ai_next) {
        // Non-blocking, so that connect() returns at once and poll() can limit the wait. The
        // socket stays that way, which the timeout in WriteAll() depends on.
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        bool connected = ::connect(fd, a->ai_addr, a->ai_addrlen) == 0;
        if (!connected && errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            int soError = 0;
            socklen_t len = sizeof soError;
            // A socket also becomes writable when connecting failed, so SO_ERROR decides. After a
            // timeout soError is still 0, which selects the timeout text below.
            if (::poll(&p, 1, kConnectTimeoutMs) > 0 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len) == 0 && soError == 0)
                connected = true;
            else
                failure = soError ? SystemErrorText(soError) : QStringLiteral("连接超时");
        } else if (!connected) {
            failure = SystemError();
        }
        if (connected) {
            ::freeaddrinfo(found);
            return std::make_unique<TFdPrinter>(fd);
        }
        ::close(fd);
    }
    ::freeaddrinfo(found);
    if (error) *error = failure;
    return nullptr;
}

// One CUPS job, open while job_ is above 0; an object destroyed before Close() cancels it, so a
// half-written receipt is not left in the queue. The default connection belongs to the thread, so
// opening, writing and closing must happen on the same one.
class TCupsPrinter : public TRawPrinter {
public:
    TCupsPrinter(QByteArray queue, int job) : queue_(std::move(queue)), job_(job) {}
    ~TCupsPrinter() override
    {
        if (job_ > 0) cupsCancelJob2(CUPS_HTTP_DEFAULT, queue_.constData(), job_, 0);
    }
    bool Write(const QByteArray& bytes) override
    {
        if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.constData(), size_t(bytes.size())) == HTTP_STATUS_CONTINUE) return true;
        error_ = CupsError();
        return false;
    }
    bool Close() override
    {
        const int job = job_;
        // Cleared first, so the destructor does not cancel a job that is finished or cancelled
        // here.
        job_ = 0;
        if (cupsFinishDocument(CUPS_HTTP_DEFAULT, queue_.constData()) == IPP_STATUS_OK) return true;
        error_ = CupsError();
        cupsCancelJob2(CUPS_HTTP_DEFAULT, queue_.constData(), job, 0);
        return false;
    }

private:
    QByteArray queue_;
    int job_;
};

std::unique_ptr<TRawPrinter> OpenCups(const QString& name, const QString& jobName, QString* error)
{
    const QByteArray queue = name.toUtf8();
    const QByteArray title = jobName.toUtf8();
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, queue.constData(), title.constData(), 0, nullptr);
    if (job <= 0) {
        if (error) *error = CupsError();
        return nullptr;
    }
    // The final 1 marks this as the job's last document, so the job can print once the document is
    // finished.
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, queue.constData(), job, title.constData(), CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE) {
        if (error) *error = CupsError();
        cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), job, 0);
        return nullptr;
    }
    return std::make_unique<TCupsPrinter>(queue, job);
}

} // namespace

std::unique_ptr<TRawPrinter> TRawPrinter::Open(const QString& name, const QString& jobName, QString* error)
{
    const QString trimmed = name.trimmed();
    if (trimmed.startsWith(QLatin1Char('/'))) return OpenDevice(trimmed, error);
    if (trimmed.startsWith(QLatin1String("socket://"), Qt::CaseInsensitive)) {
        const QUrl url(trimmed);
        if (!url.isValid() || url.host().isEmpty()) {
            if (error) *error = QStringLiteral("打印机地址不正确");
            return nullptr;
        }
        return OpenSocket(url.host(), url.port(9100), error);
    }
    // Whatever is neither an absolute path nor a socket address is taken as a queue name.
    return OpenCups(trimmed, jobName, error);
}

QStringList RawPrinterNames()
{
    QStringList names;
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    for (int i = 0; i < count; ++i) names << QString::fromUtf8(dests[i].name);
    cupsFreeDests(count, dests);
    // Device nodes are not regular files; QDir lists them only with the System filter.
    for (const QFileInfo& device : QDir(QStringLiteral("/dev/usb")).entryInfoList({QStringLiteral("lp*")}, QDir::System))
        names << device.absoluteFilePath();
    TIniFile ini(QStringLiteral("SysSetup.ini"));
    for (const QString& key : ini.ReadSection(QStringLiteral("Receipt_Devices"))) {
        const QString device = ini.ReadString(QStringLiteral("Receipt_Devices"), key).trimmed();
        // A configured device that is also present, such as "/dev/usb/lp0", appears once.
        if (!device.isEmpty() && !names.contains(device)) names << device;
    }
    return names;
}
