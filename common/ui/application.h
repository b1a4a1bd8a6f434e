#pragma once
// The programs' application object and the set-up both programs run right after creating it.
//
//   TApplication app(argc, argv);
//   SetUpApplication(QStringLiteral("澜岳母婴用品"));
//
// SetUpApplication gives every window of the program the same habits, so that no screen has to ask
// for them:
//   - the Chinese locale as the default and Qt's own Chinese translations (the file dialogs, the date
//     pop-ups, the print preview, the standard buttons), whatever the machine's locale, with the
//     standard buttons in Chinese also where the translation file is missing;
//   - window titles exactly as the screens set them (the application title is never appended);
//   - the program's style: the focused control carries a clear focus ring, Alt and the access letters
//     reach the menu bar;
//   - Enter and Space both press the focused button (Enter in a field keeps its meaning, key_map.h);
//   - every input box is named by its label for screen readers (label_links.h).
#include <QApplication>
#include <QString>
#include <QStringList>

// An error that escapes an event handler reaches the application-wide error handler
// (Application_HandleException in messages.h) instead of ending the program.
class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override;
};

// The set-up of the running application (calling it again does no harm). `title` is the application's
// title: the title of the plain message dialog and of the error box (ApplicationTitle in messages.h).
void SetUpApplication(const QString& title);

// Installs Qt's Chinese translations from the first of `folders` that has them (by default the
// folder Qt was installed with, then "translations" beside the program), replacing those installed
// before; the standard buttons read 确定, 是, 否, 取消 ... in any case. True when a translation file
// was loaded.
bool InstallTranslations(const QStringList& folders = {});
QStringList DefaultTranslationFolders();

// The program's style over Fusion (focus ring, Alt to the menu bar); set again when the style was replaced.
void UseProgramStyle();
