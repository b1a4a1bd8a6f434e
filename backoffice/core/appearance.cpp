/*
 * Sets the style, palette and font of the whole application and then tells the existing widgets
 * about them; two further functions build button pictures and hint texts. The look can only be
 * applied once the application object exists, and the font changes only when a known Chinese
 * family is installed.
 */
#include "backoffice/core/appearance.h"

#include "common/ui/application.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QWidget>

namespace {

QPalette CalmPalette()
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(0xf3, 0xf5, 0xf8));
    p.setColor(QPalette::WindowText, QColor(0x1f, 0x2d, 0x3d));
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, QColor(0xf6, 0xf8, 0xfb));
    p.setColor(QPalette::Text, QColor(0x1f, 0x2d, 0x3d));
    p.setColor(QPalette::Button, QColor(0xf7, 0xf9, 0xfc));
    p.setColor(QPalette::ButtonText, QColor(0x1f, 0x2d, 0x3d));
    p.setColor(QPalette::Highlight, Look::Accent);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, QColor(0xff, 0xfd, 0xf0));
    p.setColor(QPalette::ToolTipText, QColor(0x1f, 0x2d, 0x3d));
    p.setColor(QPalette::Link, Look::Link);
    // setColor without a group writes all groups, so the disabled greys must come after the
    // general colours or they would be overwritten.
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0xa0, 0xa8, 0xb2));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0xa0, 0xa8, 0xb2));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0xa0, 0xa8, 0xb2));
    return p;
}

// The first installed CJK family of those a Debian machine offers.
QString ChineseFontFamily()
{
    const QStringList installed = QFontDatabase::families();
    for (const char* family : {"Noto Sans CJK SC", "WenQuanYi Micro Hei", "Noto Sans SC", "Source Han Sans SC"})
        if (installed.contains(QString::fromLatin1(family)))
            return QString::fromLatin1(family);
    // Empty means none was found; ApplyAppearance then leaves the font alone.
    return {};
}

} // namespace

void ApplyAppearance()
{
    if (!qApp)
        return;
    UseProgramStyle();
    QApplication::setPalette(CalmPalette());
    const QString family = ChineseFontFamily();
    if (!family.isEmpty()) {
        QFont font(family);
        font.setPointSize(10);
        QApplication::setFont(font);
    }
    // Before the event loop runs Qt does not pass a new application font or palette on to the widgets
    // that exist already (the main window calls this from its constructor).
    for (QWidget* widget : QApplication::allWidgets()) {
        // sendEvent delivers at once, so an event on the stack is enough.
        QEvent fontChange(QEvent::ApplicationFontChange);
        QCoreApplication::sendEvent(widget, &fontChange);
        QEvent paletteChange(QEvent::ApplicationPaletteChange);
        QCoreApplication::sendEvent(widget, &paletteChange);
    }
}

QIcon TileIcon(const QString& glyph, const QColor& color, int size)
{
    // A new pixmap has undefined content; without the transparent fill the corners outside the
    // rounded tile could show garbage.
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, size);
    fill.setColorAt(0, color.lighter(118));
    fill.setColorAt(1, color.darker(108));
    QPainterPath tile;
    tile.addRoundedRect(QRectF(1, 1, size - 2, size - 2), size * 0.22, size * 0.22);
    painter.fillPath(tile, fill);
    QFont font = QApplication::font();
    font.setBold(true);
    // At the default size of 48 the glyph is 25 pixels high (24.96 rounded), in a tile of 46 with
    // corners of about 10.6. The text box is 2% shorter than the picture, which lifts the glyph
    // slightly.
    font.setPixelSize(qRound(size * 0.52));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, 0, size, size * 0.98), Qt::AlignCenter, glyph);
    return QIcon(pixmap);
}

QString OfficeHint(const QString& note, const QString& helpLine)
{
    // Both texts are escaped, so "<" or "&" in them is displayed and not read as markup.
    QString hint = QStringLiteral("<b>系统提示</b><br>%1").arg(note.toHtmlEscaped());
    if (!helpLine.isEmpty())
        hint += QStringLiteral("<hr><span style='color:#6b7a8c'>%1</span>").arg(helpLine.toHtmlEscaped());
    return hint;
}
