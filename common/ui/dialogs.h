#pragma once
// Modal dialogs. Every modal dialog of both programs is shown through ShowModal(), never exec(), so
// that a test handler (ui_test_handler.h) can drive it.
class QDialog;

// Shows the dialog modally and returns its result (QDialog::Accepted, QDialog::Rejected or the code
// given to done()). With a test handler installed, the handler drives the dialog inside its running
// modal loop; in test mode without a handler the dialog is not shown: the failure is reported and
// QDialog::Rejected returned.
int ShowModal(QDialog& dialog);
