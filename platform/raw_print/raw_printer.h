#pragma once
// Receipt printers written to raw, as a shop has them:
//   a device file        "/dev/usb/lp0" (any absolute path)
//   a network printer    "socket://192.168.1.80" or "socket://192.168.1.80:9100" (port 9100 by default)
//   a CUPS queue         its name ("POS80"); the bytes go as a raw job, unchanged
// Opening or writing reports why it failed; closing finishes the job.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class TRawPrinter {
public:
    virtual ~TRawPrinter() = default;
    // Writes all the bytes; false with ErrorString() when the printer refused them.
    virtual bool Write(const QByteArray& bytes) = 0;
    // Ends the job (sends it, for a CUPS queue); false with ErrorString() when that failed.
    virtual bool Close() = 0;
    QString ErrorString() const { return error_; }

    // Opens the printer of a name; nullptr with `error` when it cannot be opened. `jobName` names the
    // CUPS job.
    static std::unique_ptr<TRawPrinter> Open(const QString& name, const QString& jobName, QString* error);

protected:
    QString error_;
};

// The receipt printers to offer: the CUPS queues, the printer devices present (/dev/usb/lp*), and the
// devices configured in SysSetup.ini [Receipt_Devices] (any key, the value a device name as above).
QStringList RawPrinterNames();
