#pragma once
// The look check of a back-office window, as a person first sees it: shown at its size (a tab screen
// at the room of the main window's tab page, a dialog at its own), every control inside its window,
// every caption readable, a dialog no larger than the smallest screen the shops use and no speck on
// it. With DK_SHOTS set to a folder, the window is also saved there as `name`.png.
#include "support/layout_faults.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace backoffice_testing {

inline void CheckLook(const char* name, QWidget* form, QSize size)
{
    SCOPED_TRACE(name);
    // The smallest screen the shops use, and no larger than the screen the test has.
    const QSize screen = QSize(1024, 768).boundedTo(QGuiApplication::primaryScreen()->availableGeometry().size() + QSize(16, 40));
    if (size.isValid()) form->resize(size);
    form->show();
    QCoreApplication::processEvents();
    const QStringList faults = testing_support::LayoutFaults(form);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    if (!size.isValid()) {
        EXPECT_LE(form->frameGeometry().width(), 1024) << form->width();
        EXPECT_LE(form->frameGeometry().height(), screen.height()) << form->height();
        EXPECT_GE(form->width(), 150);
    }
    if (!(form->windowFlags() & Qt::FramelessWindowHint)) {
        EXPECT_FALSE(form->windowTitle().isEmpty());
    }
    const QString shots = qEnvironmentVariable("DK_SHOTS");
    if (!shots.isEmpty()) form->grab().save(QDir(shots).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
    form->close();
}

} // namespace backoffice_testing
