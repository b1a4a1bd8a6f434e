// The habits every window of both programs gets from SetUpApplication (the tests' main runs it):
// Chinese standard buttons with and without Qt's translation file, message boxes on the window they
// belong to, Enter and Space on a focused button, the focus ring, and window titles as set.
#include "common/ui/application.h"
#include "common/ui/dialogs.h"
#include "common/ui/focus_ring.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"
#include "common/ui/ui_test_handler.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFocusFrame>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Leaves Qt's translations installed as the program has them, whatever a test did.
class ApplicationSetup : public ::testing::Test {
protected:
    void TearDown() override { InstallTranslations(); }
};

QStringList ButtonTexts(QMessageBox& box)
{
    QStringList texts;
    for (QAbstractButton* button : box.buttons())
        texts << button->text();
    texts.sort();
    return texts;
}

QStringList Sorted(QStringList list)
{
    list.sort();
    return list;
}

TEST_F(ApplicationSetup, MessageBoxButtonsAreChineseWithAndWithoutQtsTranslationFile)
{
    struct TCase {
        QMessageBox::StandardButtons buttons;
        QStringList texts;
    };
    const TCase cases[] = {
        {QMessageBox::Ok, {QStringLiteral("确定")}},
        {QMessageBox::Yes | QMessageBox::No, {QStringLiteral("是"), QStringLiteral("否")}},
        {QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
         {QStringLiteral("是"), QStringLiteral("否"), QStringLiteral("取消")}},
        {QMessageBox::Ok | QMessageBox::Cancel, {QStringLiteral("确定"), QStringLiteral("取消")}},
    };
    for (const bool withFile : {true, false}) {
        SCOPED_TRACE(withFile ? "with Qt's translation" : "without it");
        EXPECT_EQ(InstallTranslations(withFile ? QStringList() : QStringList{QStringLiteral("/nonexistent")}), withFile);
        for (const TCase& c : cases) {
            const std::unique_ptr<QMessageBox> box =
                BuildMessageBox({QStringLiteral("系统提示"), QStringLiteral("是否要退出该系统?"), QMessageBox::Question, c.buttons});
            EXPECT_EQ(ButtonTexts(*box), Sorted(c.texts));
        }
    }
}

TEST_F(ApplicationSetup, DialogButtonsOfQtAreChineseWithAndWithoutQtsTranslationFile)
{
    for (const bool withFile : {true, false}) {
        SCOPED_TRACE(withFile ? "with Qt's translation" : "without it");
        InstallTranslations(withFile ? QStringList() : QStringList{QStringLiteral("/nonexistent")});
        QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Close);
        EXPECT_EQ(buttons.button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
        EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
        EXPECT_TRUE(buttons.button(QDialogButtonBox::Close)->text().startsWith(QStringLiteral("关闭")));
        QDialogButtonBox yesNo(QDialogButtonBox::Yes | QDialogButtonBox::No);
        // Qt's file gives the access letter too: "是(&Y)".
        EXPECT_TRUE(yesNo.button(QDialogButtonBox::Yes)->text().startsWith(QStringLiteral("是")));
        EXPECT_TRUE(yesNo.button(QDialogButtonBox::No)->text().startsWith(QStringLiteral("否")));
    }
}

// A login window has no frame and may not be the active window (no window manager): a message shown
// while it is up belongs to it all the same.
TEST_F(ApplicationSetup, AMessageBoxIsOwnedByAndCentredOnTheWindowItBelongsTo)
{
    QWidget main;
    main.setGeometry(20, 20, 700, 520);
    main.show();
    QDialog login;
    login.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    login.setGeometry(300, 200, 420, 260);
    login.setModal(true);
    login.show();
    struct TCase {
        const char* name;
        QWidget* owner;
    };
    for (const TCase c : {TCase{"modal login", &login}, TCase{"main window alone", &main}}) {
        SCOPED_TRACE(c.name);
        if (c.owner == &main)
            login.hide();
        EXPECT_EQ(MessageOwner(), c.owner);
        const std::unique_ptr<QMessageBox> box =
            BuildMessageBox({QStringLiteral("系统信息"), QStringLiteral("密码不正确，请重新输入！"), QMessageBox::Information});
        EXPECT_EQ(box->parentWidget(), c.owner);
        box->show();
        const QPoint offset = box->frameGeometry().center() - c.owner->frameGeometry().center();
        EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
    }
}

TEST_F(ApplicationSetup, WindowTitlesStayAsTheScreensSetThem)
{
    SetApplicationTitle(QStringLiteral("澜岳母婴用品"));
    // Qt appends its display name to every title once it is set; the set-up never sets it.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("系统提示"));
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("系统提示"));
    EXPECT_EQ(dialog.windowHandle()->title(), QStringLiteral("系统提示"));
}

