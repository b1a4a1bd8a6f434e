/*
 * Fetches one product's picture from the database, decodes it and hands it to a viewer. An absent
 * picture ends in a message, an undecodable one in an exception. The viewer is one function shared
 * by the whole process: an installed one takes precedence, and the built-in dialog serves while it
 * is empty.
 */
#include "common/grid/open_image.h"

#include "common/core/sql_text.h"
#include "common/data/client_data_set.h"
#include "common/net/server_gateway.h"
#include "common/ui/dialogs.h"
#include "common/ui/messages.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

std::function<void(const QImage&)>& Viewer()
{
    // Created at first use, so a viewer can be installed even during static initialisation.
    static std::function<void(const QImage&)> viewer;
    return viewer;
}

// The viewer used until the program installs its own: the picture centred and scaled in proportion.
void ShowPlainViewer(const QImage& image)
{
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("TPictureViewer"));
    dialog.setWindowTitle(QStringLiteral("浏览图片"));
    auto* picture = new QLabel(&dialog);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setAlignment(Qt::AlignCenter);
    QSize area(958, 593);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) area = area.boundedTo(screen->availableSize());
    // A picture that fits both ways keeps its size and is not enlarged. With the full 958 by 593
    // area, one of 1916 by 1000 shrinks to 958 by 500.
    picture->setPixmap(QPixmap::fromImage(image.size().boundedTo(area) == image.size()
                                              ? image
                                              : image.scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(picture);
    ShowModal(dialog);
}

} // namespace

void SetPictureViewer(std::function<void(const QImage&)> viewer) { Viewer() = std::move(viewer); }

void Open_Image(const QString& p_id)
{
    TClientDataSet picture;
    if (!Select_SQL(QStringLiteral("select p_image from Part_image where p_id=") + QuotedStr(p_id), picture)) return;
    const TField field = picture.FindField(QStringLiteral("p_image"));
    if (picture.IsEmpty() || !field.isValid() || field.IsNull() || field.AsBytes().isEmpty()) {
        InfoBox(QStringLiteral("该商品没有图片！"));
        return;
    }
    QImage image;
    const QByteArray bytes = field.AsBytes();
    // The second call names no format, so Qt recognises other image types from the data itself.
    if (!image.loadFromData(bytes, "JPG") && !image.loadFromData(bytes))
        throw std::runtime_error(QStringLiteral("该商品的图片不是有效的JPG图片！").toStdString());
    if (Viewer()) Viewer()(image);
    else ShowPlainViewer(image);
}
