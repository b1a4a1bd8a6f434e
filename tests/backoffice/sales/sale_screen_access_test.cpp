// The sale document for a clerk on the keyboard and with a screen reader: what the reader calls each
// input, the Tab walk through the header, where the customer picker and the save prompt put the focus.
#include "backoffice/sales/document_fixture.h"

#include "backoffice/documents/hint.h"
#include "backoffice/masterdata/partners/f_select_kh.h"
#include "backoffice/sales/f_s_xs.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSet>
#include <QTest>
#include <QTextEdit>

namespace {

using SaleScreenAccess = backoffice_testing::DocumentScreenSession<TF_S_XS>;

// Decides which widgets need a spoken name; buttons, check boxes and labels are left out. A widget
// without a parent is fine here, since qobject_cast gives null for null.
bool IsInput(const QWidget* w)
{
    // The line edit inside a combo or spin box is part of that control.
    if (qobject_cast<const QComboBox*>(w->parentWidget()) || qobject_cast<const QAbstractSpinBox*>(w->parentWidget()))
        return false;
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
           || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w);
}

// What a screen reader calls the control: the label it is linked to (a combo box's own name is its
// current text), else its accessible name.
QString SpokenName(QWidget* control)
{
    // Gives an empty text when the control has no accessible interface, so the caller counts it as
    // unnamed.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(control);
    if (!a)
        return {};
    const auto labels = a->relations(QAccessible::Label);
    if (!labels.isEmpty() && labels.front().first)
        return labels.front().first->text(QAccessible::Name);
    // A combo box without a linked label yields no name at all; otherwise its current text would
    // pass for one and hide the missing label.
    return qobject_cast<QComboBox*>(control) ? QString() : a->text(QAccessible::Name);
}

// Groups the visible inputs by spoken name, so one pass finds both inputs without a name and names
// shared by several inputs, and the failure text gives the object names.
TEST_F(SaleScreenAccess, EveryInputOfTheSaleDocumentHasANameOfItsOwn)
{
    QStringList unnamed;
    QMap<QString, QStringList> controlsByName;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        // Visibility is asked relative to the form, so controls in a hidden panel are skipped
        // whether or not the form itself is on screen.
        if (!w->isVisibleTo(form.get()) || !IsInput(w))
            continue;
        const QString name = SpokenName(w).trimmed();
        if (name.isEmpty())
            unnamed << w->objectName();
        else
            controlsByName[name] << w->objectName();
    }
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QLatin1String(", ")).toStdString();
    // A lower bound on the names found keeps the checks from passing on a form where hardly any
    // input was recognised.
    EXPECT_GE(controlsByName.size(), 12);
    for (auto it = controlsByName.cbegin(); it != controlsByName.cend(); ++it) {
        EXPECT_EQ(it.value().size(), 1) << it.key().toStdString() << ": " << it.value().join(QLatin1String(", ")).toStdString();
    }
    EXPECT_EQ(SpokenName(form->AdvEdit_khmc), QStringLiteral("客户名称："));
    EXPECT_EQ(SpokenName(form->AdvComboBox_ck), QStringLiteral("出货仓库："));
}

// Compares neighbours: nine stops give eight steps, and the trace names the stop from which a
// wrong step starts.
TEST_F(SaleScreenAccess, TabWalksTheHeaderInTheOrderEnterDoes)
{
    const std::vector<QWidget*> walk = {form->AdvEdit_khmc,    form->AdvComboBox_ck,  form->AdvEdit_fp,
                                        form->AdvEdit_ssje,    form->AdvEdit_yhje,    form->AdvComboBox_jbr,
                                        form->AdvComboBox_fkfs, form->AdvEdit_bz,     form->Button1};
    for (std::size_t i = 0; i + 1 < walk.size(); ++i) {
        SCOPED_TRACE(walk[i]->objectName().toStdString());
        QWidget* next = walk[i]->nextInFocusChain();
        // Qt's focus chain also holds widgets that Tab passes over, so hidden, disabled and
        // non-tab widgets are skipped to reach the stop the clerk would really land on.
        while (next && !(next->focusPolicy() & Qt::TabFocus && next->isVisibleTo(form.get()) && next->isEnabled()))
            next = next->nextInFocusChain();
        EXPECT_EQ(next, walk[i + 1]) << (next ? next->objectName().toStdString() : "none");
    }
}

TEST_F(SaleScreenAccess, TheCustomerPickerOpensInItsSearchBoxAndDownMovesThroughTheRows)
{
    ui.onDialog(QStringLiteral("F_SelectKh"), [](QDialog* d) {
        auto* picker = static_cast<TF_SelectKh*>(d);
        ASSERT_EQ(picker->focusWidget(), picker->Edit1);
        // Down can only be seen to move when there is a second row.
        ASSERT_GE(picker->CDS_Kh.RecordCount(), 2);
        const int before = picker->CDS_Kh.RecNo();
        // The key goes to the search box, not the grid. The row must move while the focus stays,
        // so the clerk can go on typing.
        QTest::keyClick(picker->focusWidget(), Qt::Key_Down);
        EXPECT_EQ(picker->CDS_Kh.RecNo(), before + 1);
        EXPECT_EQ(picker->focusWidget(), picker->Edit1);
        QTest::keyClick(picker, Qt::Key_Escape);
    });
    form->SpeedButton1->click();
    EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
}

// Runs once for each remembered choice: false must start on RadioButton2 and true on RadioButton1,
// with both the tick and the keyboard focus there.
TEST_F(SaleScreenAccess, TheSavePromptStartsOnTheCheckedChoiceAndNamesEachAmount)
{
    for (const bool temporary : {false, true}) {
        SCOPED_TRACE(temporary);
        // Written before the prompt is created, so that it starts from this choice.
        TIniFile(ProgramFile(QStringLiteral("SysSetup.ini"))).WriteBool(QStringLiteral("F_Hint"), QStringLiteral("RadioButton1"), temporary);
        TF_Hint hint;
        ui.onDialog(QStringLiteral("F_Hint"), [&](QDialog* d) {
            QRadioButton* checked = temporary ? hint.RadioButton1 : hint.RadioButton2;
            EXPECT_TRUE(checked->isChecked());
            EXPECT_EQ(d->focusWidget(), checked);
            QTest::keyClick(d->focusWidget(), Qt::Key_Space);   // Space keeps the choice
            EXPECT_TRUE(checked->isChecked());
            QSet<QString> names;
            // A set drops repeated names, so five entries mean that the five amount boxes are told
            // apart by ear.
            for (QLineEdit* box : {hint.AdvEdit1, hint.AdvEdit2, hint.AdvEdit3, hint.AdvEdit4, hint.AdvEdit5})
                names.insert(SpokenName(box));
            EXPECT_EQ(names.size(), 5);
            EXPECT_TRUE(names.contains(QStringLiteral("本单应付金额：")));
            QTest::keyClick(d, Qt::Key_Escape);
        });
        // The handler refers to hint directly, which holds because the prompt is run and closed
        // within this pass of the loop.
        ShowModal(hint);
        EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    }
}

} // namespace
