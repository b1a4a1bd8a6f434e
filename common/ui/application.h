#pragma once
// The programs' application object: an error that escapes an event handler reaches the
// application-wide error handler (Application_HandleException in messages.h) instead of ending the
// program.
#include <QApplication>

class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override;
};
