// The small shared dialogs: the rights notice, the save choice, the picture viewer and the database
// upgrade.
#include "backoffice/session_fixture.h"

#include "backoffice/documents/hint.h"
#include "backoffice/core/image.h"
#include "backoffice/core/popedom.h"
#include "backoffice/tools/set_update_db.h"
#include "common/grid/open_image.h"
#include "common/ui/controls.h"
#include "common/ui/dialogs.h"
#include "server/rpc/method_call.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QWindow>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <atomic>

using backoffice_testing::BackOfficeSession;

namespace {

// These tests share one pattern: the actions and expected messages are queued on a
// TScriptedUiHandler before the dialog opens, since ShowModal returns only after the queued action
// has closed the dialog. ui.done() is then checked, so a dialog or message that never came up
// fails the test.
class SmallDialogs : public BackOfficeSession {};

TEST_F(SmallDialogs, PopedomClosesWithItsButtonAndWithEsc)
{
    TScriptedUiHandler ui;
    // The two queued actions answer the two ShowPopedom calls in order: the first closes the
    // notice with its button, the second with Esc.
    ui.onDialog("F_Popedom", [](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("提示"));
        EXPECT_EQ(Control<QLabel>(d, "Label1")->text(), QStringLiteral("您没有权限操作该功能！"));
        EXPECT_EQ(Control<QPushButton>(d, "Button1")->text(), QStringLiteral("确定"));
        Control<QPushButton>(d, "Button1")->click();
    });
    ui.onDialog("F_Popedom", [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); });
    ShowPopedom();
    ShowPopedom();
    EXPECT_TRUE(ui.done());
    // The global pointer has to be null again after closing, so that nothing can reach a dialog
    // that is gone.
    EXPECT_EQ(F_Popedom, nullptr);
}

// --- TF_Hint ---------------------------------------------------------------------------------------

TF_Hint::TChoice ShowHint(const std::function<void(TF_Hint&)>& prepare, const std::function<void(QDialog*)>& act)
{
    // act runs while ShowModal blocks, so it must close the dialog itself; a script that only
    // looks at controls would leave the helper waiting.
    TScriptedUiHandler ui;
    ui.onDialog("F_Hint", act);
    TF_Hint hint;
    // prepare works on the constructed but still hidden dialog. Tests without preparation pass {},
    // an empty std::function that tests as false and is skipped.
    if (prepare) prepare(hint);
    ShowModal(hint);
    EXPECT_TRUE(ui.done());
    return hint.Choice();
}

// A click on the button's indicator, where a person clicks a radio button.
void ClickRadio(QDialog* d, const char* name)
{
    auto* radio = Control<QRadioButton>(d, name);
    // Without a position QTest clicks the centre of the widget, which in a wide radio button can
    // lie beyond the part that reacts. Eight pixels from the left at half height hits the
    // indicator.
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(8, radio->height() / 2));
}

// RadioButton1 stands for the temporary save and RadioButton2 for the final one, as the results of
// the tests below show.
bool TemporarySelected(QDialog* d) { return Control<QRadioButton>(d, "RadioButton1")->isChecked(); }

TEST_F(SmallDialogs, HintOffersTheFinalSaveOnAFreshMachine)
{
    // Starts as the opposite of the expected value, so a script that never ran cannot pass for a
    // correct selection.
    bool temporary = true;
    const auto choice = ShowHint({}, [&](QDialog* d) {
        temporary = TemporarySelected(d);
        // F5 confirms whatever is selected at that moment, without touching a radio button.
        QTest::keyClick(d, Qt::Key_F5);
    });
    EXPECT_FALSE(temporary);
    EXPECT_EQ(choice, TF_Hint::FinalSave);
}

TEST_F(SmallDialogs, HintRemembersTheLastClickedChoiceEvenWhenCancelled)
{
    // The click itself writes the setting, not the confirmation: the dialog returns Cancelled and
    // SysSetup.ini still holds the temporary save.
    EXPECT_EQ(ShowHint({}, [](QDialog* d) {
                  ClickRadio(d, "RadioButton1");
                  Control<QPushButton>(d, "Button2")->click();
              }),
              TF_Hint::Cancelled);
    // The default is false, so a key that was never written fails here too.
    EXPECT_TRUE(TIniFile(ProgramFile("SysSetup.ini")).ReadBool("F_Hint", "RadioButton1", false));

    bool temporary = false;
    // ShowHint builds a new TF_Hint each time, so a preselected temporary save can only come from
    // the stored setting.
    EXPECT_EQ(ShowHint({}, [&](QDialog* d) {
                  temporary = TemporarySelected(d);
                  Control<QPushButton>(d, "Button1")->click();
              }),
              TF_Hint::TemporarySave);
    EXPECT_TRUE(temporary);

    // Back to the final save with the mouse, then Esc: the next dialog offers the final save.
    ShowHint({}, [](QDialog* d) {
        ClickRadio(d, "RadioButton2");
        QTest::keyClick(d, Qt::Key_Escape);
    });
    EXPECT_EQ(ShowHint({}, [](QDialog* d) { QTest::keyClick(d, Qt::Key_F5); }), TF_Hint::FinalSave);
}

