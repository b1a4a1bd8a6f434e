#include "common/ui/key_map.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>

namespace {

QHash<const QWidget*, TKeyMap*>& Maps()
{
    static QHash<const QWidget*, TKeyMap*> maps;
    return maps;
}

// One application event filter serves every map: a key pressed on a widget is offered to the maps of
// the forms that contain it, innermost first, before the widget sees it.
class TKeyDispatcher : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ShortcutOverride && watched->isWidgetType())
            return ClaimEnter(static_cast<QWidget*>(watched), static_cast<QKeyEvent*>(event));
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto* receiver = static_cast<QWidget*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        for (QWidget* w = receiver; w && !Maps().isEmpty(); w = w->parentWidget()) {
            if (TKeyMap* map = Maps().value(w))
                if (map->handleKey(receiver, key))
                    return true;
            if (w->isWindow())
                break;
        }
        return PressFocusedButton(receiver, key);
    }

private:
    // Enter that a form's map runs an action for goes straight to the key press: the focused box's
    // own look at the key (its standard key bindings) and the shortcuts are not asked first. No
    // shortcut of the programs is bound to Enter.
    static bool ClaimEnter(QWidget* receiver, QKeyEvent* key)
    {
        const int code = key->key();
        if ((code != Qt::Key_Return && code != Qt::Key_Enter) || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        for (QWidget* w = receiver; w && !Maps().isEmpty(); w = w->parentWidget()) {
            if (TKeyMap* map = Maps().value(w); map && map->bindsEnterOf(receiver)) {
                key->accept();
                return true;
            }
            if (w->isWindow())
                break;
        }
        return false;
    }

    // Enter on a focused push or tool button presses it, as Space does (check boxes and radio buttons
    // are fields: Enter moves on from them).
    static bool PressFocusedButton(QWidget* receiver, QKeyEvent* key)
    {
        const int code = key->key();
        if ((code != Qt::Key_Return && code != Qt::Key_Enter) || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier
            || key->isAutoRepeat())
            return false;
        auto* button = qobject_cast<QAbstractButton*>(receiver);
        if (!button || qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button) || !button->isEnabled() || !button->isVisible())
            return false;
        button->click();
        return true;
    }
};

void EnsureDispatcher()
{
    static QPointer<TKeyDispatcher> dispatcher;
    if (dispatcher || !qApp)
        return;
    dispatcher = new TKeyDispatcher(qApp);
    qApp->installEventFilter(dispatcher);
}

int NormalKey(int key) { return key == Qt::Key_Enter ? Qt::Key_Return : key; }

bool IsField(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w)
        || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QCheckBox*>(w)
        || qobject_cast<const QRadioButton*>(w);
}

// The outermost field that holds the receiver (a combo box rather than its inner line edit).
QWidget* FieldOf(QWidget* receiver, const QWidget* form)
{
    QWidget* field = nullptr;
    for (QWidget* w = receiver; w && w != form; w = w->parentWidget())
        if (IsField(w))
            field = w;
    return field;
}

// A text box that Enter moved the focus into shows its text selected, as Tab leaves it (the next
// keys typed replace the text instead of adding to it). `before` had the focus when Enter was pressed.
void SelectTextOfEnteredBox(QWidget* window, const QWidget* before)
{
    QWidget* now = window ? window->focusWidget() : nullptr;
    if (!now || now == before)
        return;
    if (auto* edit = qobject_cast<QLineEdit*>(now))
        edit->selectAll();
    else if (auto* combo = qobject_cast<QComboBox*>(now); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(now))
        spin->selectAll();
}

// A cell editor: a widget inside a grid (not the grid itself).
bool InCellEditor(const QWidget* receiver, const QWidget* form)
{
    for (const QWidget* w = receiver->parentWidget(); w && w != form; w = w->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(w))
            return true;
    return false;
}

} // namespace

void InstallKeyDispatcher() { EnsureDispatcher(); }

TKeyMap::TKeyMap(QWidget* form) : QObject(form), form_(form)
{
    Q_ASSERT(form && !Maps().contains(form));
    Maps().insert(form, this);
    EnsureDispatcher();
}

TKeyMap::~TKeyMap()
{
    for (auto it = Maps().begin(); it != Maps().end();) {
        if (it.value() == this)
            it = Maps().erase(it);
        else
            ++it;
    }
}

void TKeyMap::OnEnterOfBox(QLineEdit* box, TAction action)
{
    for (QWidget* w = box->parentWidget(); w; w = w->parentWidget()) {
        if (TKeyMap* map = Maps().value(w)) {
            map->onEnter(box, action);
            break;
        }
    }
    QObject::connect(box, &QLineEdit::returnPressed, box, std::move(action));
}

TKeyMap::TAction TKeyMap::ClickAction(QAbstractButton* button)
{
    QPointer<QAbstractButton> target(button);
    return [target] {
        if (target && target->isVisible() && target->isEnabled())
            target->click();
    };
}

