#pragma once
// The two panels of a home page: the panel of main buttons (RzPanel1), laid out in rows of a grid
// with a caption above each row and arrows along the work flow, and the panel of report links
// (RzPanel2). Both have a fixed size for a given scale, so that the page can centre them; on a large
// screen the page shows them larger (SetScale).
#include <QColor>
#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

class QToolButton;
class TLinkLabel;

class TButtonPanel : public QWidget {
public:
    TButtonPanel(const QString& title, const QColor& accent, int columns, QWidget* parent);

    QToolButton* AddButton(const QString& name, const QString& caption, const QString& glyph, int row, int column);
    void AddSection(int row, const QString& caption);
    // An arrow of the work flow between two buttons of the same row.
    void AddArrow(QToolButton* from, QToolButton* to);
    // Lays the buttons out at this scale (1 = the size for a 1366 × 768 screen) and fixes the size;
    // a `width` other than the scale's natural width spreads or closes up the columns (never so far
    // that the buttons touch); 0 keeps the natural width.
    void SetScale(qreal scale, int width = 0);
    // The panel's width at this scale without spreading.
    int NaturalWidth(qreal scale) const { return qRound(BaseSize().width() * scale); }
    // The panel's size at scale 1.
    QSize BaseSize() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct TButtonPlace {
        QToolButton* button;
        int row, column;
        QString glyph;
    };
    QRect CellRect(int row, int column) const;
    int CellWidth() const;
    int Scaled(int length) const { return qRound(length * scale_); }

    QString title_;
    QColor accent_;
    int columns_;
    int rows_ = 0;
    qreal scale_ = 0;
    int width_ = 0;
    QList<TButtonPlace> buttons_;
    QList<QPair<int, QString>> sections_;
    QList<QPair<QToolButton*, QToolButton*>> arrows_;
};

class TLinkPanel : public QWidget {
public:
    TLinkPanel(const QString& title, QWidget* parent);

    TLinkLabel* AddLink(const QString& name, const QString& caption);
    void SetScale(qreal scale);
    QSize BaseSize() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int Scaled(int length) const { return qRound(length * scale_); }

    QString title_;
    QList<TLinkLabel*> links_;
    qreal scale_ = 0;
};
