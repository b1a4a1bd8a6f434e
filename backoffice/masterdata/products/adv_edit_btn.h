#pragma once
// TAdvEditBtn: a text box with a small button at its right end (the class and type boxes, whose
// button ">" opens the class chooser).
#include <QLineEdit>

class QToolButton;

class TAdvEditBtn : public QLineEdit {
    Q_OBJECT
public:
    explicit TAdvEditBtn(QWidget* parent = nullptr, const QString& buttonCaption = QStringLiteral(">"));
    QToolButton* Button() const { return button_; }

signals:
    void ClickBtn();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* button_;
};