TKeyMap& TKeyMap::on(int key, TAction action, Qt::KeyboardModifiers modifiers)
{
    key = NormalKey(key);
    std::erase_if(bindings_, [&](const TBinding& b) { return b.key == key && b.modifiers == modifiers; });
    bindings_.push_back({key, modifiers, std::move(action)});
    return *this;
}

TKeyMap& TKeyMap::on(int key, QAbstractButton* button, Qt::KeyboardModifiers modifiers)
{
    return on(key, ClickAction(button), modifiers);
}

TKeyMap& TKeyMap::onAnyModifiers(int key, TModifiedAction action)
{
    key = NormalKey(key);
    std::erase_if(anyModifierBindings_, [&](const TAnyModifierBinding& b) { return b.key == key; });
    anyModifierBindings_.push_back({key, std::move(action)});
    return *this;
}

TKeyMap& TKeyMap::onEnter(QWidget* control, TAction action)
{
    std::erase_if(enterBindings_, [&](const TEnterBinding& b) { return b.control == control; });
    enterBindings_.push_back({control, std::move(action)});
    return *this;
}

TKeyMap& TKeyMap::onEnter(QWidget* control, QAbstractButton* button)
{
    return onEnter(control, ClickAction(button));
}

TKeyMap& TKeyMap::escClosesFirst(QWidget* popup, QWidget* focusAfter)
{
    popups_.push_back({popup, focusAfter});
    return *this;
}

bool TKeyMap::closeOpenPopup()
{
    for (const TPopup& p : popups_) {
        if (!p.popup || !p.popup->isVisible()) continue;
        p.popup->hide();
        if (p.focusAfter) p.focusAfter->setFocus();
        return true;
    }
    return false;
}

TKeyMap& TKeyMap::setEnterMovesFocus(bool on)
{
    enterMovesFocus_ = on;
    return *this;
}

bool TKeyMap::FocusNext(QWidget* form, QWidget* from)
{
    if (!form || !from)
        return false;
    for (QWidget* c = from->nextInFocusChain(); c && c != from; c = c->nextInFocusChain()) {
        if (from->isAncestorOf(c) || !form->isAncestorOf(c) || c->focusProxy())
            continue;
        if (!(c->focusPolicy() & Qt::TabFocus) || !c->isEnabled() || !c->isVisible())
            continue;
        c->setFocus(Qt::TabFocusReason);
        return true;
    }
    return false;
}

const TKeyMap::TEnterBinding* TKeyMap::enterBindingOf(const QWidget* receiver) const
{
    for (const QWidget* w = receiver; w; w = w->parentWidget()) {
        for (const TEnterBinding& b : enterBindings_)
            if (b.control == w)
                return &b;
        if (w == form_)
            break;
    }
    return nullptr;
}

bool TKeyMap::bindsEnterOf(const QWidget* receiver) const
{
    const QWidget* form = form_;
    if (!form || !form->isVisible() || !enterBindingOf(receiver))
        return false;
    // As handleKey: Enter in a grid's cell editor is the editor's.
    const QWidget* focus = receiver->window()->focusWidget();
    return !InCellEditor(receiver, form) && !(focus && form->isAncestorOf(focus) && InCellEditor(focus, form));
}

bool TKeyMap::handleKey(QWidget* receiver, QKeyEvent* event)
{
    QWidget* form = form_;
    if (!form || !form->isVisible())
        return false;
    const int key = NormalKey(event->key());
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool plain = modifiers == Qt::NoModifier;

    // A key the cell editor ignored comes back through the grid and the form: the focus tells.
    const QWidget* focus = receiver->window()->focusWidget();
    if ((key == Qt::Key_Return || key == Qt::Key_Escape)
        && (InCellEditor(receiver, form) || (focus && form->isAncestorOf(focus) && InCellEditor(focus, form))))
        return false;

    if (key == Qt::Key_Escape && plain && closeOpenPopup())
        return true;

    if (key == Qt::Key_Return && plain) {
        if (const TEnterBinding* b = enterBindingOf(receiver)) {
            const TAction action = b->action;   // the action may change or delete this map
            const QPointer<QWidget> window = receiver->window();
            const QPointer<QWidget> before = window->focusWidget();
            action();
            SelectTextOfEnteredBox(window, before);
            return true;
        }
    }

    for (const TBinding& b : bindings_) {
        if (b.key == key && b.modifiers == modifiers) {
            const TAction action = b.action;
            action();
            return true;
        }
    }

    for (const TAnyModifierBinding& b : anyModifierBindings_) {
        if (b.key == key) {
            const TModifiedAction action = b.action;
            action(modifiers);
            return true;
        }
    }

    if (key == Qt::Key_Escape && plain) {
        if (auto* dialog = qobject_cast<QDialog*>(form))
            dialog->reject();
        else
            form->close();
        return true;
    }

    if (key == Qt::Key_Return && plain && enterMovesFocus_) {
        if (QWidget* field = FieldOf(receiver, form)) {
            const QPointer<QWidget> before = form->window()->focusWidget();
            FocusNext(form, field);
            SelectTextOfEnteredBox(form->window(), before);
            return true;
        }
    }
    return false;
}
