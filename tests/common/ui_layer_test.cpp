// The ui layer: message boxes, modal dialogs, the test handler, the cursor guard, controls by name
// and the key map.
#include "common/ui/controls.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/dialogs.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"
#include "common/ui/ui_test_handler.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A dialog shaped like TF_Set_Data: address and port boxes, "测试", "保存" (disabled until a
// successful test) and "退出", with its keys.
class TF_Set_Data_Like : public QDialog {
    Q_OBJECT
public:
    // The controls are children of the dialog, which deletes them; no destructor is needed.
    QLineEdit* Edit1 = new QLineEdit(this);
    QLineEdit* Edit2 = new QLineEdit(this);
    QPushButton* Button1 = new QPushButton(QStringLiteral("测试"), this);
    QPushButton* Button2 = new QPushButton(QStringLiteral("保存"), this);
    QPushButton* Button3 = new QPushButton(QStringLiteral("退出"), this);
    TKeyMap keys{this};
    // Counts the presses of Button1, so a test can tell that one Enter pressed it exactly once.
    int tests = 0;

    TF_Set_Data_Like()
    {
        // The object name differs from the class name, which lets the tests find the dialog by
        // either.
        setObjectName(QStringLiteral("F_Set_Data"));
        setWindowTitle(QStringLiteral("数据库设置"));
        Edit1->setObjectName(QStringLiteral("Edit1"));
        Edit2->setObjectName(QStringLiteral("Edit2"));
        Button1->setObjectName(QStringLiteral("Button1"));
        Button2->setObjectName(QStringLiteral("Button2"));
        Button3->setObjectName(QStringLiteral("Button3"));
        auto* layout = new QVBoxLayout(this);
        // The casts give the braced list one element type; with mixed pointer types the loop would
        // not compile.
        for (QWidget* w : {static_cast<QWidget*>(Edit1), static_cast<QWidget*>(Edit2), static_cast<QWidget*>(Button1),
                           static_cast<QWidget*>(Button2), static_cast<QWidget*>(Button3)})
            layout->addWidget(w);
        Button2->setEnabled(false);
        connect(Button1, &QPushButton::clicked, this, [this] {
            ++tests;
            if (Edit1->text().trimmed() == QLatin1String("127.0.0.1") && !Edit2->text().trimmed().isEmpty()) {
                // The message box has to be answered before the next line runs, so 保存 becomes
                // available only after the user has seen the result.
                InfoBox(QStringLiteral("连接服务器成功！"));
                Button2->setEnabled(true);
            } else {
                InfoBox(QStringLiteral("连接服务器失败！"));
            }
        });
        connect(Button2, &QPushButton::clicked, this, &QDialog::accept);
        connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
        // In the port box Enter presses 测试 instead of moving to the next control.
        keys.onEnter(Edit2, Button1);
    }
};

// The tests here check the handler mechanism itself; they must not depend on the tests' main.
class UiLayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set again for each test, because one test below switches test mode off for a while.
        SetUiTestMode(true);
        // This title appears on ShowMessage and on exception messages, and the tests compare it.
        SetApplicationTitle(QStringLiteral("澜岳母婴用品"));
    }
};

using UiMessages = UiLayer;
using UiDialogs = UiLayer;
using UiKeys = UiLayer;
using UiCursor = UiLayer;
using UiControls = UiLayer;

} // namespace

TEST_F(UiMessages, HandlerAnswerIsReturned)
{
    TScriptedUiHandler ui;
    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("是否要退出该系统?")).answer(QMessageBox::Yes);
    // Steps are used up in the order they were added, so the same question gets Yes the first time
    // and No the second.
    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("是否要退出该系统?")).answer(QMessageBox::No);
    EXPECT_TRUE(AskYesNo(QStringLiteral("是否要退出该系统?")));
    EXPECT_FALSE(AskYesNo(QStringLiteral("是否要退出该系统?")));
    EXPECT_TRUE(ui.done());
}

TEST_F(UiMessages, GenericBoxReturnsTheChosenButton)
{
    TScriptedUiHandler ui;
    ui.expectMessage(QStringLiteral("提示信息"), QStringLiteral("保存吗？")).answer(QMessageBox::Cancel);
    // The answer differs from the default button, Yes, which proves that the scripted choice is
    // what comes back.
    const auto answer = ShowMessageBox({QStringLiteral("提示信息"), QStringLiteral("保存吗？"), QMessageBox::Warning,
                                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes});
    EXPECT_EQ(answer, QMessageBox::Cancel);
}

