#pragma once
// Message boxes as the system uses them. Every message box of both programs goes through
// ShowMessageBox(), which a test handler (ui_test_handler.h) sees before anything blocks.
#include <QMessageBox>
#include <QString>

#include <exception>
#include <memory>

// One message box: what the user sees and may answer.
struct TMessageRequest {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    // NoButton lets the box choose (the first accepting button).
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// The one function that shows a message: builds a QMessageBox and shows it modally; returns the button
// pressed (Esc and the close box give the box's escape answer). In a test the installed handler answers
// instead; a message nobody expected fails the test and gets the escape answer (ui_test_handler.h).
// Called on a worker thread, it posts the message to the UI thread (PostMessageBox) and returns the
// escape answer at once.
QMessageBox::StandardButton ShowMessageBox(const TMessageRequest& request);

// The box ShowMessageBox shows: its buttons read 确定, 是, 否, 取消 ... (StandardButtonText) whatever
// translation is loaded, and it is owned by the window it belongs to (MessageOwner), so that it shows
// centred on that window.
std::unique_ptr<QMessageBox> BuildMessageBox(const TMessageRequest& request);
// The window a message belongs to: the modal dialog in front, else the active window, else the newest
// visible window of the program; nullptr when none is shown.
QWidget* MessageOwner();
// The caption of a standard button in the system's language ("确定", "是", "否", "取消" ...).
QString StandardButtonText(QMessageBox::StandardButton button);

// The application's title (set by SetUpApplication): the title of the plain message dialog and of the
// application's error box. It is never added to window titles.
QString ApplicationTitle();
void SetApplicationTitle(const QString& title);

// Shows the message on the UI thread later, without waiting for it; callable from any thread.
void PostMessageBox(const TMessageRequest& request);

// The answer of Esc or the close box: Cancel, else No, else Abort, else Close, else the only button.
QMessageBox::StandardButton EscapeAnswer(QMessageBox::StandardButtons buttons);

// The plain message dialog: the application's title (ApplicationTitle), no icon, OK.
void ShowMessage(const QString& text);
// Validation messages and results: title "系统信息", information icon, OK.
void InfoBox(const QString& text);
// Yes/No questions: title "系统提示", question icon, Yes and No with No as default; true for Yes.
bool AskYesNo(const QString& text);
// Failures: error icon, OK, under the given title (the class-tree editors use "信息提示").
void ErrorBox(const QString& text, const QString& title);

// The application-wide error handler. Errors whose message contains "Dataset not in edit or insert mode"
// are dropped; every other error is shown with the application's title, the stop icon and OK.
// (Memory access violations are signals on this platform and never reach it.)
bool IsDroppedApplicationError(const QString& message);
void Application_ShowException(const QString& message);
// The same for a caught exception: std::exception gives its what() (UTF-8), anything else "未知错误".
void Application_HandleException(std::exception_ptr error);
