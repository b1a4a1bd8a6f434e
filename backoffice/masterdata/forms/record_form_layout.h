#pragma once
// The layout of the record edit dialogs, built in code: labelled boxes two to a row (a wide box
// takes a whole row), then a row of check boxes, then the buttons. Controls are created in the order
// they are declared, which is also their tab and Enter order.
#include <QString>

#include <initializer_list>
#include <vector>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class QWidget;
class TAdvEditBtn;

class TRecordFormLayout {
public:
    // Lays the controls out on `form` (which gets a vertical layout), or into `page` when given.
    explicit TRecordFormLayout(QWidget* form, QWidget* page = nullptr);

    QLineEdit* Edit(const char* name, const QString& label, bool wide = false);
    TAdvEditBtn* EditBtn(const char* name, const QString& label, bool wide = false);
    // A list-only combo box.
    QComboBox* Combo(const char* name, const QString& label, bool editable = false, bool wide = false);
    // A labelled control made by the caller.
    void Add(QWidget* control, const QString& label, bool wide = false);
    // A small button right of a control already added (kept out of the Enter order).
    QToolButton* ButtonBeside(QWidget* control, const char* name, const QString& caption, const QString& hint);
    QCheckBox* Check(const char* name, const QString& caption);
    // Adds the check boxes (those made by Check() and `extraChecks`) and the buttons at the bottom.
    void Finish(std::initializer_list<QCheckBox*> extraChecks, std::initializer_list<QPushButton*> buttons);

    QGridLayout* Grid() const { return grid_; }

private:
    void place(QWidget* control, const QString& label, bool wide);

    QWidget* owner_;
    QWidget* last_ = nullptr;
    QVBoxLayout* outer_;
    QGridLayout* grid_;
    int row_ = 0;
    int column_ = 0;
    std::vector<QCheckBox*> checks_;
};