TEST_F(UiMessages, AskYesNoHasNoAsDefault)
{
    TScriptedUiHandler ui;
    // Without an answer the step presses the default button, as Enter would.
    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("是否要删除该商品信息?"))
        .withIcon(QMessageBox::Question)
        .withButtons(QMessageBox::Yes | QMessageBox::No)
        .withDefault(QMessageBox::No);
    EXPECT_FALSE(AskYesNo(QStringLiteral("是否要删除该商品信息?")));
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0].defaultButton, QMessageBox::No);
    // Closing the box with Esc also means No, so neither Enter nor Esc can confirm a deletion by
    // accident.
    EXPECT_EQ(EscapeAnswer(QMessageBox::Yes | QMessageBox::No), QMessageBox::No);
}

TEST_F(UiMessages, KindsOfMessageHaveTheirTitlesAndIcons)
{
    // Four calls, four steps in the same order. ShowMessage and the exception box use the
    // application title and differ by icon; InfoBox has its own fixed title, and ErrorBox takes
    // the one passed in.
    TScriptedUiHandler ui;
    ui.expectMessage(QStringLiteral("澜岳母婴用品"), QStringLiteral("导出完成！"))
        .withIcon(QMessageBox::NoIcon).withButtons(QMessageBox::Ok);
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("请先选择仓库！"))
        .withIcon(QMessageBox::Information).withButtons(QMessageBox::Ok);
    ui.expectMessage(QStringLiteral("信息提示"), QStringLiteral("添加类型失败!"))
        .withIcon(QMessageBox::Critical).withButtons(QMessageBox::Ok);
    ui.expectMessage(QStringLiteral("澜岳母婴用品"), QStringLiteral("磁盘已满"))
        .withIcon(QMessageBox::Critical).withButtons(QMessageBox::Ok);
    ShowMessage(QStringLiteral("导出完成！"));
    InfoBox(QStringLiteral("请先选择仓库！"));
    ErrorBox(QStringLiteral("添加类型失败!"), QStringLiteral("信息提示"));
    Application_ShowException(QStringLiteral("磁盘已满"));
    EXPECT_TRUE(ui.done());
}

TEST_F(UiMessages, ApplicationHandlerDropsDatasetNotInEditMode)
{
    TScriptedUiHandler ui;
    ui.expectMessage(QStringLiteral("澜岳母婴用品"), QStringLiteral("除数为零"));
    // Swallowed although a data set name stands in front of the text. Only the second call may
    // reach the handler, hence one step and one message.
    Application_ShowException(QStringLiteral("CDS_Main: Dataset not in edit or insert mode"));
    Application_HandleException(std::make_exception_ptr(std::runtime_error("除数为零")));
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(ui.messages().size(), 1);
}

TEST_F(UiMessages, UnexpectedMessageFailsInsteadOfBlocking)
{
    // A handler left over from elsewhere would answer the boxes below and the test would prove
    // nothing.
    ASSERT_EQ(CurrentUiTestHandler(), nullptr);
    // Collects the failures reported from here on, so that the expected ones do not fail this
    // test.
    TUiFailureCapture failures;
    // The counter runs on through the whole program, so only its growth can be checked. Captured
    // failures are counted too.
    const int before = UiTestFailureCount();
    EXPECT_FALSE(AskYesNo(QStringLiteral("是否要退出POS销售?")));   // the No answer, at once
    InfoBox(QStringLiteral("保存成功！"));
    ASSERT_EQ(failures.failures().size(), 2);
    EXPECT_TRUE(failures.failures()[0].contains(QStringLiteral("是否要退出POS销售?")));
    EXPECT_TRUE(failures.failures()[1].contains(QStringLiteral("保存成功！")));
    EXPECT_EQ(UiTestFailureCount(), before + 2);
}

TEST_F(UiMessages, ScriptedHandlerReportsMismatchesAndStepsNeverReached)
{
    // Declared outside the block because the second failure is reported when the handler is
    // destroyed; the capture has to be there still.
    TUiFailureCapture failures;
    {
        TScriptedUiHandler ui;
        ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("连接服务器成功！"));
        ui.onDialog(QStringLiteral("TF_Hint"));
        // A message that does not match leaves the waiting step in place, which is why the InfoBox
        // after it still finds its own.
        EXPECT_FALSE(AskYesNo(QStringLiteral("是否要删除该类型?")));   // not the next step: escape answer
        InfoBox(QStringLiteral("连接服务器成功！"));                  // the next step
        EXPECT_EQ(ui.pendingSteps(), QStringList{QStringLiteral("dialog TF_Hint")});
    }
    // One failure for the unexpected question and one for the dialog step nobody reached.
    ASSERT_EQ(failures.failures().size(), 2);
    EXPECT_TRUE(failures.failures()[0].contains(QStringLiteral("是否要删除该类型?")));
    EXPECT_TRUE(failures.failures()[1].contains(QStringLiteral("never shown: dialog TF_Hint")));
    EXPECT_EQ(CurrentUiTestHandler(), nullptr);
}

