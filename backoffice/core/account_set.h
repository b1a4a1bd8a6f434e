#pragma once
// The account set: the choice at start-up and from the main window's link "点击更换账套".
#include <QString>

class TClientDataSet;

// Lists the server's account sets (Get_Account) and takes one. Mode 0 (start-up): the only set, else
// the first default set (db_zt "1"), else the operator's choice in TF_Account, where cancelling ends the
// program. Mode 1 (the link): always the chooser, where cancelling changes nothing. True when an
// account set was taken; false when the list could not be read (the message has been shown) or the
// chooser was cancelled in mode 1.
bool Select_Account(int zt);

// The start-up choice: Select_Account(0) until the list has been read. When it cannot be read, the
// operator is asked whether to read it again; declining ends the program.
void Select_Account_At_Startup();

// Takes the current row of an account-set list: Client_Database := S_Name, status pane 2 :=
// "当前账套：" + DB_Name.
void Take_Account(const TClientDataSet& accounts);

// The account-set change of the main window: choose (stop when nothing was chosen), reload the
// parameters, company data, class trees and text-message settings, then the operator logs in to the
// new account set (cancelling ends the program). Open screens stay open.
void Change_Account();