// A form with the kinds of buttons the screens use, none of them a default button.
class TButtonsForm : public QDialog {
public:
    QLineEdit* Edit1 = new QLineEdit(this);
    QPushButton* Button1 = new QPushButton(QStringLiteral("确定(F5)"), this);
    QToolButton* Button2 = new QToolButton(this);
    QCheckBox* CheckBox1 = new QCheckBox(QStringLiteral("保存后继续添加"), this);
    TKeyMap keys{this};

    TButtonsForm()
    {
        Button1->setAutoDefault(false);
        Button2->setText(QStringLiteral("商品设置"));
        Button2->setFocusPolicy(Qt::StrongFocus);
        auto* layout = new QVBoxLayout(this);
        for (QWidget* w : std::initializer_list<QWidget*>{Edit1, Button1, Button2, CheckBox1})
            layout->addWidget(w);
    }
};

TEST_F(ApplicationSetup, EnterAndSpacePressTheFocusedButtonAndEnterInAFieldMovesOn)
{
    TButtonsForm form;
    form.show();
    QApplication::setActiveWindow(&form);
    QSignalSpy pushed(form.Button1, &QPushButton::clicked);
    QSignalSpy tooled(form.Button2, &QToolButton::clicked);
    struct TCase {
        QAbstractButton* button;
        QSignalSpy* spy;
        Qt::Key key;
    };
    for (const TCase c : {TCase{form.Button1, &pushed, Qt::Key_Return}, TCase{form.Button1, &pushed, Qt::Key_Enter},
                          TCase{form.Button1, &pushed, Qt::Key_Space}, TCase{form.Button2, &tooled, Qt::Key_Return},
                          TCase{form.Button2, &tooled, Qt::Key_Space}}) {
        SCOPED_TRACE(c.button->text().toStdString() + " " + std::to_string(c.key));
        c.spy->clear();
        c.button->setFocus();
        QTest::keyClick(c.button, c.key);
        EXPECT_EQ(c.spy->count(), 1);
        EXPECT_TRUE(form.isVisible());   // a pressed button is no default button closing the dialog
    }

    form.Edit1->setFocus();
    pushed.clear();
    QTest::keyClick(form.Edit1, Qt::Key_Return);
    EXPECT_EQ(pushed.count(), 0);
    EXPECT_TRUE(form.Button1->hasFocus());

    // A check box is a field: Enter moves on and does not tick it.
    form.CheckBox1->setFocus();
    QTest::keyClick(form.CheckBox1, Qt::Key_Return);
    EXPECT_FALSE(form.CheckBox1->isChecked());

    // A disabled button stays unpressed.
    form.Button1->setFocus();
    form.Button1->setEnabled(false);
    pushed.clear();
    QTest::keyClick(&form, Qt::Key_Return);
    EXPECT_EQ(pushed.count(), 0);
}

// The darkest pixel of the ring's colour near the widget's edge tells that the ring is drawn.
bool RingDrawnAround(QWidget& window, const QWidget& control)
{
    const QImage image = window.grab().toImage();
    const QRect around = control.geometry().translated(control.parentWidget()->mapTo(&window, QPoint())).adjusted(-2, -2, 2, 2);
    int matches = 0;
    for (int x = around.left() + 6; x < around.right() - 6; ++x)
        for (const int y : {around.top(), around.top() + 1, around.bottom(), around.bottom() - 1})
            if (image.pixelColor(x, y).rgb() == (0xFF000000u | kFocusRingRgb))
                ++matches;
    return matches > around.width();
}

TEST_F(ApplicationSetup, TheFocusedControlCarriesTheRingAndTabMovesIt)
{
    TButtonsForm form;
    form.resize(320, 240);
    form.show();
    QApplication::setActiveWindow(&form);
    form.Edit1->setFocus();
    for (QWidget* next : std::initializer_list<QWidget*>{form.Button1, form.Button2, form.CheckBox1}) {
        SCOPED_TRACE(next->metaObject()->className());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), next);
        ASSERT_NE(FocusRing(), nullptr);
        EXPECT_EQ(FocusRing()->widget(), next);
        EXPECT_TRUE(FocusRing()->isVisible());
        EXPECT_TRUE(RingDrawnAround(form, *next));
    }
    // A control that Tab does not reach gets no ring.
    auto* label = new QWidget(&form);
    label->setFocusPolicy(Qt::ClickFocus);
    EXPECT_FALSE(ShowsFocusRing(label));
}

} // namespace