TEST_F(UiMessages, FragmentAndAnyTitle)
{
    TScriptedUiHandler ui;
    ui.expectMessageContaining(QStringLiteral("澜岳母婴用品"), QStringLiteral("服务器返回错误！"));
    // An empty title matches any title; here the box comes with the one InfoBox sets.
    ui.expectMessage(QString(), QStringLiteral("完成"));
    ShowMessage(QStringLiteral("服务器返回错误！no such table: Part"));
    InfoBox(QStringLiteral("完成"));
    EXPECT_TRUE(ui.done());
}

TEST_F(UiMessages, RealBoxWithoutTestModeShowsAndAnswers)
{
    // Outside test mode the message is a real modal QMessageBox: find it while it runs and press Yes.
    SetUiTestMode(false);
    QString seenTitle, seenText;
    QMessageBox::StandardButton seenDefault = QMessageBox::NoButton;
    // AskYesNo blocks this function, but timers keep firing in the box's own event loop, so the
    // answer has to come from a timer.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            // Stopped before the click, so that no later tick can press a second time.
            poll.stop();
            // The values are copied out here because the box is gone once AskYesNo returns.
            seenTitle = box->windowTitle();
            seenText = box->text();
            seenDefault = box->standardButton(box->defaultButton());
            box->button(QMessageBox::Yes)->click();
        }
    });
    poll.start(10);
    // If the polling never answers, the box is rejected after five seconds and the check for Yes
    // fails instead of the run standing still.
    QTimer::singleShot(5000, [] {   // never hang the suite
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->reject();
    });
    // The carriage return in the text must arrive in the box as a line feed.
    const bool yes = AskYesNo(QStringLiteral("第一行\r第二行"));
    SetUiTestMode(true);
    EXPECT_TRUE(yes);
    EXPECT_EQ(seenTitle, QStringLiteral("系统提示"));
    EXPECT_EQ(seenText, QStringLiteral("第一行\n第二行"));
    EXPECT_EQ(seenDefault, QMessageBox::No);
}

TEST_F(UiDialogs, DrivenThroughItsControlsByName)
{
    TF_Set_Data_Like dialog;
    TScriptedUiHandler ui;
    // The function runs while ShowModal has the dialog on screen. An ASSERT in it leaves only this
    // function, not the test.
    ui.onDialog(QStringLiteral("F_Set_Data"), [](QDialog* d) {
        ASSERT_TRUE(d->isVisible());
        auto* address = Control<QLineEdit>(d, QStringLiteral("Edit1"));
        auto* port = Control<QLineEdit>(d, QStringLiteral("Edit2"));
        // Checked before the connection test, so that the later check shows the button was really
        // switched on by it.
        EXPECT_FALSE(Control<QPushButton>(d, QStringLiteral("Button2"))->isEnabled());
        address->setFocus();
        QTest::keyClicks(address, QStringLiteral("127.0.0.1"));
        QTest::keyClick(address, Qt::Key_Return);          // Enter: on to the port box
        EXPECT_EQ(d->focusWidget(), port);
        QTest::keyClicks(port, QStringLiteral("8080"));
        QTest::keyClick(port, Qt::Key_Return);             // Enter in the port box: "测试" -> message
        EXPECT_TRUE(Control<QPushButton>(d, QStringLiteral("Button2"))->isEnabled());
        QTest::mouseClick(Control<QPushButton>(d, QStringLiteral("Button2")), Qt::LeftButton);
    });
    // This step is added after the dialog's but used while that one is still running: the message
    // appears in the middle of the key presses.
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("连接服务器成功！")).answer(QMessageBox::Ok);

    EXPECT_EQ(ShowModal(dialog), QDialog::Accepted);
    EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(QLatin1String("; ")).toStdString();
    EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(dialog.Edit2->text(), QStringLiteral("8080"));
    // The first Enter only moved the focus; the second alone pressed the button.
    EXPECT_EQ(dialog.tests, 1);
    EXPECT_EQ(ui.dialogs(), QStringList{QStringLiteral("F_Set_Data")});
}

