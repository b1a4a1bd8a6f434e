// Open_Image against a real server: the product's picture, or "该商品没有图片！".
#include "support/test_server.h"

#include "common/core/sql_text.h"
#include "common/grid/open_image.h"
#include "common/net/server_gateway.h"
#include "common/settings/program_folder.h"
#include "common/ui/controls.h"
#include "common/ui/ui_test_handler.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

using testing_support::TempFolder;
using testing_support::TestServer;

namespace {

// Stores pictures in a real server through the client's own Exec_SQL and then lets Open_Image
// fetch them. What it shows is caught either by a callback installed with SetPictureViewer or,
// without one, by a scripted dialog. Both the viewer and the connection are global, so each test
// sets them up anew and TearDown() takes them back.
class GridOpenImage : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetUiTestMode(true);
        SetProgramFolderForTests(QString::fromStdString(programFolder.str()));
        GetGUID();
        Client_Database = "shop";
        ASSERT_TRUE(server.started());
        ASSERT_TRUE(Load_Server("127.0.0.1", QString::number(server.port())));
    }
    void TearDown() override
    {
        // The installed callbacks capture locals of the test by reference, so none may outlive it.
        // The client side is closed here while the server member still exists, as members are
        // destroyed only after TearDown().
        SetPictureViewer({});
        Server.reset();
        Con1().Close();
        SetProgramFolderForTests(QString());
    }
    static QByteArray Jpeg(int w, int h)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(QColor(200, 30, 60));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(image.save(&buffer, "JPG"));
        return bytes;
    }
    void storePicture(const QString& id, const QByteArray& bytes)
    {
        // A null QByteArray becomes SQL null, other bytes a hex blob literal. Both arguments go
        // into one arg() call, so a "%2" inside an id would not be taken for a placeholder.
        const QString blob = bytes.isNull() ? QStringLiteral("null") : QStringLiteral("X'%1'").arg(QString::fromLatin1(bytes.toHex()));
        ASSERT_TRUE(Exec_SQL(QStringLiteral("insert into Part_image (p_id, p_image) values (%1, %2)").arg(QuotedStr(id), blob)));
    }

    // Declared before the server, so the folder is removed only after the server is gone.
    TempFolder programFolder;
    TestServer server;
};

} // namespace

TEST_F(GridOpenImage, ThePictureGoesToTheViewer)
{
    storePicture(QStringLiteral("O'Neil-01"), Jpeg(64, 48));
    QList<QSize> shown;
    SetPictureViewer([&](const QImage& image) { shown << image.size(); });
    TScriptedUiHandler ui;
    Open_Image(QStringLiteral("O'Neil-01"));   // a quote in the id is only a character of it
    // The size shows that the stored bytes were decoded to the same picture, not merely that the
    // viewer was called.
    EXPECT_EQ(shown, QList<QSize>({QSize(64, 48)}));
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(GridOpenImage, NoPictureSaysSo)
{
    storePicture(QStringLiteral("002"), QByteArray());   // a row without a picture
    // 001 has no row at all and 002 has a row with a null picture. Both must end in the same
    // message.
    for (const char* id : {"001", "002"}) {
        SCOPED_TRACE(id);
        int shown = 0;
        SetPictureViewer([&](const QImage&) { ++shown; });
        TScriptedUiHandler ui;
        ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("该商品没有图片！")).withIcon(QMessageBox::Information);
        Open_Image(QString::fromLatin1(id));
        EXPECT_TRUE(ui.done());
        EXPECT_EQ(shown, 0);
    }
}

TEST_F(GridOpenImage, WithoutAnInstalledViewerAPlainOneShowsThePicture)
{
    storePicture(QStringLiteral("003"), Jpeg(20, 10));
    TScriptedUiHandler ui;
    // The viewer is modal, so the callback has to close it with reject() before Open_Image can
    // return.
    ui.onDialog("TPictureViewer", [](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("浏览图片"));
        EXPECT_EQ(Control<QLabel>(d, "Image1")->pixmap().size(), QSize(20, 10));
        d->reject();
    });
    Open_Image(QStringLiteral("003"));
    EXPECT_TRUE(ui.done());
}

// Broken bytes are an error, not a missing picture: Open_Image throws instead of showing the "no
// picture" message, and the viewer is not reached.
TEST_F(GridOpenImage, BytesThatAreNoPictureRaise)
{
    storePicture(QStringLiteral("004"), QByteArray("not a jpeg"));
    SetPictureViewer([](const QImage&) { ADD_FAILURE() << "shown"; });
    EXPECT_THROW(Open_Image(QStringLiteral("004")), std::runtime_error);
}
