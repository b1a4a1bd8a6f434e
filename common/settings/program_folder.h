#pragma once
// The program's own folder, where its settings files, report/ and BarCode/ lie.
#include <QString>

// The executable's folder (QCoreApplication::applicationDirPath()), or the folder a test set.
QString ProgramFolder();
// A file beside the program: ProgramFolder() + "/" + fileName.
QString ProgramFile(const QString& fileName);
// Makes ProgramFolder() answer `folder`; an empty text returns to the executable's folder.
void SetProgramFolderForTests(const QString& folder);
// The settings file both programs keep beside themselves: SysSetup.ini.
inline QString SysSetupFile() { return ProgramFile(QStringLiteral("SysSetup.ini")); }
