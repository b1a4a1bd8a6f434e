/*
 * Runs the till's settings dialog for receipts, the customer display and the main window, and
 * opens the display port for the till. The groups are built first and then filled by Load; each
 * group has its own save method, which works from a button or a function key. Settings live in
 * SysSetup.ini, and every access opens it afresh through XpSetup. While the dialog is open it uses
 * the display port itself for tests, and closes it in done; Set_Xp then opens the stored port
 * again.
 */
#include "pos/settings/f_xp.h"

#include "common/core/public_globals.h"
#include "common/print/f_print_setup.h"
#include "common/print/report_designer.h"
#include "common/print/report_job.h"
#include "common/settings/ini_file.h"
#include "common/settings/program_folder.h"
#include "common/ui/dialogs.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"
#include "platform/pole_display/pole_display.h"
#include "platform/raw_print/raw_printer.h"
#include "pos/checkout/checkout_record.h"
#include "pos/settings/f_pay_setup.h"
#include "pos/till_globals.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <tuple>

// Points to the dialog while one exists: the constructor sets it and the destructor clears it.
TF_xp* F_xp = nullptr;

namespace {

// Shared by the till's own opening of the port and by the dialog's, so a test runs at the speed
// used when selling.
constexpr int kDisplayBaud = 2400;

TIniFile XpSetup() { return TIniFile(ProgramFile(QStringLiteral("SysSetup.ini"))); }

QRadioButton* NewRadio(QWidget* parent, const QString& caption, const char* name)
{
    auto* radio = new QRadioButton(caption, parent);
    radio->setObjectName(QString::fromLatin1(name));
    return radio;
}

// Limits the length of the input: 40 characters for receipt titles and footers, while callers pass
// 260 for picture paths and 12 for display amounts.
QLineEdit* NewXpEdit(QWidget* parent, const char* name, int maxLength = 40)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(maxLength);
    return edit;
}

QCheckBox* NewXpCheck(QWidget* parent, const QString& caption, const char* name)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QSpinBox* NewXpSpin(QWidget* parent, const char* name, int low, int high)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(low, high);
    return spin;
}

// A flat button styled as a link, so it keeps the keyboard focus and the clicked signal of an
// ordinary button.
QPushButton* NewLinkButton(QWidget* parent, const QString& caption, const char* name)
{
    QPushButton* link = NewButton(parent, caption, name);
    link->setFlat(true);
    link->setStyleSheet(QStringLiteral("color: #0040c0; text-decoration: underline;"));
    link->setCursor(Qt::PointingHandCursor);
    return link;
}

} // namespace

// Opens the port stored under COM_KX. KX_Open is cleared first, so it stays false when the port is
// 0, the value for no display, or negative.
void OpenCustomerDisplay()
{
    KX_Open = false;
    const int port = XpSetup().ReadInteger("F_xp", "COM_KX", 0);
    if (port <= 0) return;
    COM_Open(port, kDisplayBaud);
    KX_Open = true;
}

void Set_Xp()
{
    // Without right 5 the dialog is not opened and the display port is left as it is.
    if (!CheckPosRight(5)) return;
    {
        // The inner block destroys the dialog before the port is opened again. The port is
        // reopened from the stored setting even if nothing was saved, because the dialog has
        // closed it.
        TF_xp dialog(MessageOwner());
        ShowModal(dialog);
    }
    OpenCustomerDisplay();
}

// Builds the three groups, binds the keys and loads last, as Load needs the controls of every
// group.
TF_xp::TF_xp(QWidget* parent) : QDialog(parent)
{
    F_xp = this;
    setObjectName("F_xp");
    setWindowTitle(QStringLiteral("小票或其它设置"));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->addWidget(BuildReceiptGroup());
    auto* lower = new QHBoxLayout;
    lower->addWidget(BuildDisplayGroup());
    lower->addWidget(BuildOtherGroup());
    layout->addLayout(lower);

    auto* keys = new TKeyMap(this);
    // The keys save even while their button is disabled.
    keys->on(Qt::Key_F5, [this] { SaveReceipt(); }).on(Qt::Key_F4, [this] { SaveDisplay(); }).on(Qt::Key_F6, [this] { SaveOther(); });
    Load();
}

TF_xp::~TF_xp()
{
    // Clears the pointer only if it still refers to this dialog, so destroying an older one does
    // not wipe out a newer one.
    if (F_xp == this) F_xp = nullptr;
}