TEST_F(UiDialogs, FoundByClassNameAndClosedByEsc)
{
    TF_Set_Data_Like dialog;
    TScriptedUiHandler ui;
    // Found by the class name this time, although the dialog has an object name as well. Esc ends
    // it as rejected.
    ui.onDialog(QStringLiteral("TF_Set_Data_Like"), [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); });
    EXPECT_EQ(ShowModal(dialog), QDialog::Rejected);
    EXPECT_TRUE(ui.done());
}

TEST_F(UiDialogs, NestedMessageAndDialog)
{
    // The outer dialog's button opens an inner dialog; the outer one then reports what was typed there.
    QDialog outer;
    outer.setObjectName(QStringLiteral("F_Outer"));
    auto* open = new QPushButton(QStringLiteral("选择"), &outer);
    open->setObjectName(QStringLiteral("Button1"));
    auto* chosen = new QLineEdit(&outer);
    chosen->setObjectName(QStringLiteral("Edit1"));
    // The captured references stay valid because the button is clicked only while ShowModal(outer)
    // runs in this function.
    QObject::connect(open, &QPushButton::clicked, &outer, [&] {
        QDialog inner(&outer);
        inner.setObjectName(QStringLiteral("F_Inner"));
        auto* edit = new QLineEdit(&inner);
        edit->setObjectName(QStringLiteral("Edit1"));
        if (ShowModal(inner) == QDialog::Accepted) {
            // The text is taken over while inner still exists; its edit is destroyed with it at
            // the end of this function.
            chosen->setText(edit->text());
            if (AskYesNo(QStringLiteral("选择了") + edit->text() + QStringLiteral("，确定吗？")))
                outer.accept();
        }
    });

    TScriptedUiHandler ui;
    // This click returns only after the inner dialog and the question are finished, so three steps
    // are nested in one another here.
    ui.onDialog(QStringLiteral("F_Outer"), [](QDialog* d) { Control<QPushButton>(d, QStringLiteral("Button1"))->click(); });
    ui.onDialog(QStringLiteral("F_Inner"), [](QDialog* d) {
        EXPECT_TRUE(d->isVisible());
        TypeText(Control<QLineEdit>(d, QStringLiteral("Edit1")), QStringLiteral("奶粉"));
        d->accept();
    });
    // The question contains the typed text, so it matches only if the inner dialog's value really
    // came through.
    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("选择了奶粉，确定吗？")).answer(QMessageBox::Yes);

    EXPECT_EQ(ShowModal(outer), QDialog::Accepted);
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(chosen->text(), QStringLiteral("奶粉"));
    EXPECT_EQ(ui.dialogs(), (QStringList{QStringLiteral("F_Outer"), QStringLiteral("F_Inner")}));
}

