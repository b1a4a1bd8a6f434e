#include "backoffice/core/home/home_page.h"

#include "backoffice/core/appearance.h"
#include "backoffice/core/home/home_panels.h"
#include "backoffice/core/link_label.h"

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
    RzPanel3 = new QWidget(this);
    RzPanel3->setObjectName(QStringLiteral("RzPanel3"));
    RzPanel3->setAutoFillBackground(true);
    QPalette back = RzPanel3->palette();
    back.setColor(QPalette::Window, Look::PageBack);
    RzPanel3->setPalette(back);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(RzPanel3);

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
    RzPanel1->SetScale(scale);
    if (RzPanel2)
        RzPanel2->SetScale(scale);
    const TPanelPlacement at = HomePanelPlacement(RzPanel2 != nullptr, width(), RzPanel1->width(),
                                                  RzPanel2 ? RzPanel2->width() : 0);
    RzPanel1->move(at.panel1);
    if (RzPanel2)
        RzPanel2->move(at.panel2);
}

void THomePage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    CenterPanels();
}
