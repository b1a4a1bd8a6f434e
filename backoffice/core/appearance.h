#pragma once
// The back office's look: the program's style (common/ui/application.h) with a calm palette and a CJK font, the pictures of its
// buttons (drawn, so that they need no image files) and the office hints of the tool buttons.
#include <QColor>
#include <QIcon>
#include <QString>

// Applies the style, palette and font to the application; once is enough, again does no harm.
void ApplyAppearance();

// A square picture: a rounded tile in `color` with `glyph` (one character) in white.
QIcon TileIcon(const QString& glyph, const QColor& color, int size = 48);

// The office hint of a tool button: the title "系统提示", the note and, when given, the help line
// (for example "快捷键是F2").
QString OfficeHint(const QString& note, const QString& helpLine = QString());

// The colours the screens share.
namespace Look {
inline const QColor Accent{0x2f, 0x6f, 0xb2};      // selection, titles
inline const QColor PageBack{0xee, 0xf2, 0xf7};    // behind the home pages' panels
inline const QColor Card{0xff, 0xff, 0xff};        // the panels
inline const QColor CardBorder{0xd5, 0xdd, 0xe8};
inline const QColor Link{0x1a, 0x5f, 0xb4};        // report links
inline const QColor Muted{0x6b, 0x7a, 0x8c};       // section captions, arrows
inline const QColor NavBack{0x24, 0x3b, 0x55};     // the navigation panel
} // namespace Look