// Creates the receipt controls and lays them out in one grid. The enabled states set up here
// follow later clicks; the starting states come from Load.
QWidget* TF_xp::BuildReceiptGroup()
{
    auto* group = new QGroupBox(QStringLiteral("小票设置"), this);
    group->setObjectName("GroupBox1");
    RadioButton1 = NewRadio(group, QStringLiteral("不打印小票"), "RadioButton1");
    RadioButton2 = NewRadio(group, QStringLiteral("使用76票据样式"), "RadioButton2");
    RadioButton3 = NewRadio(group, QStringLiteral("使用票据样式"), "RadioButton3");
    RadioButton4 = NewRadio(group, QStringLiteral("使用热敏小票"), "RadioButton4");
    auto* modes = new QButtonGroup(group);
    int mode = 0;
    // The ids run from 0 to 3 in the order of this list, and the id is the number stored in the
    // file. Reordering the buttons would therefore change the meaning of stored settings, and Load
    // has to keep the same order.
    for (QRadioButton* radio : {RadioButton1, RadioButton2, RadioButton3, RadioButton4}) modes->addButton(radio, mode++);
    // idClicked is sent for clicks by the user but not for setChecked, so Load can select the
    // stored mode without writing it back.
    connect(modes, &QButtonGroup::idClicked, this, &TF_xp::ModeChosen);
    Label_Design1 = NewLinkButton(group, QStringLiteral("设计小票样式"), "Label_Design1");
    Label_Design2 = NewLinkButton(group, QStringLiteral("设计票据样式"), "Label_Design2");
    connect(Label_Design1, &QPushButton::clicked, this, [this] { DesignTemplate(QStringLiteral("POSXP"), QStringLiteral("小票样式")); });
    connect(Label_Design2, &QPushButton::clicked, this, [this] { DesignTemplate(QStringLiteral("POSDJ"), QStringLiteral("票据样式")); });

    AdvComboBox1 = new QComboBox(group);
    AdvComboBox1->setObjectName("AdvComboBox1");
    AdvEdit1 = NewXpEdit(group, "AdvEdit1");
    AdvEdit2 = NewXpEdit(group, "AdvEdit2");
    AdvEdit3 = NewXpEdit(group, "AdvEdit3");
    AdvEdit4 = NewXpEdit(group, "AdvEdit4");
    CheckBox1 = NewXpCheck(group, QStringLiteral("打印小票时打开钱箱"), "CheckBox1");
    AdvSpinEdit1 = NewXpSpin(group, "AdvSpinEdit1", 0, 50);
    AdvSpinEdit2 = NewXpSpin(group, "AdvSpinEdit2", 1, 9);
    CheckBox2 = NewXpCheck(group, QStringLiteral("小票开头打印公司图标"), "CheckBox2");
    CheckBox3 = NewXpCheck(group, QStringLiteral("小票结尾打印公司二维码"), "CheckBox3");
    AdvEdit11 = NewXpEdit(group, "AdvEdit11", 260);
    AdvEdit12 = NewXpEdit(group, "AdvEdit12", 260);
    Button_Pic1 = NewButton(group, QStringLiteral("..."), "Button_Pic1");
    Button_Pic2 = NewButton(group, QStringLiteral("..."), "Button_Pic2");
    // Ties each check box to its own path and browse button: CheckBox2 to AdvEdit11 and
    // Button_Pic1, CheckBox3 to AdvEdit12 and Button_Pic2.
    for (auto [box, file, browse] : {std::tuple{CheckBox2, AdvEdit11, Button_Pic1}, std::tuple{CheckBox3, AdvEdit12, Button_Pic2}}) {
        connect(box, &QCheckBox::toggled, file, &QWidget::setEnabled);
        connect(box, &QCheckBox::toggled, browse, &QWidget::setEnabled);
        // The init capture copies the pointer into the lambda; before C++20 a structured binding
        // cannot be captured by its plain name.
        connect(browse, &QPushButton::clicked, this, [this, file = file] { ChoosePicture(file); });
    }
    CheckBox4 = NewXpCheck(group, QStringLiteral("打印小票时使用切刀"), "CheckBox4");
    RadioButton9 = NewRadio(group, QStringLiteral("小票纸宽度58mm"), "RadioButton9");
    RadioButton10 = NewRadio(group, QStringLiteral("小票纸宽度76mm"), "RadioButton10");
    // Needs its own button group, as do the modes above. Radio buttons under one parent exclude
    // one another by default, so without the groups choosing a paper width would clear the receipt
    // mode.
    auto* widths = new QButtonGroup(group);
    widths->addButton(RadioButton9);
    widths->addButton(RadioButton10);
    Button1 = NewButton(group, QStringLiteral("保存(F5)"), "Button1");
    connect(Button1, &QPushButton::clicked, this, &TF_xp::SaveReceipt);

    auto* grid = new QGridLayout(group);
    grid->setVerticalSpacing(3); // the three groups within a screen of 600 pixels
    auto* modeRow = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{RadioButton1, RadioButton2, RadioButton3, RadioButton4, Label_Design1, Label_Design2})
        modeRow->addWidget(w);
    modeRow->addStretch();
    grid->addLayout(modeRow, 0, 0, 1, 4);
    const std::pair<const char*, QWidget*> fields[] = {{"选择打印机：", AdvComboBox1}, {"小票标题1：", AdvEdit1}, {"小票标题2：", AdvEdit2},
                                                       {"小票脚注1：", AdvEdit3},     {"小票脚注2：", AdvEdit4}};
    // Row 0 holds the modes, and row moves on with the last widget of each line. The five fields
    // take rows 1 to 5, the counts row 6, the two pictures rows 7 and 8, the note row 9 and the
    // paper line row 10. A field added to the list pushes the rest down by itself.
    int row = 1;
    for (const auto& [caption, field] : fields) {
        auto* label = new QLabel(QString::fromUtf8(caption), group);
        label->setBuddy(field);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row++, 1, 1, 3);
    }
    auto* counts = new QHBoxLayout;
    counts->addWidget(CheckBox1);
    counts->addSpacing(16);
    counts->addWidget(new QLabel(QStringLiteral("小票结尾空"), group));
    counts->addWidget(AdvSpinEdit1);
    counts->addWidget(new QLabel(QStringLiteral("行"), group));
    counts->addSpacing(16);
    counts->addWidget(new QLabel(QStringLiteral("小票打印"), group));
    counts->addWidget(AdvSpinEdit2);
    counts->addWidget(new QLabel(QStringLiteral("份"), group));
    counts->addStretch();
    grid->addLayout(counts, row++, 0, 1, 4);
    for (auto [box, file, browse] : {std::tuple{CheckBox2, AdvEdit11, Button_Pic1}, std::tuple{CheckBox3, AdvEdit12, Button_Pic2}}) {
        grid->addWidget(box, row, 0);
        grid->addWidget(new QLabel(QStringLiteral("选择图片："), group), row, 1);
        grid->addWidget(file, row, 2);
        grid->addWidget(browse, row++, 3);
    }
    auto* note = new QLabel(QStringLiteral("图片像素不能超过500*500。二维码图片可由第三方软件生成。"), group);
    note->setStyleSheet(QStringLiteral("color: #b00000;"));
    grid->addWidget(note, row++, 0, 1, 4);
    auto* paper = new QHBoxLayout;
    paper->addWidget(CheckBox4);
    paper->addSpacing(16);
    paper->addWidget(RadioButton9);
    paper->addWidget(RadioButton10);
    paper->addStretch();
    paper->addWidget(Button1);
    grid->addLayout(paper, row, 0, 1, 4);
    return group;
}

