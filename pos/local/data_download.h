#pragma once
// The download of the server's data into the till's local file, table by table: the schema script
// first, then each table read whole from the server and put in place of the local rows in one local
// transaction (a table that fails keeps its previous rows), with the columns the local table lacks added
// and the server's indexes on it. Progress and every problem go as lines into the memo.
#include <QString>

class QPlainTextEdit;
class QProgressBar;
namespace server::store { class Database; }

// What a download copies; all of it by default.
struct TUpdate_Client {
    bool spxx = true; // 商品基本信息: PartBasic, Part_Class, Part_Money, cxfa, cxfamx
    bool kcsl = true; // 商品库存数量: Stock
    bool hyxx = true; // 会员信息: Member, Member_dzl, Member_JF
    bool czy = true;  // 操作员信息: Users
    bool ckxx = true; // 仓库信息: WareBasic
    bool hylx = true; // 会员类型: Member_Type
};

// The account-set choice without message boxes: tag 0 takes the only or the default set (else the
// chooser), another tag shows the chooser. False with message on a failed call.
bool Select_Account_Update(int tag, QString& message);

// Connects to the server of SysSetup.ini [Server] for a run that starts offline and settles the
// account set; false (with its memo line) when the address is empty or the server cannot be reached.
bool Open_Server_Data(QPlainTextEdit* memo);
// Ends the connection a run opened while the till sells offline.
void Close_Server_Data();

// Copies one table from the server into the local file; true when its rows were replaced and every
// index of it made, false with the memo lines of what failed (rowsReplaced, when given, tells whether
// the rows came all the same).
bool Update_ServerToClient(server::store::Database& local, QPlainTextEdit* memo, const QString& table, bool* rowsReplaced = nullptr);

enum class TDownloadResult {
    Failed,           // a connection the run needs could not be made: nothing was copied
    DoneWithProblems, // the run went through, but the memo has lines of what failed
    Done,             // every table copied, nothing failed
};

// One download run. Offline sales still waiting for the upload are sent first (the stock and members
// the download replaces would forget them); those that cannot go up stay pending, listed in the memo,
// the run goes on, and what they sold and spent is taken off the new copies of Stock and Member again.
TDownloadResult Update_Client(const TUpdate_Client& request, QPlainTextEdit* memo, QProgressBar* progress);

// The memo line and a repaint, so that a long run shows where it is.
void AddMemoLine(QPlainTextEdit* memo, const QString& line);
void SetRunProgress(QProgressBar* progress, int value);
