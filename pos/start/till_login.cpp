/*
 * Provides the login steps that the till's dialogs string together, and the settings loaded with
 * them. Load_Czy fills the shared operator rows, CheckTypedLogin finds the operator and compares
 * the password, Czy_dl gets the server's admission, and Set_Czy_Qx copies the rights into globals.
 * Later steps build on those globals: Get_Ware selects by U_Name, Load_Ygxx can filter by
 * Chain_Name, and Load_Sys needs the warehouse list already in its combo. The row found by
 * CheckTypedLogin must stay current until Set_Czy_Qx has read it.
 */
#include "pos/start/till_login.h"

#include "common/core/public_globals.h"
#include "common/core/sql_text.h"
#include "common/data/client_data_set.h"
#include "common/net/server_gateway.h"
#include "common/settings/ini_file.h"
#include "common/settings/program_folder.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/messages.h"
#include "engine/common/password.h"
#include "platform/processes.h"
#include "pos/dm.h"
#include "pos/sale/form1.h"
#include "pos/settings/f_xp.h"
#include "pos/till_globals.h"
#include "pos/member/till_member.h"

#include <QComboBox>
#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QThread>

namespace {

// Answers of czydl that can admit an operator: 0 outright, 2 only while SoftVer() is at most 1, 5
// after showing the server's text.
constexpr int kAdmitted = 0;
constexpr int kAdmittedByDeployment = 2;
constexpr int kAdmittedWithNotice = 5;
const QString kServerProgram = QStringLiteral("Drovik_Wenb_Server");

std::function<void(int)> waitReplacement;

TClientDataSet& Operators() { return DM->CDS_Czy; }

// Leaves the cursor past the last row, so a row must be located again before its fields are read.
QStringList Column(TClientDataSet& rows, const QString& field)
{
    QStringList values;
    for (rows.First(); !rows.Eof(); rows.Next()) values << rows.FieldByName(field).AsString();
    return values;
}

void ReplaceItems(QComboBox* combo, const QStringList& items)
{
    if (!combo) return;
    combo->clear();
    combo->addItems(items);
}

bool FlagOf(const TClientDataSet& row, const char* field)
{
    // A column the table lacks counts as off.
    const TField f = row.FindField(QString::fromLatin1(field));
    return f.isValid() && f.AsInteger() != 0; // -1 and 1 alike
}

// The card-reader columns go into Sys_Setup.ini [IC] as stored.
void CopyCardSettings(const TClientDataSet& setup)
{
    // Not the SysSetup.ini that Load_Sys reads the warehouse from: the names differ by an
    // underscore. A missing column overwrites its key with an empty string.
    TIniFile ini(ProgramFile(QStringLiteral("Sys_Setup.ini")));
    const struct { const char* key; const char* column; } copies[] = {
        {"ICzt", "IC"}, {"IClx", "IC_LX"}, {"ICdk", "IC_DK"}, {"ICPWD", "IC_MM"}};
    for (const auto& c : copies) {
        const TField f = setup.FindField(QString::fromLatin1(c.column));
        ini.WriteString(QStringLiteral("IC"), QString::fromLatin1(c.key), f.isValid() ? f.AsString() : QString());
    }
}

} // namespace

bool Load_Czy(QComboBox* combo)
{
    if (!Select_SQL(QStringLiteral("select * from Users where u_qt<>0"), Operators())) return false;
    ReplaceItems(combo, Column(Operators(), QStringLiteral("U_Name")));
    return true;
}

// Finding a name also makes its row current, which the password check, Set_Czy_Qx and the branch
// label rely on.
bool LocateOperator(const QString& name)
{
    return Operators().Active() && Operators().Locate(QStringLiteral("U_Name"), name);
}

bool OperatorPasswordMatches(QString typed)
{
    std::string password = typed.toStdString();
    typed.fill(QChar(0));
    const std::string stored = Operators().FieldByName(QStringLiteral("U_Pass")).AsString().toStdString();
    const bool matches = engine::verifyPassword(password, stored);
    engine::wipe(password);
    return matches;
}

