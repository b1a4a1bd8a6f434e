/*
 * Drives a customer display by writing short byte commands to a serial port or, for a device named
 * "record:" and a path, to a file. One display is open at a time for the process, held in a
 * function-local static that the COM_ functions share. Opening replaces the previous display and
 * clears the new one; the later calls return false while none is open. The byte builders are
 * separate from the sending, so the same bytes reach either kind of port.
 */
#include "platform/pole_display/pole_display.h"

#include "common/settings/ini_file.h"

#include <QFile>
#include <QSerialPort>

namespace {

class TSerialDisplay : public TPoleDisplayPort {
public:
    bool Open(const QString& device, int baud, QString* error)
    {
        port_.setPortName(device);
        port_.setBaudRate(baud);
        port_.setDataBits(QSerialPort::Data8);
        port_.setParity(QSerialPort::NoParity);
        port_.setStopBits(QSerialPort::OneStop);
        port_.setFlowControl(QSerialPort::NoFlowControl);
        if (port_.open(QIODevice::WriteOnly)) return true;
        if (error) *error = port_.errorString();
        return false;
    }
    bool Write(const QByteArray& bytes) override
    {
        // Handed to the driver at once; the wire at 2400 baud takes its own time.
        if (port_.write(bytes) != bytes.size()) return false;
        port_.flush();
        return true;
    }

private:
    QSerialPort port_;
};

class TRecordedDisplay : public TPoleDisplayPort {
public:
    bool Open(const QString& file, QString* error)
    {
        file_.setFileName(file);
        // Append keeps what earlier openings recorded.
        if (file_.open(QIODevice::WriteOnly | QIODevice::Append)) return true;
        if (error) *error = file_.errorString();
        return false;
    }
    // Flushed at each write, so another process can read the record while the display is still
    // open.
    bool Write(const QByteArray& bytes) override { return file_.write(bytes) == bytes.size() && file_.flush(); }

private:
    QFile file_;
};

std::unique_ptr<TPoleDisplayPort>& OpenDisplay()
{
    static std::unique_ptr<TPoleDisplayPort> port;
    return port;
}

// The shortest decimal text of an amount: 12.5, 5, -3.25.
QByteArray DisplayAmount(engine::Money je)
{
    QByteArray text = QByteArray::fromStdString(je.toString(4));
    // Zeros are stripped only behind a decimal point, otherwise 100 would shrink to 1. From
    // 12.5000 the loop leaves 12.5; from 5.0000 it leaves "5." and the point goes next.
    if (text.contains('.')) {
        while (text.endsWith('0')) text.chop(1);
        if (text.endsWith('.')) text.chop(1);
    }
    return text;
}

bool SendToDisplay(const QByteArray& bytes) { return OpenDisplay() && OpenDisplay()->Write(bytes); }

} // namespace

QString PoleDisplayDevice(int com)
{
    const QString key = QStringLiteral("COM%1").arg(com);
    const QString device = TIniFile(QStringLiteral("SysSetup.ini")).ReadString(QStringLiteral("COM_KX"), key).trimmed();
    // Serial devices count from 0 and COM ports from 1, so COM1 without a setting is /dev/ttyS0.
    return device.isEmpty() ? QStringLiteral("/dev/ttyS%1").arg(com - 1) : device;
}

std::unique_ptr<TPoleDisplayPort> OpenPoleDisplay(const QString& device, int baud, QString* error)
{
    if (device.startsWith(QLatin1String("record:"))) {
        auto recorded = std::make_unique<TRecordedDisplay>();
        // mid(7) drops the seven characters of "record:" and leaves the path.
        if (!recorded->Open(device.mid(7), error)) return nullptr;
        return recorded;
    }
    auto serial = std::make_unique<TSerialDisplay>();
    if (!serial->Open(device, baud, error)) return nullptr;
    return serial;
}

QByteArray PoleClearBytes() { return QByteArray(1, '\x0C'); }

QByteArray PoleDataBytes(int state, engine::Money je)
{
    // State 2 and amount 12.5 give ESC s 2, ESC Q A 12.5 and a carriage return. The lengths 2 and
    // 3 count the escape byte as one.
    return QByteArray("\x1Bs", 2) + QByteArray::number(state) + QByteArray("\x1BQA", 3) + DisplayAmount(je) + '\r';
}

bool COM_Open(int com, int baud)
{
    // The old port is closed before the new one is opened, so the same device can be opened again.
    // This happens even when com is out of range.
    OpenDisplay().reset();
    if (com < 1 || com > 10) return false;
    OpenDisplay() = OpenPoleDisplay(PoleDisplayDevice(com), baud, nullptr);
    // After a failed opening the pointer is null and this returns false. If just the clearing
    // fails, the display stays open and COM_IsOpen() is true.
    return SendToDisplay(PoleClearBytes());
}

bool COM_Data(int state, engine::Money je) { return SendToDisplay(PoleDataBytes(state, je)); }

bool COM_Clear() { return SendToDisplay(PoleClearBytes()); }

bool COM_Close()
{
    // Cleared first, while the port is still there; it is closed whatever the result, which tells
    // only whether the clearing was sent.
    const bool cleared = SendToDisplay(PoleClearBytes());
    OpenDisplay().reset();
    return cleared;
}

bool COM_IsOpen() { return OpenDisplay() != nullptr; }
