#pragma once
// The customer pole display on a serial port, and the four operations the till drives it with:
//   COM_Open(com, baud)  opens port `com` (1 to 10) and clears the display; opening again (the settings
//                        dialog does) closes the port that was open first
//   COM_Data(state, je)  lights indicator `state` (1 unit price, 2 total, 3 received, 4 change) and shows
//                        the amount: ESC "s" digit, ESC "QA" amount CR (12.50 shows as 12.5)
//   COM_Clear()          FF
//   COM_Close()          FF, then the port is released
// Each answers false when the port could not be opened or written; the till goes on without it.
//
// Port n is the device of SysSetup.ini [COM_KX] COMn (default /dev/ttyS<n-1>, /dev/ttyUSB0 is common).
// A device "record:FILE" is the simulated display: it appends every byte to FILE, for trying the till
// without a display.
#include "engine/common/money.h"

#include <QByteArray>
#include <QString>

#include <memory>

class TPoleDisplayPort {
public:
    virtual ~TPoleDisplayPort() = default;
    virtual bool Write(const QByteArray& bytes) = 0;
};

// The device of port number `com`.
QString PoleDisplayDevice(int com);
// Opens a device as named above; nullptr with `error` when it cannot be opened.
std::unique_ptr<TPoleDisplayPort> OpenPoleDisplay(const QString& device, int baud, QString* error);

// The display's commands.
QByteArray PoleClearBytes();
QByteArray PoleDataBytes(int state, engine::Money je);

bool COM_Open(int com, int baud);
bool COM_Data(int state, engine::Money je);
bool COM_Clear();
bool COM_Close();
// Whether a port is open now.
bool COM_IsOpen();