TEST_F(UiDialogs, UnexpectedDialogFailsInsteadOfBlocking)
{
    TUiFailureCapture failures;
    TF_Set_Data_Like dialog;
    // With no handler to drive it, the dialog is turned away with Rejected and the failure names
    // it.
    EXPECT_EQ(ShowModal(dialog), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_EQ(failures.failures().size(), 1);
    EXPECT_TRUE(failures.failures()[0].contains(QStringLiteral("F_Set_Data")));
}

TEST_F(UiDialogs, DialogLeftOpenByTheHandlerIsRejectedAndReported)
{
    TUiFailureCapture failures;
    TF_Set_Data_Like dialog;
    {
        TScriptedUiHandler ui;
        // Does nothing, so the dialog is still open when the step ends. It is then rejected for
        // the step and a failure is recorded.
        ui.onDialog(QStringLiteral("TF_Set_Data_Like"), [](QDialog*) {});
        EXPECT_EQ(ShowModal(dialog), QDialog::Rejected);
    }
    ASSERT_EQ(failures.failures().size(), 1);
    EXPECT_TRUE(failures.failures()[0].contains(QStringLiteral("still open")));
}

TEST_F(UiDialogs, DialogThatClosesItselfStillMeetsTheHandler)
{
    // Like the splash: its own timer ends it; the handler waits for that.
    QDialog splash;
    splash.setObjectName(QStringLiteral("F_Welcome"));
    // 7 is neither Accepted nor Rejected, so the test shows that ShowModal passes on whatever
    // result the dialog ended with.
    QTimer::singleShot(50, &splash, [&] { splash.done(7); });
    TScriptedUiHandler ui;
    // Waiting is needed here: a handler that returned at once would leave the splash open, which
    // counts as a failure.
    ui.onDialog(QStringLiteral("F_Welcome"), [](QDialog* d) { EXPECT_TRUE(WaitUntil([d] { return !d->isVisible(); })); });
    EXPECT_EQ(ShowModal(splash), 7);
    EXPECT_TRUE(ui.done());
}

TEST_F(UiDialogs, ErrorInTheHandlerReachesTheTest)
{
    TF_Set_Data_Like dialog;
    TScriptedUiHandler ui;
    // There is no Edit9, so the lookup throws while the dialog is up. The exception must come out
    // of ShowModal in the test, and the dialog must be closed by then.
    ui.onDialog(QStringLiteral("TF_Set_Data_Like"), [](QDialog* d) { Control<QLineEdit>(d, QStringLiteral("Edit9")); });
    EXPECT_THROW(ShowModal(dialog), EControlNotFound);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(UiControls, FoundByNameOrFailLoudly)
{
    TF_Set_Data_Like form;
    EXPECT_EQ(Control<QLineEdit>(&form, QStringLiteral("Edit2")), form.Edit2);
    // Asking for a base class is enough; the control found may be of a more special type.
    EXPECT_EQ(Control<QWidget>(&form, QStringLiteral("Button3")), form.Button3);
    EXPECT_THROW(Control<QLineEdit>(&form, QStringLiteral("AdvComboBox1")), EControlNotFound);
    try {
        Control<QComboBox>(&form, QStringLiteral("Edit1"));
        ADD_FAILURE() << "no error";
    } catch (const EControlNotFound& e) {
        // The name exists but the type is wrong, and the text names the real class, which tells
        // this case from a missing control.
        EXPECT_NE(std::string(e.what()).find("QLineEdit"), std::string::npos) << e.what();
    }
    (new QLineEdit(QStringLiteral("twin"), form.Edit1))->setObjectName(QStringLiteral("Edit1"));
    // A second Edit1, nested in the first, makes the name ambiguous. The lookup refuses rather
    // than pick one of them.
    EXPECT_THROW(Control<QLineEdit>(&form, QStringLiteral("Edit1")), EControlNotFound);
}

TEST_F(UiCursor, HourglassRestoredOnEveryPathAndNested)
{
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    {
        // Qt keeps override cursors on a stack, so each guard must take off exactly the one it put
        // on.
        TCursorGuard outer;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            TCursorGuard inner;
            inner.restore();
            // The second call must do nothing; otherwise it would take the outer guard's hourglass
            // away, and so might the inner guard's destructor.
            inner.restore();
            EXPECT_NE(QApplication::overrideCursor(), nullptr);
        }
        EXPECT_NE(QApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    try {
        TCursorGuard guard;
        // Leaving by an exception must give the cursor back as well, through the guard's
        // destructor.
        throw std::runtime_error("连接服务器失败！");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(UiKeys, FunctionKeysEscAndEnter)
{
    QDialog form;
    auto* edit1 = new QLineEdit(&form);
    auto* combo = new QComboBox(&form);
    // An editable combo box has a line edit of its own inside, so its keys start one level deeper
    // than those of the other controls.
    combo->setEditable(true);
    auto* check = new QCheckBox(&form);
    auto* save = new QPushButton(QStringLiteral("保存(F5)"), &form);
    auto* layout = new QVBoxLayout(&form);
    layout->addWidget(edit1);
    layout->addWidget(combo);
    layout->addWidget(check);
    layout->addWidget(save);
    int saves = 0, deletes = 0;
    QObject::connect(save, &QPushButton::clicked, [&] { ++saves; });
    TKeyMap keys(&form);
    // A key can be bound to a button, which is then clicked, or to a function of its own.
    keys.on(Qt::Key_F5, save).on(Qt::Key_F10, [&] { ++deletes; });
    form.show();

    QTest::keyClick(edit1, Qt::Key_F5);
    QTest::keyClick(combo, Qt::Key_F10);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(deletes, 1);
    save->setEnabled(false);
    QTest::keyClick(edit1, Qt::Key_F5);                  // a disabled button is not pressed
    EXPECT_EQ(saves, 1);
    save->setEnabled(true);

    edit1->setFocus();
    QTest::keyClick(edit1, Qt::Key_Return);
    EXPECT_EQ(form.focusWidget(), combo);
    // The Enter key of the number pad has a different key code from Return, and both must move the
    // focus on.
    QTest::keyClick(combo, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(form.focusWidget(), check);
    QTest::keyClick(check, Qt::Key_Return);
    EXPECT_EQ(form.focusWidget(), save);

    QTest::keyClick(edit1, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

TEST_F(UiKeys, EscClosesAnOpenFloatingPartBeforeTheForm)
{
    QWidget form; // a tab-page form: Esc closes it
    auto* box = new QLineEdit(&form);
    // Not put into the layout, so it floats over the form as a drop-down part would.
    auto* popup = new QFrame(&form);
    auto* layout = new QVBoxLayout(&form);
    layout->addWidget(box);
    int ownEsc = 0;
    TKeyMap keys(&form);
    // The second argument is the control that gets the focus back once the part is closed.
    keys.escClosesFirst(popup, box);
    form.show();
    popup->show();
    // Added after the key map was set up, and its keys must be seen all the same.
    auto* inside = new QLineEdit(popup);
    inside->show();
    inside->setFocus();

    // One Esc closes one thing: the part goes, the form stays and the focus returns to box.
    QTest::keyClick(inside, Qt::Key_Escape);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.focusWidget(), box);

    keys.on(Qt::Key_Escape, [&] { ++ownEsc; }); // the form's own Esc waits for the part too
    popup->show();
    // The form's own action is held back while the part is open, so ownEsc is still 0 and becomes
    // 1 only with the next Esc.
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(ownEsc, 0);
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_EQ(ownEsc, 1);
}

TEST_F(UiKeys, CellEditorsAndOtherWindowsKeepTheirKeys)
{
    QWidget form;   // a tab-page form: Esc closes it
    auto* grid = new QTableWidget(2, 2, &form);
    auto* layout = new QVBoxLayout(&form);
    layout->addWidget(grid);
    TKeyMap keys(&form);
    form.show();

    // A child of the viewport, which is where Qt's item views place their cell editors.
    auto* cellEditor = new QLineEdit(grid->viewport());
    cellEditor->show();
    cellEditor->setFocus();
    QTest::keyClick(cellEditor, Qt::Key_Escape);         // the editor's, not the form's
    // Enter belongs to the editor too; the form may neither move the focus nor close.
    QTest::keyClick(cellEditor, Qt::Key_Return);
    EXPECT_TRUE(form.isVisible());
    delete cellEditor;

    // A child of the form but a window in its own right, so its Esc must not reach the form's key
    // map.
    QDialog other(&form);                                // another window of the form
    other.show();
    QTest::keyClick(&other, Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible());

    // With the editor gone, Esc on the grid itself counts as the form's and closes it.
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(UiKeys, InnermostFormFirst)
{
    QWidget main;
    auto* page = new QWidget(&main);
    auto* edit = new QLineEdit(page);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(edit);
    auto* mainLayout = new QVBoxLayout(&main);
    mainLayout->addWidget(page);
    int mainF2 = 0, pageF2 = 0, mainF6 = 0;
    TKeyMap pageKeys(page);
    // F2 is bound on both levels and F6 only on the outer one. From inside the page F2 runs the
    // page's action alone, while F6, unknown there, goes on to the main window.
    pageKeys.on(Qt::Key_F2, [&] { ++pageF2; });
    TKeyMap mainKeys(&main);
    mainKeys.on(Qt::Key_F2, [&] { ++mainF2; }).on(Qt::Key_F6, [&] { ++mainF6; });
    main.show();

    QTest::keyClick(edit, Qt::Key_F2);
    QTest::keyClick(edit, Qt::Key_F6);
    EXPECT_EQ(pageF2, 1);
    EXPECT_EQ(mainF2, 0);
    EXPECT_EQ(mainF6, 1);
}

TEST_F(UiKeys, TypeTextTypesAnyText)
{
    QDialog form;
    auto* edit = new QLineEdit(&form);
    auto* next = new QLineEdit(&form);
    auto* layout = new QVBoxLayout(&form);
    layout->addWidget(edit);
    layout->addWidget(next);
    TKeyMap keys(&form);
    form.show();
    edit->setFocus();
    // Mixes Chinese, Latin letters, digits and blanks with U+1F37C, which a QString holds as the
    // two units D83C and DF7C. Typing must not split that pair or lose either half.
    TypeText(edit, QStringLiteral("爱他美 Aptamil 3段 800g \U0001F37C"));
    EXPECT_EQ(edit->text(), QStringLiteral("爱他美 Aptamil 3段 800g \U0001F37C"));
}

#include "ui_layer_test.moc"