// Creates the port list and four test lines. The index in the list is the port number itself, so
// items can be neither sorted nor inserted without changing what COM_KX means.
QWidget* TF_xp::BuildDisplayGroup()
{
    auto* group = new QGroupBox(QStringLiteral("客显设置"), this);
    group->setObjectName("GroupBox2");
    AdvComboBox2 = new QComboBox(group);
    AdvComboBox2->setObjectName("AdvComboBox2");
    AdvComboBox2->addItem(QStringLiteral("不使用客显"));
    // Index 0 is no display, COM1 to COM9 take indexes 1 to 9, and the item added after the loop
    // takes index 10.
    for (int port = 1; port <= 9; ++port) AdvComboBox2->addItem(QStringLiteral("COM%1").arg(port));
    AdvComboBox2->addItem(QStringLiteral("CM10"));
    auto* grid = new QGridLayout(group);
    grid->setVerticalSpacing(3); // the three groups within a screen of 600 pixels
    auto* portLabel = new QLabel(QStringLiteral("客显端口："), group);
    portLabel->setBuddy(AdvComboBox2);
    grid->addWidget(portLabel, 0, 0);
    grid->addWidget(AdvComboBox2, 0, 1, 1, 2);
    // Each entry holds the addresses of two members, so the loop can create the widgets and store
    // them in AdvEdit5 to AdvEdit8 and Button_Test1 to Button_Test4.
    const struct {
        const char* caption;
        const char* edit;
        const char* button;
        QLineEdit** field;
        QPushButton** test;
    } tests[] = {{"单    价：", "AdvEdit5", "Button_Test1", &AdvEdit5, &Button_Test1},
                 {"总    计：", "AdvEdit6", "Button_Test2", &AdvEdit6, &Button_Test2},
                 {"收    款：", "AdvEdit7", "Button_Test3", &AdvEdit7, &Button_Test3},
                 {"找    零：", "AdvEdit8", "Button_Test4", &AdvEdit8, &Button_Test4}};
    // Serves both as grid row and as the state number sent to the display: 1 price, 2 total, 3
    // payment, 4 change. After the loop it is 5, the row of the save button.
    int state = 1;
    for (const auto& t : tests) {
        *t.field = NewXpEdit(group, t.edit, 12);
        (*t.field)->setText(QStringLiteral("0.00"));
        *t.test = NewButton(group, QStringLiteral("测试"), t.button);
        auto* label = new QLabel(QString::fromUtf8(t.caption), group);
        label->setBuddy(*t.field);
        grid->addWidget(label, state, 0);
        grid->addWidget(*t.field, state, 1);
        grid->addWidget(*t.test, state, 2);
        // state and the field are captured by value, so each button keeps its own number although
        // state goes on counting.
        connect(*t.test, &QPushButton::clicked, this, [this, state, field = *t.field] { TestDisplay(state, field); });
        ++state;
    }
    Button2 = NewButton(group, QStringLiteral("保存(F4)"), "Button2");
    connect(Button2, &QPushButton::clicked, this, &TF_xp::SaveDisplay);
    grid->addWidget(Button2, state, 2);
    return group;
}

