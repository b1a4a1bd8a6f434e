#pragma once
// A form's controls by their system names (`Edit1`, `Button1`, `AdvComboBox1`, `DBGridEh1`).
#include <QObject>
#include <QString>

#include <stdexcept>

// Raised when a control is missing, ambiguous or of another kind: a programming error.
class EControlNotFound : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

namespace detail {
// Throws EControlNotFound describing why `name` is not one control of the wanted class on the form.
[[noreturn]] void ControlNotFound(const QObject* form, const QString& name, const char* wantedClass);
} // namespace detail

// The one control called `name` (objectName) among the form's descendants, of class T; throws
// EControlNotFound when there is none, more than one, or it is not a T.
template <class T>
T* Control(const QObject* form, const QString& name)
{
    if (form) {
        const auto found = form->findChildren<QObject*>(name);
        if (found.size() == 1)
            if (T* control = qobject_cast<T*>(found.front()))
                return control;
    }
    detail::ControlNotFound(form, name, T::staticMetaObject.className());
}
