/*
 * Turns a failed control lookup into an exception: Control() lands here once its own search has
 * failed, and the search is repeated just to tell the causes apart.
 */
#include "common/ui/controls.h"

namespace detail {

void ControlNotFound(const QObject* form, const QString& name, const char* wantedClass)
{
    QString why;
    if (!form) {
        why = QStringLiteral("there is no form");
    } else {
        // The search covers all descendants, so an Edit1 on each of two panels counts as 2; a
        // single hit means the cast to the wanted class failed.
        const auto found = form->findChildren<QObject*>(name);
        if (found.isEmpty())
            why = QStringLiteral("it does not exist");
        else if (found.size() > 1)
            why = QStringLiteral("%1 controls have that name").arg(found.size());
        else
            why = QStringLiteral("it is a %1").arg(QString::fromLatin1(found.front()->metaObject()->className()));
    }
    const QString formName = !form ? QStringLiteral("(none)")
        : !form->objectName().isEmpty() ? form->objectName()
                                        : QString::fromLatin1(form->metaObject()->className());
    throw EControlNotFound(QStringLiteral("control %1 (%2) on %3: %4")
                               .arg(name, QString::fromLatin1(wantedClass), formName, why)
                               .toStdString());
}

} // namespace detail