bool CheckTypedLogin(QComboBox* names, QLineEdit* password)
{
    const QString name = names->currentText();
    const QString typed = password->text();
    // Emptied before the checks, so every refusal makes the operator type the password again.
    password->clear();
    if (name.isEmpty()) {
        InfoBox(QStringLiteral("请选择要登录的操作员！"));
        names->setFocus();
        return false;
    }
    if (!LocateOperator(name)) {
        InfoBox(QStringLiteral("用户名不存在，请重新输入！"));
        names->setFocus();
        return false;
    }
    if (!OperatorPasswordMatches(typed)) {
        InfoBox(QStringLiteral("密码不正确，请重新输入！"));
        password->setFocus();
        return false;
    }
    return true;
}

bool Czy_dl()
{
    // Offline there is no server to ask, so the password check against the loaded rows decides
    // alone.
    if (Net_zt == kNetOffline) return true;
    {
        TCursorGuard cursor;
        try {
            // Held for the test and the call together; it ends with the try block, so no message
            // box is shown while it is held.
            std::lock_guard lock(ServerLock());
            if (!Test_Net()) throw EServerError(QStringLiteral("连接服务器失败！"));
            QString message = Result_Str;
            const int result = Server->czydl(Client_Database, message, U_Name, sGUID, kTillClientVersion);
            // The globals are assigned after czydl returns; when it throws, the catch returns
            // false before iRet is looked at.
            Result_Str = message;
            iRet = result;
        } catch (const std::exception& e) {
            ShowMessage(QStringLiteral("本地提示：") + QChar(13) + QString::fromUtf8(e.what()));
            return false;
        }
    }
    switch (iRet) {
    case kAdmitted: return true;
    case kAdmittedByDeployment:
        if (SoftVer() <= 1) return true;
        ShowMessage(QStringLiteral("服务器返回信息！") + Result_Str);
        return false;
    case kAdmittedWithNotice: ShowMessage(QStringLiteral("服务器返回错误！") + Result_Str); return true;
    default: ShowMessage(QStringLiteral("服务器返回错误！") + Result_Str); return false;
    }
}

void Set_Czy_Qx()
{
    const TClientDataSet& op = Operators();
    // admin gets fixed rights instead of stored ones, but its branch still comes from the current
    // row below, so that row must be located too.
    if (U_Name == QStringLiteral("admin")) {
        Posqx = QString(62, QLatin1Char('1'));
        Uses_ID = QStringLiteral("01");
        u_mryg.clear();
        u_yhje = engine::Money::fromUnits(1000000);
    } else {
        Posqx = op.FieldByName(QStringLiteral("U_POS")).AsString();
        Uses_ID = op.FieldByName(QStringLiteral("id")).AsString();
        u_mryg = op.FieldByName(QStringLiteral("mryg")).AsString();
        u_yhje = op.FieldByName(QStringLiteral("yhje")).AsMoney();
    }
    Chain_ID = op.FieldByName(QStringLiteral("Chain_ID")).AsString();
    Chain_Name = op.FieldByName(QStringLiteral("Chain_Name")).AsString();
}

bool Get_Ware(QComboBox* combo)
{
    TClientDataSet wares;
    // A failed query returns before Ware_Name and the combo change; an operator with no rows
    // empties both.
    if (!Select_SQL(QStringLiteral("select * from U_Ware where u_name=") + QuotedStr(U_Name), wares)) return false;
    Ware_Name = Column(wares, QStringLiteral("w_name"));
    ReplaceItems(combo, Ware_Name);
    return true;
}

bool Load_Ygxx(QComboBox* combo)
{
    QString sql = QStringLiteral("select Personnel_Name from PersonnelBasic where Personnel_Stop=0");
    // Load_Sys sets Setup_ygxx, so it must have run for the branch filter to follow the stored
    // setting.
    if (Setup_ygxx) sql += QStringLiteral(" and Chain_Name=") + QuotedStr(Chain_Name);
    TClientDataSet staff;
    if (!Select_SQL(sql, staff)) return false;
    ReplaceItems(combo, Column(staff, QStringLiteral("Personnel_Name")));
    return true;
}

