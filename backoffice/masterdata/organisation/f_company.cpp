/*
 * Shows and saves the single company record together with its logo. The constructor builds the
 * form and fills it from Company; the logo lives in logo_ as bytes, and ShowLogo redraws Image1
 * from them after each change. Choosing or deleting a picture changes only logo_, so nothing
 * reaches the database until Save. Save sends the boxes and the logo in one server call, and only
 * when that succeeds does it refresh the program's in-memory company values and close the dialog.
 */
#include "backoffice/masterdata/organisation/f_company.h"

#include "backoffice/core/image.h"
#include "backoffice/core/parameters.h"
#include "common/data/client_data_set.h"
#include "common/net/server_gateway.h"
#include "common/ui/dialogs.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"

#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

TF_Company* F_Company = nullptr;

namespace {

// A static inside the function is built on first use, so the setter works however early it is
// called. Until then the function is empty and the normal file dialog is used.
std::function<QString(QWidget*)>& PictureFileDialog()
{
    static std::function<QString(QWidget*)> dialog;
    return dialog;
}

QString AskPictureFile(QWidget* parent)
{
    if (PictureFileDialog()) return PictureFileDialog()(parent);
    QFileDialog dialog(parent, QStringLiteral("打开图片"), QString(),
                       QStringLiteral("图片文件 (*.jpg *.jpeg *.bmp *.png *.gif)"));
    dialog.setObjectName(QStringLiteral("OpenPictureDialog1"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Cancelling and accepting without a selection both give an empty name, which OpenPicture
    // treats as nothing to do.
    if (ShowModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().front();
}

// Looks only at the two-byte marker that starts a JPEG stream, so the file extension plays no
// part. TakePictureFile calls it after the bytes have already been decoded as a picture.
bool IsJpeg(const QByteArray& bytes) { return bytes.size() >= 3 && bytes.startsWith("\xFF\xD8"); }

} // namespace

void TF_Company::SetPictureFileDialog(std::function<QString(QWidget*)> dialog) { PictureFileDialog() = std::move(dialog); }

TF_Company::TF_Company(QWidget* parent) : QDialog(parent)
{
    F_Company = this;
    setObjectName(QStringLiteral("F_Company"));
    setWindowTitle(QStringLiteral("本单位基本信息"));
    auto* form = new QFormLayout;
    // Pointers to the members let one loop create the boxes and a later one fill them. The boxes,
    // labels and columns must keep the same order: index 3 is AdvEdit4, the telephone label and
    // C_Tel.
    QLineEdit** boxes[] = {&AdvEdit1, &AdvEdit2, &AdvEdit3, &AdvEdit4, &AdvEdit5, &AdvEdit6};
    const char* labels[] = {"单位名称：", "单位地址：", "邮政编码：", "联系电话：", "传真号码：", "网    址："};
    for (int i = 0; i < 6; ++i) {
        *boxes[i] = new QLineEdit(this);
        (*boxes[i])->setObjectName(QStringLiteral("AdvEdit%1").arg(i + 1));
        form->addRow(QString::fromUtf8(labels[i]), *boxes[i]);
    }
    auto* frame = new QGroupBox(QStringLiteral("企业标识(鼠标右键操作)"), this);
    Image1 = new TImageBox(frame);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setMinimumSize(180, 140);
    (new QVBoxLayout(frame))->addWidget(Image1);
    PopupMenu1 = new QMenu(Image1);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    connect(PopupMenu1->addAction(QStringLiteral("打开图片")), &QAction::triggered, this, &TF_Company::OpenPicture);
    connect(PopupMenu1->addAction(QStringLiteral("删除图片")), &QAction::triggered, this, &TF_Company::DeletePicture);
    Image1->setContextMenuPolicy(Qt::CustomContextMenu);
    // With the custom policy Qt emits this signal instead of showing a menu itself. The point is
    // relative to Image1, while popup needs screen coordinates.
    connect(Image1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(Image1->mapToGlobal(at)); });
    connect(Image1, &TImageBox::doubleClicked, this, &TF_Company::OpenPicture);

    Button1 = NewButton(this, QStringLiteral("保存(F5)"), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出(Esc)"), "Button2");
    auto* top = new QHBoxLayout;
    top->addLayout(form, 1);
    top->addWidget(frame);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(ButtonRow({Button1, Button2}));
    resize(620, 280);

    connect(Button1, &QPushButton::clicked, this, &TF_Company::Save);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    auto* keys = new TKeyMap(this);
    // Enter in the last box only moves the focus to the save button; saving takes another key
    // press or F5.
    keys->on(Qt::Key_F5, Button1).onEnter(AdvEdit6, [this] { Button1->setFocus(); });

    TClientDataSet company;
    // If the query fails or finds no row, the boxes and the logo stay empty and the dialog still
    // opens.
    if (Select_SQL(QStringLiteral("select * from Company"), company) && !company.IsEmpty()) {
        company.First();
        const char* columns[] = {"C_Name", "C_Address", "C_PostalCode", "C_Tel", "C_Fax", "C_Net"};
        for (int i = 0; i < 6; ++i) (*boxes[i])->setText(company.FieldByName(QLatin1String(columns[i])).AsString());
        logo_ = company.FieldByName(QStringLiteral("C_Image")).AsBytes();
        ShowLogo();
    }
}

TF_Company::~TF_Company()
{
    if (F_Company == this) F_Company = nullptr;
}

void TF_Company::ShowLogo()
{
    // The image stays null when there is no logo or the bytes do not decode as JPEG; Image1 then
    // receives a null pixmap.
    QImage image;
    if (!logo_.isEmpty()) image.loadFromData(logo_, "JPEG");
    Image1->SetPicture(QPixmap::fromImage(image));
}

bool TF_Company::TakePictureFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.readAll();
    QImage image;
    // Decoding comes first and detects the format from the content. Each failure returns before
    // logo_ is assigned, which is how the old logo survives a bad file.
    if (!image.loadFromData(bytes)) return false;
    if (IsJpeg(bytes)) {
        // Kept byte for byte, since encoding a JPEG again would lose quality.
        logo_ = bytes;
    } else {
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        // JPEG has no transparency, so the image is brought to a format without an alpha channel
        // before encoding.
        if (!image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG")) return false;
        logo_ = jpeg;
    }
    ShowLogo();
    return true;
}

void TF_Company::OpenPicture()
{
    const QString fileName = AskPictureFile(this);
    if (fileName.isEmpty()) return;
    if (!TakePictureFile(fileName)) InfoBox(QStringLiteral("不是可以识别的图片文件！"));
}

void TF_Company::DeletePicture()
{
    logo_.clear();
    ShowLogo();
}

void TF_Company::Save()
{
    // A missing logo is sent as an empty variant, not as a byte value of length zero.
    const OleVariant logo = logo_.isEmpty() ? OleVariant() : OleVariant::ofBytes(logo_.toStdString());
    if (!CallServer([&](TServerMethods1Client& server, QString& message) {
            // AdvEdit5 (fax) is passed before AdvEdit4 (telephone), unlike the order on screen, so
            // this list cannot simply follow the box numbers.
            return server.Update_Company(Client_Database, message, AdvEdit1->text(), AdvEdit2->text(), AdvEdit3->text(),
                                         AdvEdit5->text(), AdvEdit4->text(), AdvEdit6->text(), logo);
        }))
        return;
    // Reached only after the server has accepted the data. On failure these values keep their old
    // content and the dialog stays open with what was typed.
    C_Name = AdvEdit1->text();
    C_Address = AdvEdit2->text();
    C_PostalCode = AdvEdit3->text();
    C_Tel = AdvEdit4->text();
    C_Fax = AdvEdit5->text();
    C_Net = AdvEdit6->text();
    InfoBox(QStringLiteral("保存成功！"));
    accept();
}