TEST_F(SmallDialogs, HintWithoutTheFinalSaveRightOnlyOffersTheTemporarySave)
{
    bool finalEnabled = true;
    // The right is withdrawn before the dialog is shown, which also moves the selection to the
    // temporary save.
    const auto choice = ShowHint([](TF_Hint& hint) { hint.ForbidFinalSave(); },
                                 [&](QDialog* d) {
                                     finalEnabled = Control<QRadioButton>(d, "RadioButton2")->isEnabled();
                                     // The button is disabled, so this click must change neither
                                     // the selection nor the settings; F5 then still gives
                                     // TemporarySave.
                                     ClickRadio(d, "RadioButton2");
                                     QTest::keyClick(d, Qt::Key_F5);
                                 });
    EXPECT_FALSE(finalEnabled);
    EXPECT_EQ(choice, TF_Hint::TemporarySave);
    // Set by the caller, not chosen with the mouse: nothing is remembered.
    EXPECT_FALSE(TIniFile(ProgramFile("SysSetup.ini")).ValueExists("F_Hint", "RadioButton1"));
}

TEST_F(SmallDialogs, HintShowsTheAmountsWithTwoDecimalsUnderTheCallersLabels)
{
    ShowHint(
        [](TF_Hint& hint) {
            hint.Label1->setText(QStringLiteral("本单应收金额："));
            // The five amounts fill AdvEdit1 to AdvEdit5 in argument order. Rounding to two
            // decimals goes both ways: 0.456 becomes 0.46 and 20.044 becomes 20.04, while a
            // default Money shows as 0.00 and not as an empty field.
            hint.SetAmounts(engine::Money::fromDouble(120.5), engine::Money::fromDouble(100),
                            engine::Money::fromDouble(0.456), engine::Money::fromDouble(20.044), engine::Money());
        },
        [](QDialog* d) {
            EXPECT_EQ(Control<QLabel>(d, "Label1")->text(), QStringLiteral("本单应收金额："));
            EXPECT_EQ(Control<QLineEdit>(d, "AdvEdit1")->text(), "120.50");
            EXPECT_EQ(Control<QLineEdit>(d, "AdvEdit2")->text(), "100.00");
            EXPECT_EQ(Control<QLineEdit>(d, "AdvEdit3")->text(), "0.46");
            EXPECT_EQ(Control<QLineEdit>(d, "AdvEdit4")->text(), "20.04");
            EXPECT_EQ(Control<QLineEdit>(d, "AdvEdit5")->text(), "0.00");
            EXPECT_TRUE(Control<QLineEdit>(d, "AdvEdit1")->isReadOnly());
            QTest::keyClick(d, Qt::Key_Escape);
        });
}

// --- TF_Image --------------------------------------------------------------------------------------

TEST_F(SmallDialogs, ImageShowsThePictureCentredInProportionAndClosesOnADoubleClick)
{
    QPixmap picture(400, 100);
    picture.fill(Qt::red);
    TScriptedUiHandler ui;
    ui.onDialog("F_Image", [](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("浏览图片"));
        auto* image = Control<TImageBox>(d, "Image1");
        EXPECT_EQ(image->toolTip(), QStringLiteral("双击关闭窗口"));
        // A fixed size makes the expected rectangle independent of the dialog's layout. The
        // 400x100 picture could grow 2 times in width and 6 times in height; the smaller factor
        // wins, giving 800x200 with (600 - 200) / 2 = 200 pixels above it.
        image->resize(800, 600);
        const QRect drawn = image->PictureRect();
        EXPECT_EQ(drawn.size(), QSize(800, 200));
        EXPECT_EQ(drawn.top(), 200);
        QTest::mouseDClick(image, Qt::LeftButton, {}, drawn.center());
    });
    ui.onDialog("F_Image", [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); });
    // One viewer per queued action: the first closes on the double click, the second on Esc.
    for (int i = 0; i < 2; ++i) {
        TF_Image viewer;
        viewer.Image1->SetPicture(picture);
        ShowModal(viewer);
    }
    EXPECT_TRUE(ui.done());
}