bool Load_Sys(TForm1& form)
{
    const int stored = TIniFile(ProgramFile(QStringLiteral("SysSetup.ini"))).ReadInteger("Form1", "AdvComboBox_ck", -1);
    // Without a stored choice the first warehouse: an operator who may not choose one could not sell.
    const int count = form.AdvComboBox_ck->count();
    // With three warehouses a stored 2 is used, while a stored 5 or the default -1 gives 0; with
    // no warehouses the result is -1.
    form.AdvComboBox_ck->setCurrentIndex(stored >= 0 && stored < count ? stored : (count > 0 ? 0 : -1));
    OpenCustomerDisplay(); // [F_xp] COM_KX: the customer display, KX_Open
    if (!OfflineSellingExists()) form.Label_Hint->clear();

    TClientDataSet setup;
    if (!Select_SQL(QStringLiteral("select * from Sys_Setup"), setup)) return false;
    setup.First();
    const TField rounding = setup.FindField(QStringLiteral("POSws"));
    POSws = rounding.isValid() ? rounding.AsInteger() : 0;
    POSws_zt = FlagOf(setup, "POSws_zt");
    P_MinimumPrice_TS = FlagOf(setup, "P_MinimumPrice_TS");
    SelectMH = FlagOf(setup, "SelectMH");
    Fkc = FlagOf(setup, "Fkc");
    Setup_ygxx = FlagOf(setup, "Setup_ygxx");
    CopyCardSettings(setup);
    form.Label_IC->setVisible(FlagOf(setup, "IC"));

    TClientDataSet points;
    if (!Select_SQL(QStringLiteral("select jfxf from Member_JF"), points)) return false;
    points.First();
    xfjf = points.IsEmpty() ? 0 : points.Field(0).AsInteger();

    DLsj = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    form.Label_Czy->setText(QStringLiteral("操作员：") + U_Name);
    form.Label_Net->setText(QStringLiteral("联网状态：") + (Net_zt == kNetOffline ? QStringLiteral("断网") : QStringLiteral("联网")));
    form.Label_Chain->setText(QStringLiteral("分店名称：") + Chain_Name);
    form.Hyxx_SQL = MemberQuerySql();
    form.SetSwipeOnly(FlagOf(setup, "hysk"));
    return true;
}

bool Select_Account(TClientDataSet& accounts)
{
    OleVariant data;
    const bool ok = CallServer([&](TServerMethods1Client& server, QString& message) { return server.Get_Account(message, data); });
    // Both are needed: the packet is dereferenced below, and on failure accounts keeps its former
    // rows.
    if (!ok || !data.isPacket()) return false;
    accounts.SetIndexName(QString());
    accounts.setData(*data.packet);
    return true;
}

void Open_Server()
{
    const int mode = SoftVer();
    if (mode != 1 && mode != 2) return;
    try {
        // The test avoids starting a second instance. A start that throws is ignored, so the
        // caller learns nothing of it.
        if (!IsProgramRunning(kServerProgram)) StartProgram(kServerProgram);
    } catch (...) {
    }
}

void TillWait(int ms)
{
    // The sleep blocks the calling thread. ms must not be negative, as the cast would turn it into
    // a huge wait.
    if (waitReplacement) waitReplacement(ms);
    else QThread::msleep(static_cast<unsigned long>(ms));
}

// An empty function brings the real sleep back.
void SetTillWaitForTests(std::function<void(int)> wait) { waitReplacement = std::move(wait); }

void LoadLoginClerks(QComboBox* combo)
{
    if (Load_Ygxx(combo)) combo->insertItem(0, QString());
    // With the items blank, A, B, a default of B selects 2; for a default not in the list findText
    // returns -1, which max raises to 0, the blank.
    combo->setCurrentIndex(u_mryg.isEmpty() ? 0 : std::max(0, combo->findText(u_mryg)));
}
