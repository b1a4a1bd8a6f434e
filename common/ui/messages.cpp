/*
 * Turns a message request into a modal box and returns the button chosen. The short helpers and
 * the application error functions fill in a TMessageRequest and pass it to ShowMessageBox, which
 * posts it to the UI thread, asks the test handler, reports a test failure or runs a real box, in
 * that order of checks. As the thread check comes first, a test handler is only asked on the UI
 * thread. EscapeAnswer supplies the result where nobody can be asked, and BuildMessageBox uses it
 * for the Esc button too.
 */
#include "common/ui/messages.h"

#include "common/ui/ui_test_handler.h"

#include <QAbstractButton>
#include <QApplication>
#include <QThread>
#include <QWidget>

namespace {

// Also false when there is no application object; ShowMessageBox then goes to PostMessageBox,
// which shows nothing.
bool OnUiThread()
{
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

QString& Title()
{
    static QString title;
    return title;
}

// Leaves out short-lived windows and other message boxes as owners. MessageOwner takes an active
// modal widget without this test, so a box opened over another box can still belong to it.
bool IsCandidateOwner(const QWidget* w)
{
    const Qt::WindowType type = w->windowType();
    return w->isVisible() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen
        && !qobject_cast<const QMessageBox*>(w);
}

QString Describe(const TMessageRequest& request)
{
    return QStringLiteral("[%1] %2").arg(request.title, request.text);
}

// The system's message texts separate lines with a carriage return; a label breaks lines at "\n".
QString DisplayText(QString text)
{
    // The pair must be replaced first: otherwise "A\r\nB" would become two line breaks instead of
    // one.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

QMessageBox::StandardButton EscapeAnswer(QMessageBox::StandardButtons buttons)
{
    // The order of the list sets the priority: Yes and No give No, OK and Cancel give Cancel.
    for (auto button : {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Abort, QMessageBox::Close})
        if (buttons.testFlag(button))
            return button;
    // Reached when none of those four is present. Each standard button is one bit, so equality
    // holds only for a single button: OK alone gives OK, while Yes with Retry gives NoButton.
    for (uint bit = QMessageBox::FirstButton; bit <= QMessageBox::LastButton; bit <<= 1)
        if (buttons == QMessageBox::StandardButtons(bit))
            return QMessageBox::StandardButton(bit);
    return QMessageBox::NoButton;
}

QMessageBox::StandardButton ShowMessageBox(const TMessageRequest& request)
{
    if (!OnUiThread()) {
        PostMessageBox(request);
        // The caller gets this before the user has seen the box, and the later click is lost to
        // it: AskYesNo on a worker thread returns false whatever is pressed.
        return EscapeAnswer(request.buttons);
    }
    if (TUiTestHandler* handler = CurrentUiTestHandler()) {
        const QMessageBox::StandardButton answer = handler->answerMessage(request);
        // An answer is accepted only if the request offers that button, so callers never receive
        // one they did not ask for.
        if (answer == QMessageBox::NoButton || !request.buttons.testFlag(answer)) {
            ReportUiTestFailure(QStringLiteral("the test handler answered the message %1 with a button it does not have")
                                    .arg(Describe(request)));
            return EscapeAnswer(request.buttons);
        }
        return answer;
    }
    // With no handler to answer, a real box would block the test in exec().
    if (UiTestMode()) {
        ReportUiTestFailure(QStringLiteral("unexpected message box %1").arg(Describe(request)));
        return EscapeAnswer(request.buttons);
    }

    const std::unique_ptr<QMessageBox> box = BuildMessageBox(request);
    return static_cast<QMessageBox::StandardButton>(box->exec());
}

std::unique_ptr<QMessageBox> BuildMessageBox(const TMessageRequest& request)
{
    QWidget* owner = MessageOwner();
    auto box = std::make_unique<QMessageBox>(request.icon, request.title, DisplayText(request.text), request.buttons,
                                             owner);
    // Without this Qt guesses the format, and a message containing tags could be shown as rich
    // text.
    box->setTextFormat(Qt::PlainText);
    // A button for which StandardButtonText returns an empty string keeps the caption Qt gave it.
    for (QAbstractButton* button : box->buttons())
        if (const QString text = StandardButtonText(box->standardButton(button)); !text.isEmpty())
            button->setText(text);
    if (request.defaultButton != QMessageBox::NoButton)
        box->setDefaultButton(request.defaultButton);
    const QMessageBox::StandardButton escape = EscapeAnswer(request.buttons);
    // Skipped for NoButton, which leaves the choice of an escape button to Qt.
    if (escape != QMessageBox::NoButton)
        box->setEscapeButton(escape);
    return box;   // shown, a dialog with a parent centres itself on the parent's window
}

QWidget* MessageOwner()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow(); active && IsCandidateOwner(active))
        return active;
    // No window is active (no window manager, or the program lost the focus): the newest visible modal
    // dialog, else the newest visible window.
    QWidget* window = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!IsCandidateOwner(w))
            continue;
        if (w->isModal())
            return w;
        window = w;
    }
    // Still null if no candidate was met; the box is then built without a parent.
    return window;
}

