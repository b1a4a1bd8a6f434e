#include "backoffice/core/home/home_page.h"

#include "backoffice/core/appearance.h"
#include "backoffice/core/home/home_panels.h"
#include "backoffice/core/link_label.h"

#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
constexpr int PanelTop = 40;
constexpr int LinksTop = 45;
} // namespace

TPanelPlacement HomePanelPlacement(bool withLinks, int W, int width1, int width2)
{
    if (!withLinks)
        return {QPoint(W / 2 - width1 / 2, PanelTop), QPoint()};
    return {QPoint(W / 2 - width1 / 2 - width2 / 2, PanelTop), QPoint(W - width2 - 2, LinksTop)};
}

THomePage::THomePage(const QString& name, const QString& title, const QColor& accent, int columns, bool withLinks,
                     TEntryRunner run, QWidget* parent)
    : QWidget(parent), run_(std::move(run))
{
    setObjectName(name);
    QPalette back = palette();
    back.setColor(QPalette::Window, Look::PageBack);
    Scroller = new QScrollArea(this);
    Scroller->setObjectName(QStringLiteral("Scroller"));
    Scroller->setFrameShape(QFrame::NoFrame);
    Scroller->setWidgetResizable(false);
    Scroller->setPalette(back);
    Scroller->viewport()->setAutoFillBackground(true);
    Scroller->viewport()->setPalette(back);
    RzPanel3 = new QWidget;
    RzPanel3->setObjectName(QStringLiteral("RzPanel3"));
    RzPanel3->setAutoFillBackground(true);
    RzPanel3->setPalette(back);
    Scroller->setWidget(RzPanel3);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Scroller);

    RzPanel1 = new TButtonPanel(title, accent, columns, RzPanel3);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    if (withLinks) {
        RzPanel2 = new TLinkPanel(QStringLiteral("报表查询"), RzPanel3);
        RzPanel2->setObjectName(QStringLiteral("RzPanel2"));
    }
}

QToolButton* THomePage::Button(const char* name, const char* caption, const char* glyph, int row, int column,
                               TEntryId entry)
{
    QToolButton* button = RzPanel1->AddButton(QString::fromLatin1(name), QString::fromUtf8(caption),
                                              QString::fromUtf8(glyph), row, column);
    connect(button, &QToolButton::clicked, this, [this, button, entry] { Run(entry, button); });
    Bind(button, entry);
    return button;
}

TLinkLabel* THomePage::Link(const char* name, const char* caption, TEntryId entry)
{
    Q_ASSERT(RzPanel2);
    TLinkLabel* link = RzPanel2->AddLink(QString::fromLatin1(name), QString::fromUtf8(caption));
    connect(link, &TLinkLabel::clicked, this, [this, link, entry] { Run(entry, link); });
    Bind(link, entry);
    return link;
}

void THomePage::Section(int row, const char* caption) { RzPanel1->AddSection(row, QString::fromUtf8(caption)); }

void THomePage::Arrow(QToolButton* from, QToolButton* to) { RzPanel1->AddArrow(from, to); }

void THomePage::Run(TEntryId entry, QWidget* origin) const
{
    if (run_)
        run_(entry, origin);
}

void THomePage::FinishPanels()
{
    CenterPanels();
}

qreal HomePanelScale(QSize page)
{
    // 1 up to the page of a 1366 × 768 screen; larger screens show the panels larger, in steps of a tenth.
    const qreal fit = std::min(page.height() / 660.0, page.width() / 1180.0);
    return std::clamp(std::floor(fit * 10) / 10, 1.0, 1.4);
}

void THomePage::CenterPanels()
{
    const qreal scale = HomePanelScale(size());
    if (RzPanel2)
        RzPanel2->SetScale(scale);
    const int width2 = RzPanel2 ? RzPanel2->width() : 0;
    const QSize whole = size();   // the scroll area fills the page, without a frame; its bars come off below

    // The button panel's columns close up (to 85 % of their width) where the page is short of room, and
    // with links spread (up to half again their width) so that the panels stand no further apart than
    // kMaxHomePanelGap; only where closing up is not enough does the page scroll.
    const int natural = RzPanel1->NaturalWidth(scale);
    const int narrowest = natural * 85 / 100;
    const int room = RzPanel2 ? whole.width() - width2 - 4 - 2 * kHomePanelMargin : whole.width() - 2 * kHomePanelMargin;
    int width1 = std::clamp(room, narrowest, natural);
    if (RzPanel2 && room > natural)
        width1 = std::clamp(whole.width() - width2 - 4 - 2 * kMaxHomePanelGap, natural, natural * 3 / 2);
    RzPanel1->SetScale(scale, width1);

    // The width and height the panels need around them (HomePanelPlacement keeps both margins then).
    const QSize needed(RzPanel2 ? RzPanel1->width() + width2 + 2 * kHomePanelMargin + 4
                                : RzPanel1->width() + 2 * kHomePanelMargin,
                       std::max(PanelTop + RzPanel1->height(), RzPanel2 ? LinksTop + RzPanel2->height() : 0)
                           + kHomePanelMargin);
    // The view left beside the scroll bars that the needed size calls for.
    QSize view = whole;
    const int bar = Scroller->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, Scroller);
    const bool across = needed.width() > view.width();
    if (across)
        view.rheight() -= bar;
    if (needed.height() > view.height()) {
        view.rwidth() -= bar;
        if (!across && needed.width() > view.width())
            view.rheight() -= bar;
    }
    RzPanel3->resize(std::max(view.width(), needed.width()), std::max(view.height(), needed.height()));

    const TPanelPlacement at = HomePanelPlacement(RzPanel2 != nullptr, RzPanel3->width(), RzPanel1->width(), width2);
    RzPanel1->move(at.panel1);
    if (RzPanel2)
        RzPanel2->move(at.panel2);
}

void THomePage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    CenterPanels();
}
