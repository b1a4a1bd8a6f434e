/*
 * Shows one picture in a modal dialog that fills the work area. InstallPictureViewer registers a
 * callback that creates a TF_Image for one viewing, hands it the picture and runs it through
 * ShowModal. TImageBox works out the picture's rectangle at every paint, so a resize needs no
 * further step.
 */
#include "backoffice/core/image.h"

#include "common/grid/open_image.h"
#include "common/ui/dialogs.h"
#include "common/ui/key_map.h"

#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

TF_Image* F_Image = nullptr;

TImageBox::TImageBox(QWidget* parent) : QWidget(parent) {}

void TImageBox::SetPicture(const QPixmap& picture)
{
    picture_ = picture;
    update();
}

QRect TImageBox::PictureRect() const
{
    if (picture_.isNull())
        return {};
    // Smaller pictures are enlarged as well: one of 400 × 300 in a box of 1000 × 600 becomes 800 ×
    // 600 and starts at (100, 0).
    const QSize size = picture_.size().scaled(this->size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void TImageBox::paintEvent(QPaintEvent*)
{
    if (picture_.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(PictureRect(), picture_);
}

void TImageBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}

TF_Image::TF_Image(QWidget* parent) : QDialog(parent)
{
    F_Image = this;
    setObjectName("F_Image");
    setWindowTitle(QStringLiteral("浏览图片"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    Image1 = new TImageBox(this);
    Image1->setObjectName("Image1");
    Image1->setToolTip(QStringLiteral("双击关闭窗口"));
    connect(Image1, &TImageBox::doubleClicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Image1);

    // This size remains only where there is no primary screen; otherwise the work area replaces
    // it.
    resize(958, 593);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());

    new TKeyMap(this); // Esc closes it
}

TF_Image::~TF_Image()
{
    // A viewer created later may have taken over the pointer, and destroying an older one must not
    // clear it.
    if (F_Image == this)
        F_Image = nullptr;
}

void TF_Image::SetPicture(const QImage& picture) { Image1->SetPicture(QPixmap::fromImage(picture)); }

void InstallPictureViewer()
{
    SetPictureViewer([](const QImage& picture) {
        TF_Image viewer;
        viewer.SetPicture(picture);
        ShowModal(viewer);
    });
}
