#pragma once
// The test handler of the ui layer. A test installs a handler; from then on every message box shown
// through ShowMessageBox() and every dialog shown through ShowModal() is handed to it before anything
// blocks: a message gets the handler's answer instead of a box; a dialog is shown and the handler is
// called inside its running modal loop with the live QDialog, so it can type into its controls, click
// its buttons and answer the messages and dialogs those open in turn (recursively). When the handler
// returns, the dialog's own result is returned by ShowModal().
//
// In test mode (SetUiTestMode(true), or the environment variable DK_UI_TEST=1) with no handler
// installed, a message or dialog fails the test (ReportUiTestFailure) and gets the escape answer or
// QDialog::Rejected at once instead of blocking.
#include "common/ui/messages.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <list>

class QDialog;
class QWidget;

class TUiTestHandler {
public:
    virtual ~TUiTestHandler() = default;
    // The button the user presses on this message; it must be one of the message's buttons.
    virtual QMessageBox::StandardButton answerMessage(const TMessageRequest& message) = 0;
    // Acts on a dialog that is shown and runs its modal loop; normally ends by closing it (a button,
    // Esc, accept/reject). A dialog left open is reported as a failure and rejected. Called once per
    // ShowModal(); should the dialog close itself before the handler's turn, the handler is called
    // after it closed (dialog->isVisible() is then false).
    virtual void driveDialog(QDialog& dialog) = 0;
};

// Installs a handler (nullptr removes it); returns the one installed before. Not owned.
TUiTestHandler* InstallUiTestHandler(TUiTestHandler* handler);
TUiTestHandler* CurrentUiTestHandler();

// Test mode: no message or dialog may block. On also when the environment has DK_UI_TEST=1.
void SetUiTestMode(bool on);
bool UiTestMode();

// How a failure of the ui layer in a test is recorded: the tests' main registers a callback that fails
// the running test (ADD_FAILURE). Without a callback the failure goes to qCritical. Every failure is
// also counted.
using TUiFailureCallback = std::function<void(const QString& failure)>;
TUiFailureCallback SetUiTestFailureCallback(TUiFailureCallback callback); // returns the previous one
void ReportUiTestFailure(const QString& failure);
int UiTestFailureCount();

// Collects the ui failures reported during its life instead of passing them on (to test the
// mechanism itself); restores the previous callback when destroyed.
class TUiFailureCapture {
public:
    TUiFailureCapture();
    ~TUiFailureCapture();
    TUiFailureCapture(const TUiFailureCapture&) = delete;
    TUiFailureCapture& operator=(const TUiFailureCapture&) = delete;
    const QStringList& failures() const { return failures_; }
private:
    QStringList failures_;
    TUiFailureCallback previous_;
};

// Runs the event loop until the condition holds or the time is up; true when it holds. For a dialog
// action that waits for the dialog's own timers.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);

// Types text into a control key by key, as a person would: each character is one key press and
// release carrying that character, so any text works (QTest::keyClicks takes only ASCII). The keys go
// through the application's event filters (the form's key map sees them).
void TypeText(QWidget* control, const QString& text);

// A scripted handler: the steps a test expects, in the order they come, with their answers.
//
//   TScriptedUiHandler ui;                       // installed while it lives
//   ui.onDialog("TF_Set_Data", [](QDialog* d) {
//       QTest::keyClicks(Control<QLineEdit>(d, "Edit1"), "127.0.0.1");
//       Control<QPushButton>(d, "Button1")->click();   // shows the message below
//       Control<QPushButton>(d, "Button2")->click();
//   });
//   ui.expectMessage("系统信息", "连接服务器成功！").answer(QMessageBox::Ok);
//   ... run the code ...
//   EXPECT_TRUE(ui.done());
//
// A message or dialog that does not match the next step is a failure (the step stays in the queue;
// the message gets its escape answer, the dialog is rejected). Steps never reached are reported as
// failures when the handler is destroyed. Every message and dialog seen is recorded.
class TScriptedUiHandler : public TUiTestHandler {
public:
    using TDialogAction = std::function<void(QDialog* dialog)>;

    class TMessageStep {
    public:
        // The button pressed; without it: the message's default button, else OK, else its escape answer.
        TMessageStep& answer(QMessageBox::StandardButton button) { answer_ = button; return *this; }
        // Optional checks of the rest of the message.
        TMessageStep& withIcon(QMessageBox::Icon icon) { icon_ = icon; checkIcon_ = true; return *this; }
        TMessageStep& withButtons(QMessageBox::StandardButtons buttons) { buttons_ = buttons; checkButtons_ = true; return *this; }
        TMessageStep& withDefault(QMessageBox::StandardButton button) { default_ = button; checkDefault_ = true; return *this; }
    private:
        friend class TScriptedUiHandler;
        QString title_;                   // a null title matches any title
        QString text_;
        bool textIsFragment_ = false;
        QMessageBox::StandardButton answer_ = QMessageBox::NoButton;
        QMessageBox::Icon icon_ = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons_;
        QMessageBox::StandardButton default_ = QMessageBox::NoButton;
        bool checkIcon_ = false, checkButtons_ = false, checkDefault_ = false;
    };

    TScriptedUiHandler();            // installs itself
    ~TScriptedUiHandler() override;  // reports the steps never reached, reinstalls the previous handler
    TScriptedUiHandler(const TScriptedUiHandler&) = delete;
    TScriptedUiHandler& operator=(const TScriptedUiHandler&) = delete;

    // Expects a message with this title (QString() for any) and exactly this text.
    TMessageStep& expectMessage(const QString& title, const QString& text);
    // Expects a message with this title whose text contains the fragment.
    TMessageStep& expectMessageContaining(const QString& title, const QString& fragment);
    // Expects a dialog whose objectName or class name is `name`; the action drives it. Without an
    // action the dialog is rejected (as by Esc).
    void onDialog(const QString& name, TDialogAction action = {});

    bool done() const { return steps_.empty(); }
    QStringList pendingSteps() const;
    const QList<TMessageRequest>& messages() const { return messages_; }
    const QStringList& dialogs() const { return dialogs_; }   // objectName (or class name) of each dialog

    QMessageBox::StandardButton answerMessage(const TMessageRequest& message) override;
    void driveDialog(QDialog& dialog) override;

private:
    struct TStep {
        bool isDialog = false;
        TMessageStep message;
        QString dialogName;
        TDialogAction action;
    };
    static QString Describe(const TStep& step);
    QString mismatch(const TMessageStep& step, const TMessageRequest& message) const;

    std::list<TStep> steps_;
    QList<TMessageRequest> messages_;
    QStringList dialogs_;
    TUiTestHandler* previous_ = nullptr;
};

// The name a dialog is known by in tests: its objectName, else its class name.
QString DialogName(const QDialog& dialog);
