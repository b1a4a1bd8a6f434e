#pragma once
// The key filter of amount, price and quantity boxes: only digits, Backspace, "+", "-" and "." reach
// the box, a sign only at the start of an unsigned text, one point with at most `decimals` characters
// after it, and no digit beyond `decimals` decimals. Keys that type no character (arrows, Delete,
// Tab) pass untouched; Enter is the form's key map's before it gets here.
#include <QObject>
#include <QString>

class QLineEdit;

class TNumericKeyFilter : public QObject {
public:
    // Installs itself on the box (and is owned by it). With emptyText set, leaving the box empty
    // fills it with that text ("0.00" for the opening amount boxes).
    TNumericKeyFilter(QLineEdit* box, int decimals, const QString& emptyText = QString());

    void SetDecimals(int decimals) { decimals_ = decimals; }
    int Decimals() const { return decimals_; }

    // Whether typing `key` into `text` with the caret at `caret` (nothing selected) is accepted.
    static bool Accepts(const QString& text, int caret, QChar key, int decimals);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* box_;
    int decimals_;
    QString emptyText_;
};