TEST_F(SmallDialogs, ProductPicturesAreShownInTheViewer)
{
    startServer();
    // Connects Open_Image to the TF_Image dialog. The hook outlives the test, so it is cleared
    // again at the end.
    InstallPictureViewer();
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    // The buffer needs no open() of its own, as Qt's image writer opens a closed device for
    // writing.
    ASSERT_TRUE(picture.save(&buffer, "JPG"));
    // The JPEG bytes travel as a hexadecimal literal, so binary data fits into the SQL text.
    ASSERT_TRUE(Exec_SQL("insert into Part_image (p_id, p_image) values ('P1', X'" + QString::fromLatin1(jpeg.toHex()) + "')"));
    TScriptedUiHandler ui;
    ui.onDialog("F_Image", [](QDialog* d) {
        // JPEG is lossy, so the size is compared and not the pixels.
        EXPECT_EQ(Control<TImageBox>(d, "Image1")->Picture().size(), QSize(40, 20));
        QTest::keyClick(d, Qt::Key_Escape);
    });
    Open_Image("P1");
    EXPECT_TRUE(ui.done());
    SetPictureViewer({});
}

// --- TF_SET_UpdateDB -------------------------------------------------------------------------------

TEST_F(SmallDialogs, UpdateDatabaseAsksTheServerAtEveryPressAndStaysOpen)
{
    startServer();
    // Atomic because the handler may run on another thread than the test.
    std::atomic<int> calls = 0;
    dispatcher().add("Update_Data", [&](server::rpc::MethodCall& c) {
        ++calls;
        c.setMessage("");
        return nlohmann::json(0);
    });
    TScriptedUiHandler ui;
    ui.onDialog("F_SET_UpdateDB", [](QDialog* d) {
        auto* start = Control<QPushButton>(d, "Button1");
        EXPECT_EQ(start->text(), QStringLiteral("开始升级数据库"));
        // Click, Enter and Space make three presses, hence three queued messages and three counted
        // calls. Each message is answered before the next press.
        start->click();
        // The focused button is pressed by Enter as by Space (it is no default button).
        start->setFocus();
        QTest::keyClick(start, Qt::Key_Return);
        QTest::keyClick(start, Qt::Key_Space);
        EXPECT_TRUE(d->isVisible());
        QTest::keyClick(d, Qt::Key_Escape);
    });
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("升级数据库完成！")).withIcon(QMessageBox::Information);
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("升级数据库完成！"));
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("升级数据库完成！"));
    TF_SET_UpdateDB dialog;
    ShowModal(dialog);
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(calls, 3);
}

TEST_F(SmallDialogs, UpdateDatabaseShowsTheServersRefusalAndALostConnection)
{
    startServer();
    // The return type is spelled out because the body only throws and would otherwise be deduced
    // as void.
    dispatcher().add("Update_Data", [](server::rpc::MethodCall&) -> nlohmann::json {
        throw server::rpc::Refusal(3, "数据库正在使用中");
    });
    TScriptedUiHandler ui;
    ui.onDialog("F_SET_UpdateDB", [this](QDialog* d) {
        auto* start = Control<QPushButton>(d, "Button1");
        start->click();
        // The server goes away while the dialog stays open, so the same button meets a refusal
        // first and a lost connection second.
        server.reset();
        start->click();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    ui.expectMessage(QString(), QStringLiteral("服务器返回错误！数据库正在使用中"));
    // The separator is a carriage return, character 13, and not a line feed; the expected text has
    // to match it.
    ui.expectMessage(QString(), QStringLiteral("本地提示：") + QChar(13) + QStringLiteral("连接服务器失败！"));
    TF_SET_UpdateDB dialog;
    ShowModal(dialog);
    EXPECT_TRUE(ui.done());
}

} // namespace

// The titles are exactly the dialogs' own: nothing is appended to them by the platform (Qt adds its
// display name to every title once one is set; the program never sets it).
TEST_F(SmallDialogs, DialogTitlesAreExactlyTheirOwn)
{
    TF_Popedom popedom;
    TF_Hint hint;
    TF_Image image;
    TF_SET_UpdateDB update;
    const std::pair<QDialog*, const char*> dialogs[] = {
        {&popedom, "提示"}, {&hint, "保存单据提示"}, {&image, "浏览图片"}, {&update, "升级数据库"}};
    // Qt returns the application name when no display name is set, so equality shows that it is
    // still unset.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    for (const auto& [dialog, title] : dialogs) {
        // The native window exists only once the dialog is shown; before that windowHandle() would
        // be null.
        dialog->show();
        EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8(title));
        EXPECT_EQ(dialog->windowHandle()->title(), QString::fromUtf8(title));
        dialog->hide();
    }
}
