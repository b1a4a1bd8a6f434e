#include "common/ui/application.h"

#include "common/settings/program_folder.h"
#include "common/ui/focus_ring.h"
#include "common/ui/key_map.h"
#include "common/ui/label_links.h"
#include "common/ui/messages.h"

#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTranslator>

#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The standard buttons of Qt's dialogs in Chinese, for a machine without Qt's translation files: the
// texts Qt asks for (with or without their access letter) under the contexts that name them.
class TStandardButtonTranslator : public QTranslator {
public:
    bool isEmpty() const override { return false; }

    QString translate(const char* context, const char* sourceText, const char* = nullptr, int = -1) const override
    {
        static const char* const contexts[] = {"QPlatformTheme", "QGnomeTheme", "QDialogButtonBox", "QMessageBox"};
        if (!context || !sourceText || std::none_of(std::begin(contexts), std::end(contexts), [&](const char* c) {
                return qstrcmp(c, context) == 0;
            }))
            return {};
        const QString text = QString::fromLatin1(sourceText).remove(QLatin1Char('&'));
        struct TName {
            const char* english;
            QMessageBox::StandardButton button;
        };
        static const TName names[] = {
            {"OK", QMessageBox::Ok},           {"Save", QMessageBox::Save},         {"Save All", QMessageBox::SaveAll},
            {"Open", QMessageBox::Open},       {"Yes", QMessageBox::Yes},           {"Yes to All", QMessageBox::YesToAll},
            {"No", QMessageBox::No},           {"No to All", QMessageBox::NoToAll}, {"Abort", QMessageBox::Abort},
            {"Retry", QMessageBox::Retry},     {"Ignore", QMessageBox::Ignore},     {"Close", QMessageBox::Close},
            {"Cancel", QMessageBox::Cancel},   {"Discard", QMessageBox::Discard},   {"Help", QMessageBox::Help},
            {"Apply", QMessageBox::Apply},     {"Reset", QMessageBox::Reset},
            {"Restore Defaults", QMessageBox::RestoreDefaults},
        };
        for (const TName& name : names)
            if (text.compare(QLatin1String(name.english), Qt::CaseInsensitive) == 0)
                return StandardButtonText(name.button);
        return {};
    }
};

// The type names of Qt's file dialog, which Qt's translation file lacks.
class TFileTypeTranslator : public QTranslator {
public:
    bool isEmpty() const override { return false; }

    QString translate(const char* context, const char* sourceText, const char* = nullptr, int = -1) const override
    {
        if (!context || !sourceText || qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        static const std::pair<const char*, const char*> names[] = {
            {"Folder", "文件夹"}, {"File Folder", "文件夹"}, {"Drive", "驱动器"}, {"Shortcut", "快捷方式"},
            {"Unknown", "未知"},  {"File", "文件"},          {"%1 File", "%1 文件"}};
        for (const auto& [english, chinese] : names)
            if (qstrcmp(english, sourceText) == 0)
                return QString::fromUtf8(chinese);
        return {};
    }
};

// Fusion, with the menu bar reached by Alt as on the desktops the shops use.
class TProgramStyle : public QProxyStyle {
public:
    TProgramStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_MenuBar_AltKeyNavigation || hint == SH_UnderlineShortcut)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

std::vector<std::unique_ptr<QTranslator>>& Translators()
{
    static std::vector<std::unique_ptr<QTranslator>> translators;
    return translators;
}

} // namespace

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        Application_HandleException(std::current_exception());
        return false;
    }
}

QStringList DefaultTranslationFolders()
{
    return {QLibraryInfo::path(QLibraryInfo::TranslationsPath), ProgramFile(QStringLiteral("translations"))};
}

bool InstallTranslations(const QStringList& folders)
{
    if (!qApp)
        return false;
    for (const auto& translator : Translators())
        QCoreApplication::removeTranslator(translator.get());
    Translators().clear();

    // Installed first, asked last: Qt's own file wins where it has the text.
    Translators().push_back(std::make_unique<TStandardButtonTranslator>());
    QCoreApplication::installTranslator(Translators().back().get());
    Translators().push_back(std::make_unique<TFileTypeTranslator>());
    QCoreApplication::installTranslator(Translators().back().get());

    for (const QString& folder : folders.isEmpty() ? DefaultTranslationFolders() : folders) {
        auto qt = std::make_unique<QTranslator>();
        // qt_zh_CN names the files of Qt's modules (qtbase_zh_CN ...), which load with it.
        if (qt->load(QStringLiteral("qt_zh_CN"), folder) || qt->load(QStringLiteral("qtbase_zh_CN"), folder)) {
            QCoreApplication::installTranslator(qt.get());
            Translators().push_back(std::move(qt));
            return true;
        }
    }
    return false;
}

void UseProgramStyle()
{
    if (!qApp || dynamic_cast<TProgramStyle*>(QApplication::style()))
        return;
    QApplication::setStyle(new TProgramStyle);
}

void SetUpApplication(const QString& title)
{
    // The title is the program's own; Qt's display name is left unset, since Qt appends it to every
    // window title ("系统提示 — 澜岳母婴用品").
    SetApplicationTitle(title);
    // Chinese dates, month and day names, numbers and Qt's own texts whatever the machine's locale.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China));
    InstallTranslations();
    UseProgramStyle();
    InstallFocusRing();
    InstallKeyDispatcher();
    InstallLabelLinks();
}
