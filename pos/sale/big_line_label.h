#pragma once
// The text of the big-text line panel: "品名：" with the line's name, then its prices, the name shortened
// with "…" where the whole line does not fit the room, never the prices. A scan changes the text
// every time: whether it fits is told from the advances of its characters, kept per character, and
// only a text near the edge is laid out to measure it; the text drawn is laid out once per change.
#include <QHash>
#include <QLabel>
#include <QStaticText>

class TBigLineLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    // The text for `room` pixels: `caption` + `name` + `prices`, the name shortened where needed.
    void SetLine(const QString& caption, const QString& name, const QString& prices, int room);
    // The same parts for another room (the panel's width changed).
    void SetRoom(int room);
    int Room() const { return room_; }

    // One line of the font, whatever the text: the panel's layout never lays the text out to size it.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString Fitted() const;
    bool SurelyFits(const QString& text) const;

    QString caption_, name_, prices_;
    int room_ = 0;
    mutable QHash<char16_t, qreal> advances_; // of the font now set
    QStaticText drawn_;
    QString drawnText_;
    bool drawnValid_ = false;
};