QString StandardButtonText(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Ok: return QStringLiteral("确定");
    case QMessageBox::Save: return QStringLiteral("保存");
    case QMessageBox::SaveAll: return QStringLiteral("全部保存");
    case QMessageBox::Open: return QStringLiteral("打开");
    case QMessageBox::Yes: return QStringLiteral("是");
    case QMessageBox::YesToAll: return QStringLiteral("全部是");
    case QMessageBox::No: return QStringLiteral("否");
    case QMessageBox::NoToAll: return QStringLiteral("全部否");
    case QMessageBox::Abort: return QStringLiteral("中止");
    case QMessageBox::Retry: return QStringLiteral("重试");
    case QMessageBox::Ignore: return QStringLiteral("忽略");
    case QMessageBox::Close: return QStringLiteral("关闭");
    case QMessageBox::Cancel: return QStringLiteral("取消");
    case QMessageBox::Discard: return QStringLiteral("放弃");
    case QMessageBox::Help: return QStringLiteral("帮助");
    case QMessageBox::Apply: return QStringLiteral("应用");
    case QMessageBox::Reset: return QStringLiteral("重置");
    case QMessageBox::RestoreDefaults: return QStringLiteral("恢复默认值");
    default: return {};
    }
}

QString ApplicationTitle() { return Title(); }

void SetApplicationTitle(const QString& title) { Title() = title; }

void PostMessageBox(const TMessageRequest& request)
{
    auto* app = QCoreApplication::instance();
    if (!app)
        return;
    // The lambda holds its own copy of the request, since the caller's may be gone when it runs.
    // Queuing applies on the UI thread too: the box opens from the event loop, not inside this
    // call.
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
    // Esc and the close box answer No, so only an explicit Yes gives true.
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
    // A case-sensitive match anywhere in the text, so the message is also dropped with other words
    // around it.
    return message.contains(QLatin1String("Dataset not in edit or insert mode"));
}

void Application_ShowException(const QString& message)
{
    // Dropped errors return before ShowMessageBox, so a test handler does not see them either.
    if (IsDroppedApplicationError(message))
        return;
    ShowMessageBox({ApplicationTitle(), message, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok});
}

void Application_HandleException(std::exception_ptr error)
{
    // Rethrowing a null exception_ptr is undefined, so it has to be turned away here.
    if (!error)
        return;
    try {
        // Rethrowing is the way to get at the stored exception's type; both handlers below end it
        // here, so it does not reach the caller.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Application_ShowException(QString::fromUtf8(e.what()));
    } catch (...) {
        Application_ShowException(QStringLiteral("未知错误"));
    }
}
