#pragma once
// The keys of a form, declared in one place. A TKeyMap sees every key pressed in its form or its
// controls before the control itself does (the form's "key preview"):
//
//   TKeyMap keys(this);                        // Esc cancels a dialog / closes a form by default
//   keys.on(Qt::Key_F5, Button2)               // F5: the OK or save button (clicked when enabled)
//       .on(Qt::Key_F10, [this] { DeleteLine(); })
//       .onEnter(Edit2, Button1);              // Enter in Edit2 presses Button1
//
// Enter (Return or the keypad's Enter) in a field (line edit, combo box, spin or date box, check box,
// radio button) moves the focus to the next control in the tab order, unless an Enter action is
// declared for that control; on a push or tool button Enter presses it (as Space does); on other
// controls (grids, text areas) Enter keeps its own meaning. Inside a grid's cell editor Enter and Esc belong to the editor. Keys in another window
// (a dialog the form opened, a drop-down list) are not the form's. When forms are nested (a screen in
// a tab page of the main window), the innermost form's map is asked first.
#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class QAbstractButton;
class QKeyEvent;
class QLineEdit;
class QWidget;

// Installs the one event filter that serves every key map and presses a focused push or tool button on
// Enter, as Space does (SetUpApplication calls it; the first key map installs it too).
void InstallKeyDispatcher();

class TKeyMap : public QObject {
public:
    using TAction = std::function<void()>;
    using TModifiedAction = std::function<void(Qt::KeyboardModifiers modifiers)>;

    // The map of `form`; owned by the form (a child object). One map per form.
    explicit TKeyMap(QWidget* form);
    ~TKeyMap() override;

    // A key anywhere in the form runs the action (a later declaration of the same key replaces it).
    TKeyMap& on(int key, TAction action, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // ... or clicks the button, when it is visible and enabled.
    TKeyMap& on(int key, QAbstractButton* button, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // The key with any shift state runs the action, which receives the shift state (bindings for a
    // particular shift state are asked first).
    TKeyMap& onAnyModifiers(int key, TModifiedAction action);
    // Enter in this control (or a control inside it) runs the action instead of moving on.
    TKeyMap& onEnter(QWidget* control, TAction action);
    TKeyMap& onEnter(QWidget* control, QAbstractButton* button);
    // Enter in a box of a part that does not know its form (a search box of a shared list) runs the
    // action: through the map of the nearest form around it that keeps one, which would otherwise move
    // the focus on, and through the box's own returnPressed where no map takes the key.
    static void OnEnterOfBox(QLineEdit* box, TAction action);
    // Esc while `popup` (a part floating over the form, such as a quick picker) is shown hides it and
    // gives the focus to `focusAfter`, instead of closing the form; the next Esc closes the form.
    TKeyMap& escClosesFirst(QWidget* popup, QWidget* focusAfter);
    // Whether Enter in a field moves to the next control (on by default).
    TKeyMap& setEnterMovesFocus(bool on);

    // Moves the focus from `from` to the next enabled, visible control of the form in the tab order;
    // false when there is none.
    static bool FocusNext(QWidget* form, QWidget* from);

    // Used by the key dispatcher: handles a key pressed on `receiver` (inside the form); true when
    // the key was the form's.
    bool handleKey(QWidget* receiver, QKeyEvent* event);
    // Whether plain Enter pressed on `receiver` runs one of this form's Enter actions.
    bool bindsEnterOf(const QWidget* receiver) const;
    QWidget* form() const { return form_; }

private:
    struct TBinding {
        int key;
        Qt::KeyboardModifiers modifiers;
        TAction action;
    };
    struct TAnyModifierBinding {
        int key;
        TModifiedAction action;
    };
    struct TEnterBinding {
        QPointer<QWidget> control;
        TAction action;
    };
    static TAction ClickAction(QAbstractButton* button);
    const TEnterBinding* enterBindingOf(const QWidget* receiver) const;

    QPointer<QWidget> form_;
    std::vector<TBinding> bindings_;
    std::vector<TAnyModifierBinding> anyModifierBindings_;
    std::vector<TEnterBinding> enterBindings_;
    struct TPopup {
        QPointer<QWidget> popup, focusAfter;
    };
    std::vector<TPopup> popups_;
    bool closeOpenPopup();
    bool enterMovesFocus_ = true;
};
