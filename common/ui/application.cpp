#include "common/ui/application.h"

#include "common/ui/messages.h"

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        Application_HandleException(std::current_exception());
        return false;
    }
}
