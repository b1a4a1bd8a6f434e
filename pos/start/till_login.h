#pragma once
// The till's login sequence (shared by the start-up wizard and the re-login) and the routines it runs:
// the operator list, the password check, the login record, rights, warehouses, parameters and staff.
#include <QString>

#include <functional>

class QComboBox;
class QLineEdit;
class TClientDataSet;
class TForm1;

// "select * from Users where u_qt<>0" into DM->CDS_Czy; on success the combo's items become the names.
bool Load_Czy(QComboBox* combo);
// Locates the operator by name in DM->CDS_Czy.
bool LocateOperator(const QString& name);
// The checks of a login button: a name, a known name, the right password (each refusal with its message
// and the focus where the cashier corrects it). The password box is emptied in every case.
bool CheckTypedLogin(QComboBox* names, QLineEdit* password);
// The typed password against the located operator's stored hash (online and offline alike); the typed
// text is wiped after the check.
bool OperatorPasswordMatches(QString typed);
// The login record: offline true at once; online czydl with its answers (0 in, 2 by deployment, 5 in with
// the server's text, anything else refused).
bool Czy_dl();
// Rights, operator id, default clerk, discount limit and branch of the located operator.
void Set_Czy_Qx();
// The operator's warehouses into the combo (and Ware_Name); the combo keeps its items on failure.
bool Get_Ware(QComboBox* combo);
// The active staff (of the operator's branch when Setup_ygxx is on) into the combo.
bool Load_Ygxx(QComboBox* combo);
// The clerk choice of a login: the staff (Load_Ygxx) after an empty first item, the operator's
// default clerk selected when set; the choice keeps its items when the staff cannot be read.
void LoadLoginClerks(QComboBox* combo);
// The till's parameters at login; false (with the gateway's message shown) when a query fails.
bool Load_Sys(TForm1& form);
// The account sets into the data set (Get_Account); the data set is replaced only on success.
bool Select_Account(TClientDataSet& accounts);
// Starts the local application server when the deployment asks for it and it does not run.
void Open_Server();
// The wait after starting the local server (1.5 s); a test may replace the sleeping.
void TillWait(int ms);
void SetTillWaitForTests(std::function<void(int)> wait);
