#pragma once
// Puts the client's connection globals and the ui layer into the state a fresh program run has.
#include "common/net/server_gateway.h"
#include "common/settings/program_folder.h"
#include "common/ui/ui_test_handler.h"

#include <string>

namespace testing_support {

inline void StartClientSession(const std::string& programFolder, const QString& accountSet)
{
    SetUiTestMode(true);
    SetProgramFolderForTests(QString::fromStdString(programFolder));
    GetGUID();
    Client_Database = accountSet;
    Result_Str.clear();
    iRet = 0;
}

inline void EndClientSession()
{
    Server.reset();
    Con1().Close();
}

} // namespace testing_support
