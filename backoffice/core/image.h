#pragma once
// TF_Image "浏览图片": a picture shown over the screen's work area, centred and scaled in proportion.
// A double-click on the picture or Esc closes it.
#include <QDialog>
#include <QPixmap>
#include <QWidget>

// The picture control: draws its picture centred, scaled in proportion to fit.
class TImageBox : public QWidget {
    Q_OBJECT
public:
    explicit TImageBox(QWidget* parent = nullptr);
    void SetPicture(const QPixmap& picture);
    const QPixmap& Picture() const { return picture_; }
    // Where the picture is drawn inside the control.
    QRect PictureRect() const;

signals:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QPixmap picture_;
};

class TF_Image : public QDialog {
    Q_OBJECT
public:
    explicit TF_Image(QWidget* parent = nullptr);
    ~TF_Image() override;

    TImageBox* Image1;

    void SetPicture(const QImage& picture);
};

extern TF_Image* F_Image;

// Makes TF_Image the viewer of the product pictures (Open_Image); called once by the program's entry.
void InstallPictureViewer();