// Creates the choices for the main window and the way into the payment settings. According to the
// group's title they take effect after a restart, so nothing here is applied to the running
// window.
QWidget* TF_xp::BuildOtherGroup()
{
    auto* group = new QGroupBox(QStringLiteral("其它设置(以下设置重启后后效)"), this);
    group->setObjectName("GroupBox3");
    RadioButton5 = NewRadio(group, QStringLiteral("黑白"), "RadioButton5");
    RadioButton6 = NewRadio(group, QStringLiteral("彩色"), "RadioButton6");
    RadioButton7 = NewRadio(group, QStringLiteral("窗口模式"), "RadioButton7");
    RadioButton8 = NewRadio(group, QStringLiteral("全屏模式"), "RadioButton8");
    auto* colours = new QButtonGroup(group);
    // Colour and window mode are separate groups, so that one choice of each can stand at the same
    // time.
    colours->addButton(RadioButton5);
    colours->addButton(RadioButton6);
    auto* modes = new QButtonGroup(group);
    modes->addButton(RadioButton7);
    modes->addButton(RadioButton8);
    Button3 = NewButton(group, QStringLiteral("保存(F6)"), "Button3");
    Button4 = NewButton(group, QStringLiteral("在线支付设置"), "Button4");
    connect(Button3, &QPushButton::clicked, this, &TF_xp::SaveOther);
    connect(Button4, &QPushButton::clicked, this, &TF_xp::PaymentSettings);
    auto* grid = new QGridLayout(group);
    grid->setVerticalSpacing(3); // the three groups within a screen of 600 pixels
    grid->addWidget(new QLabel(QStringLiteral("主窗口颜色："), group), 0, 0);
    grid->addWidget(RadioButton5, 0, 1);
    grid->addWidget(RadioButton6, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("主窗口模式："), group), 1, 0);
    grid->addWidget(RadioButton7, 1, 1);
    grid->addWidget(RadioButton8, 1, 2);
    grid->addWidget(Button3, 2, 2);
    grid->addWidget(Button4, 3, 0, 1, 3);
    grid->setRowStretch(4, 1);
    return group;
}

