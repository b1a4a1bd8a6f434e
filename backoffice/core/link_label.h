#pragma once
// TLinkLabel: a label that acts as a link: blue, underlined, the hand cursor, clicked() on a left click.
// Tab reaches it (it then carries the focus ring) and Enter or Space follows it, as on a button.
// Disabled it turns grey and does nothing.
#include <QLabel>

class TLinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLinkLabel(const QString& text, QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void UpdateLook();
    bool pressed_ = false;
};
