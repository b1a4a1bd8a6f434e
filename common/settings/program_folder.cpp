/*
 * Resolves file names against the executable's folder, or against a process-wide override looked
 * up afresh on each call.
 */
#include "common/settings/program_folder.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString& TestFolder()
{
    static QString folder;
    return folder;
}
} // namespace

QString ProgramFolder()
{
    if (!TestFolder().isEmpty())
        return TestFolder();
    return QCoreApplication::applicationDirPath();
}

QString ProgramFile(const QString& fileName) { return QDir(ProgramFolder()).filePath(fileName); }

void SetProgramFolderForTests(const QString& folder)
{
    // Stored as an absolute path, so a later change of working directory cannot move it.
    TestFolder() = folder.isEmpty() ? QString() : QDir::cleanPath(QDir(folder).absolutePath());
}