// Fills all three groups from the file and brings the enabled states and the display port into
// line with it.
void TF_xp::Load()
{
    TIniFile ini = XpSetup();
    AdvComboBox1->addItems(RawPrinterNames());
    const int mode = ini.ReadInteger("F_xp", "RadioButton1", 0);
    const QList<QRadioButton*> modes = {RadioButton1, RadioButton2, RadioButton3, RadioButton4};
    // A stored mode outside 0 to 3 selects no button, and the save button then stays disabled as
    // well.
    if (mode >= 0 && mode < modes.size()) modes[mode]->setChecked(true);
    // Only mode 3, the thermal receipt, uses the settings that this button saves; ModeChosen keeps
    // the same rule.
    Button1->setEnabled(mode == 3);
    ReceiptControls().Show(TReceiptSettings::Read(QStringLiteral("F_xp")));
    const int port = ini.ReadInteger("F_xp", "COM_KX", 0);
    // The list has the indexes 0 to 10; a stored number outside them, such as 12, falls back to no
    // display.
    AdvComboBox2->setCurrentIndex(port >= 0 && port <= 10 ? port : 0);
    // Called directly, because setCurrentIndex sends no signal when the index does not change.
    // Connecting only afterwards keeps the port from being opened twice during loading.
    PortChosen(AdvComboBox2->currentIndex());
    connect(AdvComboBox2, &QComboBox::currentIndexChanged, this, &TF_xp::PortChosen);
    (ini.ReadInteger("POS", "ys", 0) == 1 ? RadioButton5 : RadioButton6)->setChecked(true);
    (ini.ReadInteger("POS", "ms", 1) == 0 ? RadioButton7 : RadioButton8)->setChecked(true);
    CheckBox2->setChecked(ini.ReadBool("xp", "CheckBox2", false));
    CheckBox3->setChecked(ini.ReadBool("xp", "CheckBox3", false));
    AdvEdit11->setText(ini.ReadString("xp", "AdvEdit11"));
    AdvEdit12->setText(ini.ReadString("xp", "AdvEdit12"));
    // Set explicitly, since toggled is sent only on a change: a box that is off from the start and
    // loaded as off sends nothing, and its path and button would stay enabled.
    for (QWidget* w : {static_cast<QWidget*>(AdvEdit11), static_cast<QWidget*>(Button_Pic1)}) w->setEnabled(CheckBox2->isChecked());
    for (QWidget* w : {static_cast<QWidget*>(AdvEdit12), static_cast<QWidget*>(Button_Pic2)}) w->setEnabled(CheckBox3->isChecked());
    CheckBox4->setChecked(ini.ReadBool("xp", "CheckBox4", false));
    (ini.ReadBool("xp", "RadioButton9", true) ? RadioButton9 : RadioButton10)->setChecked(true);
}

// Bundles the controls whose values TReceiptSettings carries, for Show when loading and Settings
// when saving. The list is positional, so the two spin boxes, blank lines and then copies, must
// not change places.
TReceiptControls TF_xp::ReceiptControls() const
{
    return {AdvComboBox1, AdvEdit1, AdvEdit2, AdvEdit3, AdvEdit4, CheckBox1, AdvSpinEdit1, AdvSpinEdit2};
}

// Stores the mode at the click, without waiting for a save. It has to, because the save button is
// disabled for modes 0 to 2.
void TF_xp::ModeChosen(int mode)
{
    XpSetup().WriteInteger("F_xp", "RadioButton1", mode);
    Button1->setEnabled(mode == 3);
}

