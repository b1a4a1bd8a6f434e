/*
 * Holds the process-wide test state of the message and dialog layer, reports failures, simulates
 * typing and plays scripted answers. TScriptedUiHandler keeps the expected steps in a queue, and
 * answerMessage and driveDialog compare what is shown with the front step only. A match removes
 * that step before its answer or action takes effect; a mismatch reports a failure and leaves the
 * queue as it is. Handlers and failure captures put back what they replaced, so nested ones should
 * end in the reverse order of their creation.
 */
#include "common/ui/ui_test_handler.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <QMetaEnum>
#include <QtDebug>

#include <atomic>

namespace {

// Only the counter is atomic. The handler, the flag and the callback are plain members without a
// lock, so they should be set and used from one thread.
struct TUiTestState {
    TUiTestHandler* handler = nullptr;
    bool testMode = false;
    TUiFailureCallback failureCallback;
    std::atomic<int> failures{0};
};

TUiTestState& State()
{
    // Created at the first call, so it is ready even for code that runs during static
    // initialisation.
    static TUiTestState state;
    return state;
}

QString ButtonsText(QMessageBox::StandardButtons buttons)
{
    const QByteArray keys = QMetaEnum::fromType<QMessageBox::StandardButtons>().valueToKeys(int(buttons.toInt()));
    return keys.isEmpty() ? QStringLiteral("NoButton") : QString::fromLatin1(keys);
}

QString IconText(QMessageBox::Icon icon)
{
    return QString::fromLatin1(QMetaEnum::fromType<QMessageBox::Icon>().valueToKey(icon));
}

} // namespace

TUiTestHandler* InstallUiTestHandler(TUiTestHandler* handler)
{
    TUiTestHandler* previous = State().handler;
    State().handler = handler;
    return previous;
}

TUiTestHandler* CurrentUiTestHandler() { return State().handler; }

void SetUiTestMode(bool on) { State().testMode = on; }

bool UiTestMode()
{
    // Read once, at the first call: later changes of the variable have no effect, and
    // SetUiTestMode(false) cannot turn off a mode that comes from the environment.
    static const bool fromEnvironment = qEnvironmentVariableIntValue("DK_UI_TEST") == 1;
    return State().testMode || fromEnvironment;
}

TUiFailureCallback SetUiTestFailureCallback(TUiFailureCallback callback)
{
    TUiFailureCallback previous = std::move(State().failureCallback);
    State().failureCallback = std::move(callback);
    return previous;
}

void ReportUiTestFailure(const QString& failure)
{
    // Counted before it is handed on, so a failure collected by a TUiFailureCapture still raises
    // UiTestFailureCount.
    ++State().failures;
    if (State().failureCallback)
        State().failureCallback(failure);
    else
        qCritical().noquote() << "ui test failure:" << failure;
}

int UiTestFailureCount() { return State().failures; }

// The callback holds `this`, so the object must stay where it is, which is why copying is deleted.
// failures_ is declared before previous_ and therefore already exists when the callback is
// installed.
TUiFailureCapture::TUiFailureCapture()
    : previous_(SetUiTestFailureCallback([this](const QString& failure) { failures_ << failure; }))
{
}

TUiFailureCapture::~TUiFailureCapture() { SetUiTestFailureCallback(std::move(previous_)); }

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // The condition is tested before the deadline, so one that already holds succeeds even with a
    // timeout of 0, and one that comes true during the last round of events still counts.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void TypeText(QWidget* control, const QString& text)
{
    if (!control)
        return;
    // A key may lead to the deletion of the control. The QPointer then becomes null, and typing
    // stops before the release or the next character is sent.
    QPointer<QWidget> target(control);
    for (qsizetype i = 0; i < text.size() && target; ++i) {
        // One character, or a surrogate pair for characters beyond the basic plane.
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        // The loop adds 1 itself, so this adds 1 more for a surrogate pair and 0 for a single
        // character.
        i += length - 1;
        const QChar first = character.at(0);
        int key = Qt::Key_unknown;
        if (first.unicode() < 128 && first.isPrint())
            key = first.toUpper().unicode();   // Qt's keys of printable ASCII are their upper-case codes
        // Only upper-case characters carry Shift; a "+" or "%" arrives without it, whatever the
        // keyboard would need.
        const Qt::KeyboardModifiers modifiers = first.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
        QKeyEvent press(QEvent::KeyPress, key, modifiers, character);
        QCoreApplication::sendEvent(target, &press);
        if (!target)
            break;
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, character);
        QCoreApplication::sendEvent(target, &release);
    }
}

QString DialogName(const QDialog& dialog)
{
    return dialog.objectName().isEmpty() ? QString::fromLatin1(dialog.metaObject()->className()) : dialog.objectName();
}

// --- TScriptedUiHandler -----------------------------------------------------------------------

TScriptedUiHandler::TScriptedUiHandler() : previous_(InstallUiTestHandler(this)) {}

TScriptedUiHandler::~TScriptedUiHandler()
{
    // If another handler has been installed since, it stays in place.
    if (CurrentUiTestHandler() == this)
        InstallUiTestHandler(previous_);
    for (const TStep& step : steps_)
        ReportUiTestFailure(QStringLiteral("expected but never shown: %1").arg(Describe(step)));
}

