/*
 * Shows the start-up splash and runs the start-up sequence from inside its modal loop. Showing the
 * dialog starts the timer, the first tick runs the whole sequence, and the sequence's callback
 * accepts the dialog. An exception is stored in error_ during the tick and raised again by
 * RunSplash after the modal loop has ended.
 */
#include "backoffice/core/welcome.h"

#include "backoffice/core/startup.h"
#include "backoffice/core/startup_sequence.h"
#include "common/ui/dialogs.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QTimer>

TF_Welcome* F_Welcome = nullptr;

namespace {

constexpr int kWidth = 714;
constexpr int kHeight = 511;
constexpr int kFirstTickMs = 1000;

void PaintBubbles(QPainter& painter)
{
    struct TBubble { int x, y, r, alpha; };
    const TBubble bubbles[] = {{90, 110, 70, 60}, {620, 80, 50, 50}, {560, 400, 90, 40}, {160, 420, 40, 55},
                               {360, 60, 26, 70}};
    for (const TBubble& b : bubbles) {
        QRadialGradient glow(b.x, b.y, b.r);
        // The centre is 60 more opaque than the table's alpha, 130 at most here, and fades to
        // fully transparent white at the rim, so no bubble shows an edge.
        glow.setColorAt(0, QColor(255, 255, 255, b.alpha + 60));
        glow.setColorAt(1, QColor(255, 255, 255, 0));
        painter.setBrush(glow);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPoint(b.x, b.y), b.r, b.r);
    }
}

void PaintTitle(QPainter& painter, const QRect& area, const QFont& base)
{
    QFont title = base;
    title.setPixelSize(44);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(QColor(150, 60, 100, 90));
    // The shadow is drawn first, 2 pixels right and 3 down, so that the white title lies on top of
    // it.
    painter.drawText(area.translated(2, 3), Qt::AlignCenter, QStringLiteral("澜岳母婴用品销售系统"));
    painter.setPen(Qt::white);
    painter.drawText(area, Qt::AlignCenter, QStringLiteral("澜岳母婴用品销售系统"));

    QFont version = base;
    version.setPixelSize(18);
    painter.setFont(version);
    painter.setPen(QColor(255, 255, 255, 220));
    painter.drawText(area.translated(0, 52), Qt::AlignCenter, QStringLiteral("v8.8"));
}

} // namespace

TF_Welcome::TF_Welcome(QWidget* parent) : QDialog(parent)
{
    F_Welcome = this;
    setObjectName("F_Welcome");
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(kWidth, kHeight);

    Label1 = new QLabel(QStringLiteral("正在启动....."), this);
    Label1->setObjectName("Label1");
    Label1->setStyleSheet(QStringLiteral("color: white;"));
    Label1->setGeometry(24, kHeight - 44, 400, 24);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(StartupTimerIntervalMs(kFirstTickMs));
    connect(Timer1, &QTimer::timeout, this, &TF_Welcome::Timer1Timer);
}

TF_Welcome::~TF_Welcome()
{
    // The global is cleared only when it still points here, because a splash created later would
    // have replaced it.
    if (F_Welcome == this)
        F_Welcome = nullptr;
}

void TF_Welcome::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Timer1->start();
}

void TF_Welcome::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, kWidth, kHeight);
    sky.setColorAt(0, QColor(255, 156, 190));
    sky.setColorAt(0.55, QColor(255, 196, 160));
    sky.setColorAt(1, QColor(140, 200, 255));
    painter.fillRect(rect(), sky);
    PaintBubbles(painter);
    PaintTitle(painter, QRect(0, 150, kWidth, 80), font());
}

void TF_Welcome::keyPressEvent(QKeyEvent* event) { event->accept(); } // not even Esc closes the splash

void TF_Welcome::Timer1Timer()
{
    // Stopped first, so that events processed during the sequence cannot start a second one.
    Timer1->stop();
    try {
        TStartupSequence sequence(Label1, [this] { accept(); });
        sequence.RunAll();
    } catch (...) {
        // An exception must not travel through Qt's event dispatch, so it is kept here until the
        // modal loop has returned.
        error_ = std::current_exception();
    }
    // After a normal run the callback has already closed the dialog and this is skipped. If the
    // sequence threw or ended without closing it, the dialog is closed here, since otherwise the
    // modal loop would go on with no timer left to end it.
    if (isVisible())
        done(error_ ? QDialog::Rejected : QDialog::Accepted);
}

void RunSplash()
{
    TF_Welcome splash;
    ShowModal(splash);
    if (const std::exception_ptr error = splash.SequenceError())
        std::rethrow_exception(error);
}
