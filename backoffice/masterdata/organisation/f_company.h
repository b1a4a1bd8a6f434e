#pragma once
// TF_Company "本单位基本信息": the company's name, address, postal code, telephone, fax, web address
// and logo (the one row of Company), saved through Update_Company. The logo is kept as a JPEG picture;
// a picture of another kind is converted when it is chosen.
#include <QDialog>
#include <QImage>

#include <functional>

class QLineEdit;
class QMenu;
class QPushButton;
class TImageBox;

class TF_Company : public QDialog {
    Q_OBJECT
public:
    explicit TF_Company(QWidget* parent = nullptr);
    ~TF_Company() override;

    QLineEdit* AdvEdit1; // 单位名称
    QLineEdit* AdvEdit2; // 单位地址
    QLineEdit* AdvEdit3; // 邮政编码
    QLineEdit* AdvEdit4; // 联系电话
    QLineEdit* AdvEdit5; // 传真号码
    QLineEdit* AdvEdit6; // 网    址
    TImageBox* Image1;   // 企业标识(鼠标右键操作)
    QMenu* PopupMenu1;   // 打开图片, 删除图片
    QPushButton* Button1; // 保存(F5)
    QPushButton* Button2; // 退出(Esc)

    // The logo as JPEG bytes, empty when there is none.
    const QByteArray& Logo() const { return logo_; }
    void OpenPicture();
    void DeletePicture();
    // Takes a picture file: a JPEG file as it is, any other picture converted to JPEG. False (and the
    // logo as it was) for a file that is no picture.
    bool TakePictureFile(const QString& fileName);
    void Save();

    // The picture-file dialog "打开图片" asks for the file: by default a file dialog shown through
    // ShowModal; tests give a file name instead. Empty: cancelled.
    static void SetPictureFileDialog(std::function<QString(QWidget* parent)> dialog);

private:
    void ShowLogo();
    QByteArray logo_;
};

extern TF_Company* F_Company;
