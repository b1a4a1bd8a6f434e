#pragma once
// Small pieces every form builds its layout from, so that buttons look and behave alike everywhere.
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QString>

#include <initializer_list>

// A push button with the system's control name. It is no default button: Enter in a field never
// presses it; Enter or Space on the button itself does (key_map.h).
inline QPushButton* NewButton(QWidget* parent, const QString& caption, const char* name)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

// A control given its system name, for building a form in one expression.
template <class T>
T* Named(T* control, const char* name)
{
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

// The row of buttons along the bottom of a dialog, aligned to the right.
inline QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* b : buttons) row->addWidget(b);
    return row;
}

// The title band along the top of a document screen: its name in large bold letters.
inline QLabel* NewTitleBand(QWidget* parent, const QString& text)
{
    auto* band = new QLabel(text, parent);
    band->setObjectName(QStringLiteral("Label_title"));
    QFont font = band->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.6);
    band->setFont(font);
    band->setAlignment(Qt::AlignCenter);
    return band;
}
