/*
 * Ties each caption in a window to the input laid out after it, so that assistive tools can name
 * the input. InstallLabelLinks puts one event filter on the application; when a window is shown,
 * the filter calls LinkLabelsToControls, which hands the grid, form and box layouts below it to
 * LinkGrid, LinkForm and LinkBox. These pair items by position, while CaptionOf, SwitchOf and
 * InputOf decide whether an item qualifies. Existing links are kept, so showing a window again
 * only adds missing ones.
 */
#include "common/ui/label_links.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace {

bool IsInput(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w)
           || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w);
}

// The input control an item of a layout holds: the widget itself, or the first one of a nested layout
// (a box with its button beside it).
QWidget* InputOf(QLayoutItem* item)
{
    if (!item)
        return nullptr;
    if (QWidget* w = item->widget())
        return IsInput(w) ? w : nullptr;
    // The first item that is not a spacer decides: a nested row of button and edit gives null,
    // because the search does not go on to the edit.
    if (QLayout* inner = item->layout())
        for (int i = 0; i < inner->count(); ++i)
            if (QLayoutItem* first = inner->itemAt(i); first && !first->spacerItem())
                return InputOf(first);
    return nullptr;
}

QLabel* CaptionOf(QLayoutItem* item)
{
    auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
    if (!label || label->buddy())
        return nullptr;
    const QString text = label->text().trimmed();
    // 0xFF1A is the full-width colon. The length test rejects a label that is nothing but a colon.
    return text.size() > 1 && (text.endsWith(QChar(0xFF1A)) || text.endsWith(QLatin1Char(':'))) ? label : nullptr;
}

void Link(QLabel* label, QWidget* control)
{
    if (!label || !control || !control->accessibleName().isEmpty())
        return;
    // The copied name is a snapshot with its colon: changing the label's text later does not
    // change it.
    if (label->parentWidget() == control->parentWidget())
        label->setBuddy(control);
    else
        control->setAccessibleName(label->text().trimmed());
}

void LinkGrid(QGridLayout* grid)
{
    for (int i = 0; i < grid->count(); ++i) {
        QLabel* label = CaptionOf(grid->itemAt(i));
        if (!label)
            continue;
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(i, &row, &column, &rows, &columns);
        // The search starts past the caption's own span: a caption at column 0 that spans 2
        // columns looks from column 2. Empty cells are skipped, but the first occupied one ends
        // the search even when it holds no input.
        for (int c = column + columns; c < grid->columnCount(); ++c) {
            if (QLayoutItem* next = grid->itemAtPosition(row, c)) {
                Link(label, InputOf(next));
                break;
            }
        }
    }
}

void LinkForm(QFormLayout* form)
{
    // A row may lack either role; the null item then passes through both helpers and Link does
    // nothing.
    for (int row = 0; row < form->rowCount(); ++row)
        Link(CaptionOf(form->itemAt(row, QFormLayout::LabelRole)), InputOf(form->itemAt(row, QFormLayout::FieldRole)));
}

// A check box in front of a box it switches on ("预付款" [0.00]) names the box.
QAbstractButton* SwitchOf(QLayoutItem* item)
{
    auto* button = item ? qobject_cast<QAbstractButton*>(item->widget()) : nullptr;
    return button && button->isCheckable() && !button->text().trimmed().isEmpty() ? button : nullptr;
}

void LinkBox(QBoxLayout* box)
{
    for (int i = 0; i + 1 < box->count(); ++i) {
        QLabel* label = CaptionOf(box->itemAt(i));
        QAbstractButton* switcher = label ? nullptr : SwitchOf(box->itemAt(i));
        if (!label && !switcher)
            continue;
        int next = i + 1;
        while (next < box->count() && box->itemAt(next)->spacerItem())
            ++next;
        QWidget* control = next < box->count() ? InputOf(box->itemAt(next)) : nullptr;
        // The ampersand marks a mnemonic and would otherwise be part of the name: "&Tax" gives
        // "Tax".
        if (label)
            Link(label, control);
        else if (control && control->accessibleName().isEmpty())
            control->setAccessibleName(switcher->text().remove(QLatin1Char('&')).trimmed());
    }
}

class TLabelLinker : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
            LinkLabelsToControls(static_cast<QWidget*>(watched));
        return false;
    }
};

} // namespace

void LinkLabelsToControls(QWidget* root)
{
    if (!root)
        return;
    // The search is recursive, so nested layouts and those of child widgets get their own pass.
    for (QLayout* layout : root->findChildren<QLayout*>()) {
        if (auto* grid = qobject_cast<QGridLayout*>(layout))
            LinkGrid(grid);
        else if (auto* form = qobject_cast<QFormLayout*>(layout))
            LinkForm(form);
        else if (auto* box = qobject_cast<QBoxLayout*>(layout))
            LinkBox(box);
    }
}

void InstallLabelLinks()
{
    static TLabelLinker* linker = nullptr;
    // Without an application nothing is recorded, so a later call can still install the filter.
    if (linker || !qApp)
        return;
    linker = new TLabelLinker(qApp);
    qApp->installEventFilter(linker);
}
