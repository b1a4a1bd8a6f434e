#include "common/ui/messages.h"

#include "common/ui/ui_test_handler.h"

#include <QApplication>
#include <QThread>
#include <QWidget>

namespace {

bool OnUiThread()
{
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

QString ApplicationTitle() { return QGuiApplication::applicationDisplayName(); }

QString Describe(const TMessageRequest& request)
{
    return QStringLiteral("[%1] %2").arg(request.title, request.text);
}

// The spec's texts separate lines with a carriage return; a label breaks lines at "\n".
QString DisplayText(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

QMessageBox::StandardButton EscapeAnswer(QMessageBox::StandardButtons buttons)
{
    for (auto button : {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Abort, QMessageBox::Close})
        if (buttons.testFlag(button))
            return button;
    for (uint bit = QMessageBox::FirstButton; bit <= QMessageBox::LastButton; bit <<= 1)
        if (buttons == QMessageBox::StandardButtons(bit))
            return QMessageBox::StandardButton(bit);
    return QMessageBox::NoButton;
}

QMessageBox::StandardButton ShowMessageBox(const TMessageRequest& request)
{
    if (!OnUiThread()) {
        PostMessageBox(request);
        return EscapeAnswer(request.buttons);
    }
    if (TUiTestHandler* handler = CurrentUiTestHandler()) {
        const QMessageBox::StandardButton answer = handler->answerMessage(request);
        if (answer == QMessageBox::NoButton || !request.buttons.testFlag(answer)) {
            ReportUiTestFailure(QStringLiteral("the test handler answered the message %1 with a button it does not have")
                                    .arg(Describe(request)));
            return EscapeAnswer(request.buttons);
        }
        return answer;
    }
    if (UiTestMode()) {
        ReportUiTestFailure(QStringLiteral("unexpected message box %1").arg(Describe(request)));
        return EscapeAnswer(request.buttons);
    }

    QWidget* parent = QApplication::activeModalWidget();
    if (!parent)
        parent = QApplication::activeWindow();
    QMessageBox box(request.icon, request.title, DisplayText(request.text), request.buttons, parent);
    box.setTextFormat(Qt::PlainText);
    if (request.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(request.defaultButton);
    const QMessageBox::StandardButton escape = EscapeAnswer(request.buttons);
    if (escape != QMessageBox::NoButton)
        box.setEscapeButton(escape);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void PostMessageBox(const TMessageRequest& request)
{
    auto* app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(app, [request] { ShowMessageBox(request); }, Qt::QueuedConnection);
}

void ShowMessage(const QString& text)
{
    ShowMessageBox({ApplicationTitle(), text, QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::Ok});
}

void InfoBox(const QString& text)
{
    ShowMessageBox({QStringLiteral("系统信息"), text, QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok});
}

bool AskYesNo(const QString& text)
{
    return ShowMessageBox({QStringLiteral("系统提示"), text, QMessageBox::Question,
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No})
        == QMessageBox::Yes;
}

void ErrorBox(const QString& text, const QString& title)
{
    ShowMessageBox({title, text, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok});
}

bool IsDroppedApplicationError(const QString& message)
{
    return message.contains(QLatin1String("Dataset not in edit or insert mode"));
}

void Application_ShowException(const QString& message)
{
    if (IsDroppedApplicationError(message))
        return;
    ShowMessageBox({ApplicationTitle(), message, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok});
}

void Application_HandleException(std::exception_ptr error)
{
    if (!error)
        return;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Application_ShowException(QString::fromUtf8(e.what()));
    } catch (...) {
        Application_ShowException(QStringLiteral("未知错误"));
    }
}