TScriptedUiHandler::TMessageStep& TScriptedUiHandler::expectMessage(const QString& title, const QString& text)
{
    // std::list does not move its elements, so the returned reference stays valid while more steps
    // are added. It ends when the step is taken off the queue.
    TStep& step = steps_.emplace_back();
    step.message.title_ = title;
    step.message.text_ = text;
    return step.message;
}

TScriptedUiHandler::TMessageStep& TScriptedUiHandler::expectMessageContaining(const QString& title, const QString& fragment)
{
    TMessageStep& step = expectMessage(title, fragment);
    step.textIsFragment_ = true;
    return step;
}

void TScriptedUiHandler::onDialog(const QString& name, TDialogAction action)
{
    TStep& step = steps_.emplace_back();
    step.isDialog = true;
    step.dialogName = name;
    step.action = std::move(action);
}

QStringList TScriptedUiHandler::pendingSteps() const
{
    QStringList result;
    for (const TStep& step : steps_)
        result << Describe(step);
    return result;
}

QString TScriptedUiHandler::Describe(const TStep& step)
{
    if (step.isDialog)
        return QStringLiteral("dialog %1").arg(step.dialogName);
    // A fragment step with a null title and the text "abc" reads "message [*] ...abc". All parts
    // go into one arg call, so a "%1" inside a title or text is not replaced in its turn.
    return QStringLiteral("message [%1] %2%3")
        .arg(step.message.title_.isNull() ? QStringLiteral("*") : step.message.title_,
             step.message.textIsFragment_ ? QStringLiteral("...") : QString(), step.message.text_);
}

// Answers the first difference found, worded to follow "differs in its", or an empty string for a
// match. Title and text come first, then the optional checks.
QString TScriptedUiHandler::mismatch(const TMessageStep& step, const TMessageRequest& message) const
{
    // An empty title that is not null is still compared, and matches only a message with an empty
    // title.
    if (!step.title_.isNull() && step.title_ != message.title)
        return QStringLiteral("title");
    if (step.textIsFragment_ ? !message.text.contains(step.text_) : step.text_ != message.text)
        return QStringLiteral("text");
    // The flag, not the value, tells that a check was asked for, so NoIcon and NoButton can be
    // expected as well.
    if (step.checkIcon_ && step.icon_ != message.icon)
        return QStringLiteral("icon %1 instead of %2").arg(IconText(message.icon), IconText(step.icon_));
    if (step.checkButtons_ && step.buttons_ != message.buttons)
        return QStringLiteral("buttons %1 instead of %2").arg(ButtonsText(message.buttons), ButtonsText(step.buttons_));
    if (step.checkDefault_ && step.default_ != message.defaultButton)
        return QStringLiteral("default button %1 instead of %2")
            .arg(ButtonsText(message.defaultButton), ButtonsText(step.default_));
    return {};
}

QMessageBox::StandardButton TScriptedUiHandler::answerMessage(const TMessageRequest& message)
{
    messages_ << message;
    const QString shown = QStringLiteral("message [%1] %2").arg(message.title, message.text);
    if (steps_.empty() || steps_.front().isDialog) {
        ReportUiTestFailure(QStringLiteral("unexpected %1; next expected: %2")
                                .arg(shown, steps_.empty() ? QStringLiteral("nothing") : Describe(steps_.front())));
        return EscapeAnswer(message.buttons);
    }
    // A copy, because pop_front destroys the queued step while its answer is still needed below.
    const TMessageStep step = steps_.front().message;
    const QString why = mismatch(step, message);
    if (!why.isEmpty()) {
        ReportUiTestFailure(QStringLiteral("%1 differs in its %2 from the expected %3")
                                .arg(shown, why, Describe(steps_.front())));
        return EscapeAnswer(message.buttons);
    }
    steps_.pop_front();
    // Returned without a look at message.buttons, so the test must name a button that the message
    // offers.
    if (step.answer_ != QMessageBox::NoButton)
        return step.answer_;
    // The default button counts only if it is among the buttons shown; otherwise the choice falls
    // to OK and then to the escape answer.
    if (message.defaultButton != QMessageBox::NoButton && message.buttons.testFlag(message.defaultButton))
        return message.defaultButton;
    if (message.buttons.testFlag(QMessageBox::Ok))
        return QMessageBox::Ok;
    return EscapeAnswer(message.buttons);
}

void TScriptedUiHandler::driveDialog(QDialog& dialog)
{
    const QString name = DialogName(dialog);
    dialogs_ << name;
    const QString className = QString::fromLatin1(dialog.metaObject()->className());
    // Both names are compared here, so a step may use the class name even for a dialog that has an
    // objectName, although dialogs_ then records the objectName.
    const bool matches = !steps_.empty() && steps_.front().isDialog
        && (steps_.front().dialogName == dialog.objectName() || steps_.front().dialogName == className);
    if (!matches) {
        ReportUiTestFailure(QStringLiteral("unexpected dialog %1 (%2); next expected: %3")
                                .arg(name, className,
                                     steps_.empty() ? QStringLiteral("nothing") : Describe(steps_.front())));
        dialog.reject();
        return;
    }
    // Taken off the queue before it acts, so that the messages and dialogs it opens meet the next steps.
    TDialogAction action = std::move(steps_.front().action);
    steps_.pop_front();
    // The action now lives in this local alone, so it can run to its end whatever happens to the
    // queue meanwhile. Calling an empty std::function would throw, hence the test.
    if (action)
        action(&dialog);
    else
        dialog.reject();
}