// Checks the printer and the two picture paths before writing anything, and reports one result for
// both parts of the saving. It does not store the receipt mode, which ModeChosen has already
// written.
void TF_xp::SaveReceipt()
{
    if (AdvComboBox1->currentIndex() < 0) {
        InfoBox(QStringLiteral("请选择打印机！"));
        AdvComboBox1->setFocus();
        return;
    }
    // A path is required only while its box is ticked, and one made of spaces counts as empty.
    if (CheckBox2->isChecked() && AdvEdit11->text().trimmed().isEmpty()) {
        InfoBox(QStringLiteral("请选择要打印的图片！"));
        AdvEdit11->setFocus();
        return;
    }
    if (CheckBox3->isChecked() && AdvEdit12->text().trimmed().isEmpty()) {
        InfoBox(QStringLiteral("请选择要打印的二维码图片！"));
        AdvEdit12->setFocus();
        return;
    }
    const TReceiptSettings s = ReceiptControls().Settings();
    try {
        s.Write(QStringLiteral("F_xp"));
        TIniFile ini = XpSetup();
        // The writes below are held back until UpdateFile, whose result covers them all.
        ini.setAutoSave(false);
        ini.WriteBool("xp", "CheckBox2", CheckBox2->isChecked());
        ini.WriteBool("xp", "CheckBox3", CheckBox3->isChecked());
        // An unticked box stores an empty path, so the picture chosen earlier is forgotten on
        // saving.
        ini.WriteString("xp", "AdvEdit11", CheckBox2->isChecked() ? AdvEdit11->text().trimmed() : QString());
        ini.WriteString("xp", "AdvEdit12", CheckBox3->isChecked() ? AdvEdit12->text().trimmed() : QString());
        ini.WriteBool("xp", "CheckBox4", CheckBox4->isChecked());
        // One flag stands for both widths: true is 58mm, false is 76mm. Load takes 58mm when the
        // key is missing.
        ini.WriteBool("xp", "RadioButton9", RadioButton9->isChecked());
        // Thrown so that a failed update ends in the same message as an exception from the receipt
        // settings above.
        if (!ini.UpdateFile()) throw std::runtime_error(ini.ErrorString().toStdString());
    } catch (const std::exception&) {
        InfoBox(QStringLiteral("保存失败！"));
        return;
    }
    InfoBox(QStringLiteral("保存成功！"));
}

// Stores the list index as the port number, 0 for no display. The till itself turns to the new
// port when Set_Xp opens it after the dialog.
void TF_xp::SaveDisplay()
{
    if (!XpSetup().WriteInteger("F_xp", "COM_KX", AdvComboBox2->currentIndex())) {
        InfoBox(QStringLiteral("保存失败！"));
        return;
    }
    InfoBox(QStringLiteral("保存成功！"));
}

void TF_xp::SaveOther()
{
    TIniFile ini = XpSetup();
    ini.setAutoSave(false);
    // Load reads these numbers back: ys is 1 for black and white and 0 for colour, ms is 0 for a
    // window and 1 for full screen. When the keys are missing it takes colour and full screen.
    ini.WriteInteger("POS", "ys", RadioButton5->isChecked() ? 1 : 0);
    ini.WriteInteger("POS", "ms", RadioButton7->isChecked() ? 0 : 1);
    InfoBox(ini.UpdateFile() ? QStringLiteral("保存成功！") : QStringLiteral("保存失败！"));
}

// Opens the chosen port at once, before any saving, so the test buttons reach the display just
// selected. Choosing no display closes the port.
void TF_xp::PortChosen(int port)
{
    if (port > 0) COM_Open(port, kDisplayBaud);
    else COM_Close();
}

// Sends the amount in the field to the display under the line's state number. With no port chosen
// there is nothing to send to, so the click is ignored.
void TF_xp::TestDisplay(int state, QLineEdit* value)
{
    if (AdvComboBox2->currentIndex() <= 0) return;
    COM_Data(state, FieldMoney(value->text()));
}

// Accepting, rejecting, Esc and the window's close button all pass through done, so the port is
// released however the dialog ends, and a port tried but not saved does not stay open.
void TF_xp::done(int result)
{
    COM_Close();
    QDialog::done(result);
}

// Checks right 5 again for the designer, on top of the check made when the dialog was opened. The
// templates are POSXP for the receipt and POSDJ for the form.
void TF_xp::DesignTemplate(const QString& baseName, const QString& title)
{
    if (!CheckPosRight(5)) return;
    TReportDesigner designer(ReportFile(baseName), title, this);
    ShowModal(designer);
}

void TF_xp::ChoosePicture(QLineEdit* file)
{
    const QString chosen = QFileDialog::getOpenFileName(this, QStringLiteral("选择图片"), file->text(),
                                                        QStringLiteral("Bitmaps (*.bmp);;JPEG Image File (*.jpg);;(*.bmp *.jpg)"));
    // Cancelling returns an empty string and leaves the former path in place.
    if (!chosen.isEmpty()) file->setText(chosen);
}

void TF_xp::PaymentSettings()
{
    // Compares the user name exactly, capitals included; right 5 alone is not enough for the
    // payment settings.
    if (U_Name != QStringLiteral("admin")) {
        InfoBox(QStringLiteral("只能“admin”用户才有权限设置该功能！"));
        return;
    }
    TF_PaySetup dialog(this);
    ShowModal(dialog);
}
