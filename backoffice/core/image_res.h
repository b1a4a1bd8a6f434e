#pragma once
// TF_Image_res: the festival greeting, a borderless window in the lower right corner of the screen's
// work area, always on top and not modal, showing one of twelve greeting cards (I1 .. I12). A click
// on the card or on the close mark (Label1), or Esc, closes it; closing frees it.
#include <QWidget>

class QLabel;

class TF_Image_res : public QWidget {
    Q_OBJECT
public:
    explicit TF_Image_res(QWidget* parent = nullptr);
    ~TF_Image_res() override;

    static constexpr int kWidth = 487;
    static constexpr int kHeight = 365;

    QLabel* I[13] = {};   // I[1] .. I[12]: the cards, all hidden until one is shown
    QLabel* Label1;       // over the close mark each card draws at its top right corner

    // Makes card n (1 to 12) visible.
    void ShowPicture(int n);
    // The card that is visible, 0 for none.
    int VisiblePicture() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void MoveToWorkAreaCorner();
};

extern TF_Image_res* F_Image_res;

// The card of festival n, drawn: its colours, the festival's name and the greeting.
QPixmap FestivalCard(int n);
