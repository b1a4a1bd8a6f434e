#pragma once
// The upload of the sales the till posted offline: each pending local sale (PJ_CK with POSXS_ZT 0) is
// rebuilt from its local rows and posted with Save_HyXs under the key it was posted with offline, so
// that a sale the server already holds (an answer lost, a crash or a failed mark after the posting)
// is answered with its first number instead of being posted again. A posted sale is marked
// uploaded with the server's number beside the local one; a refused one stays pending with the
// server's reason in the memo and kept with the sale (Upload_Note), and the run goes on with the next.
// A sale the server took although it found something amiss (stock or a card gone short meanwhile)
// gets the server's note in its memo line.
#include "engine/packet/packet.h"

#include <QString>
#include <QStringList>

class QPlainTextEdit;
class QProgressBar;

// The local sales not yet uploaded (the local file open); throws on a failure of the file.
qint64 PendingLocalSales();

// The columns the upload keeps with a local sale (the server's number, why it is still pending),
// added to a file that has not had them yet. Throws when the file is not open.
void EnsureUploadColumns();
// The pending sales, one memo line each with why its last try failed, under a heading line; nothing
// when none is pending. Throws on a failure of the file.
QStringList PendingSaleLines();

// One upload run (Ctrl+2, the exit question): online on the open connection, offline on a connection
// made for the run and closed after it. With a local number only that sale goes up.
void Data_Upload(QPlainTextEdit* memo, QProgressBar* progress, const QString& onlyId = QString());

// "上传本条数据" of the shift records: the one local sale uploaded as a run uploads it; the run's lines.
QStringList UploadLocalSale(const QString& localId);

// The login record of the uploading operator on the connection a run opened offline (a till that
// started offline has sent none); false with its memo line.
bool UploadLogin(QPlainTextEdit* memo);

// The pending sales (or the one of that local number) posted over the server connection the caller
// holds; returns how many went up.
int UploadPendingSales(QPlainTextEdit* memo, QProgressBar* progress, const QString& onlyId = QString());

// The packets of one local sale as Save_HyXs takes them (header with the uploading operator).
struct TUploadPackets {
    engine::Packet lines, header;
};
TUploadPackets UploadPacketsOf(const engine::Packet& saleRow, const QString& saleKey);

// The key a local sale was posted with offline; a sale without one gets a key made of the till and
// its number, the same at every upload.
QString UploadKeyOf(const QString& localId);

// "(id like '%text%' or … like '%text%')": a till sale found by the number a cashier types, which may
// be either of its numbers: online the server's or the one the till printed on an offline receipt
// (POS_ID), offline the local one or the server's it was uploaded under (Server_ID).
QString TillSaleNumberLike(const QString& text);
