/*
 * Draws festival greeting cards in code and shows them in a small window of its own. The
 * constructor paints all twelve cards into hidden labels stacked at the same place and lays Label1
 * over their close mark. ShowPicture then reveals a card, but showing the window itself is left to
 * the caller. Mouse releases on the labels arrive in eventFilter, which closes the window; closing
 * also deletes it, and the destructor clears F_Image_res.
 */
#include "backoffice/core/image_res.h"

#include "backoffice/core/parameters.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

TF_Image_res* F_Image_res = nullptr;

namespace {

struct TFestival {
    const char16_t* name;
    const char16_t* greeting;
    QColor top;
    QColor bottom;
};

const TFestival& Festival(int n)
{
    // Built once on the first call and kept until the program ends, so the returned reference
    // stays valid. A festival's number is its position here: reordering the rows changes which
    // card a number shows.
    static const TFestival festivals[13] = {
        {u"", u"", Qt::white, Qt::white},
        {u"端午节", u"粽叶飘香，安康吉祥", QColor(0x2E, 0x7D, 0x32), QColor(0xA5, 0xD6, 0xA7)},
        {u"三八妇女节", u"愿您美丽常在，幸福相伴", QColor(0xC2, 0x18, 0x5B), QColor(0xF8, 0xBB, 0xD0)},
        {u"国庆节", u"举国同庆，阖家欢乐", QColor(0xC6, 0x28, 0x28), QColor(0xFF, 0xD5, 0x4F)},
        {u"劳动节", u"劳动最光荣，假日愉快", QColor(0xEF, 0x6C, 0x00), QColor(0xFF, 0xE0, 0xB2)},
        {u"情人节", u"甜蜜相伴，情意绵绵", QColor(0xD8, 0x1B, 0x60), QColor(0xFC, 0xE4, 0xEC)},
        {u"春节", u"新春快乐，万事如意", QColor(0xB7, 0x1C, 0x1C), QColor(0xFF, 0xC1, 0x07)},
        {u"愚人节", u"开心一笑，好运常到", QColor(0x6A, 0x1B, 0x9A), QColor(0xE1, 0xBE, 0xE7)},
        {u"元旦", u"新年新气象，幸福满满", QColor(0x15, 0x65, 0xC0), QColor(0xBB, 0xDE, 0xFB)},
        {u"元宵节", u"花好月圆，团团圆圆", QColor(0xD8, 0x43, 0x15), QColor(0xFF, 0xCC, 0xBC)},
        {u"植树节", u"绿色家园，与爱同行", QColor(0x38, 0x8E, 0x3C), QColor(0xDC, 0xED, 0xC8)},
        {u"中秋节", u"月圆人团圆，佳节共欢颜", QColor(0x28, 0x35, 0x93), QColor(0xFF, 0xE0, 0x82)},
        {u"重阳节", u"登高望远，福寿安康", QColor(0x8D, 0x6E, 0x63), QColor(0xFF, 0xEC, 0xB3)},
    };
    // A number outside 1 to 12, such as 13, takes the white element 0, so the index never leaves
    // the array.
    return festivals[n >= 1 && n <= 12 ? n : 0];
}

QFont CardFont(int pixels, bool bold)
{
    QFont font;
    // Sized in pixels because the card and its text rectangles are fixed in pixels; a point size
    // would grow with the screen's resolution setting and could overflow them.
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

} // namespace

QPixmap FestivalCard(int n)
{
    const TFestival& f = Festival(n);
    QPixmap card(TF_Image_res::kWidth, TF_Image_res::kHeight);
    QPainter p(&card);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, TF_Image_res::kHeight);
    background.setColorAt(0, f.top);
    background.setColorAt(1, f.bottom);
    // Covers the whole pixmap, whose contents are undefined until something is painted.
    p.fillRect(card.rect(), background);
    p.setPen(QPen(QColor(255, 255, 255, 200), 3));
    p.drawRoundedRect(card.rect().adjusted(8, 8, -8, -8), 14, 14);

    // The close mark, under Label1.
    const QRect close(405, 11, 68, 27);
    p.setBrush(QColor(0, 0, 0, 90));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(close, 6, 6);
    p.setPen(Qt::white);
    p.setFont(CardFont(15, true));
    p.drawText(close, Qt::AlignCenter, QStringLiteral("关闭 ×"));

    p.setFont(CardFont(54, true));
    p.drawText(QRect(0, 70, TF_Image_res::kWidth, 90), Qt::AlignCenter, QString::fromUtf16(f.name) + QStringLiteral("快乐"));
    p.setFont(CardFont(24, false));
    p.setPen(QColor(0x33, 0x33, 0x33));
    p.drawText(QRect(0, 180, TF_Image_res::kWidth, 50), Qt::AlignCenter, QString::fromUtf16(f.greeting));
    // Read while the card is drawn, which for the window means in its constructor: a C_Name set
    // later does not appear on existing cards. When it is empty, the whole signature line is left
    // out.
    if (!C_Name.isEmpty()) {
        p.setFont(CardFont(18, false));
        p.drawText(QRect(0, 285, TF_Image_res::kWidth - 40, 40), Qt::AlignRight | Qt::AlignVCenter,
                   C_Name + QStringLiteral(" 敬贺"));
    }
    return card;
}

TF_Image_res::TF_Image_res(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    F_Image_res = this;
    setObjectName(QStringLiteral("F_Image_res"));
    // Because close() leads to deletion, the window must be created with new, not on the stack.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kWidth, kHeight);
    // Element 0 stays null, so that the index equals the festival number.
    for (int n = 1; n <= 12; ++n) {
        I[n] = new QLabel(this);
        I[n]->setObjectName(QStringLiteral("I%1").arg(n));
        I[n]->setGeometry(0, 0, kWidth, kHeight);
        I[n]->setPixmap(FestivalCard(n));
        I[n]->hide();
        I[n]->installEventFilter(this);
    }
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // The same rectangle as `close` in FestivalCard; the two must change together, or the hand
    // cursor no longer matches the drawn mark.
    Label1->setGeometry(405, 11, 68, 27);
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    Label1->setCursor(Qt::PointingHandCursor);
    Label1->installEventFilter(this);
    Label1->raise();
    // Follows setFixedSize, since the position is computed from the window's own width and height.
    MoveToWorkAreaCorner();
}

TF_Image_res::~TF_Image_res()
{
    if (F_Image_res == this)
        F_Image_res = nullptr;
}

void TF_Image_res::ShowPicture(int n)
{
    // Besides bounding the index, this keeps the null element 0 from being used.
    if (n < 1 || n > 12)
        return;
    I[n]->show();
    Label1->raise();
}

int TF_Image_res::VisiblePicture() const
{
    for (int n = 1; n <= 12; ++n)
        if (!I[n]->isHidden())
            return n;
    return 0;
}

bool TF_Image_res::eventFilter(QObject* watched, QEvent* event)
{
    // The cast relies on the filter being installed on this window's labels only. Acting on the
    // release rather than the press keeps that release from reaching whatever lies beneath the
    // closed window.
    if (event->type() == QEvent::MouseButtonRelease && (watched == Label1 || !static_cast<QWidget*>(watched)->isHidden())) {
        // Deletion on close goes through deleteLater(), so the object still exists while this
        // handler returns.
        close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TF_Image_res::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TF_Image_res::MoveToWorkAreaCorner()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.width() - width(), area.height() - height());
    }
}
