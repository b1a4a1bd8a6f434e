/*
 * Asks the cashier for one change to a sale line, or for the password that ends a screen lock, and
 * holds the answer until the caller fetches it. The price, quantity and discount dialogs share one
 * layout, and both their confirm button and Enter lead to Confirm, which closes the dialog only
 * once the input passes its checks. They do not write to the line table: the caller reads the
 * result after acceptance and hands it to the line commands. The lock dialog works the other way
 * round, refusing every way of closing until its unlocked flag is set.
 */
#include "pos/lines/line_dialogs.h"

#include "common/core/public_globals.h"
#include "common/core/text_conversions.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"
#include "common/ui/number_boxes.h"
#include "pos/start/till_login.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QRadioButton* NewLineChoice(QWidget* parent, const QString& caption, const char* name)
{
    auto* choice = new QRadioButton(caption, parent);
    choice->setObjectName(QString::fromLatin1(name));
    return choice;
}

// "商品信息": code, name, main unit and the original value of what is changed.
QGroupBox* LineInfoBox(QWidget* parent, const TLineShown& line, const QString& originalCaption, const QString& original)
{
    // The box is the parent of its labels, so Qt deletes them together with the dialog.
    auto* box = new QGroupBox(QStringLiteral("商品信息"), parent);
    auto* form = new QFormLayout(box);
    form->addRow(QStringLiteral("商品编号："), new QLabel(line.productId, box));
    form->addRow(QStringLiteral("商品名称："), new QLabel(line.name, box));
    form->addRow(QStringLiteral("基本单位："), new QLabel(line.mainUnit, box));
    form->addRow(originalCaption, Named(new QLabel(original, box), "Label_Original"));
    return box;
}

// The common frame of the price, quantity and discount dialogs.
QVBoxLayout* LineDialogFrame(QDialog* dialog, const char* name, const QString& caption, QGroupBox* info, const QString& editCaption,
                             QLineEdit* edit)
{
    // The caller adds its own rows and buttons to the returned layout, below the info box and the
    // edit row, so the order of its calls is the order on screen.
    dialog->setObjectName(QString::fromLatin1(name));
    dialog->setWindowTitle(caption);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(info);
    auto* row = new QFormLayout;
    row->addRow(editCaption, edit);
    layout->addLayout(row);
    // With the preset selected, the first key typed replaces it.
    edit->selectAll();
    edit->setFocus();
    return layout;
}

// The typed number of a box; a text that is no number is refused with the box focused.
std::optional<double> TypedNumber(QLineEdit* box)
{
    bool ok = false;
    const double value = box->text().trimmed().toDouble(&ok);
    if (ok && std::isfinite(value)) return value;
    InfoBox(QStringLiteral("请输入正确的数字！"));
    box->selectAll();
    box->setFocus();
    return std::nullopt;
}

} // namespace

// --- sale mode ------------------------------------------------------------------------------------------

TF_xsms::TF_xsms(TSaleMode current, QWidget* parent) : QDialog(parent)
{
    setObjectName("F_xsms");
    setWindowTitle(QStringLiteral("选择销售方式"));
    RadioButton1 = NewLineChoice(this, QStringLiteral("销售(F1)"), "RadioButton1");
    RadioButton2 = NewLineChoice(this, QStringLiteral("退货(F2)"), "RadioButton2");
    RadioButton3 = NewLineChoice(this, QStringLiteral("赠送(F3)"), "RadioButton3");
    // Indexed by the value of TSaleMode, so the order here must stay sale, return, gift, as in the
    // enum.
    QRadioButton* choices[] = {RadioButton1, RadioButton2, RadioButton3};
    choices[static_cast<int>(current)]->setChecked(true);
    Button1 = NewButton(this, QStringLiteral("确定"), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出(Esc)"), "Button2");
    auto* layout = new QVBoxLayout(this);
    for (QRadioButton* c : choices) layout->addWidget(c);
    layout->addLayout(ButtonRow({Button1, Button2}));
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    auto* keys = new TKeyMap(this);
    const int chooseKeys[] = {Qt::Key_F1, Qt::Key_F2, Qt::Key_F3};
    for (int i = 0; i < 3; ++i) {
        QRadioButton* choice = choices[i];
        // The choice is captured by value because the loop variable is gone by the time a key is
        // pressed.
        keys->on(chooseKeys[i], [this, choice] {
            choice->setChecked(true);
            accept();
        });
        // Enter takes the button that has the focus, which need not be the checked one, so it is
        // checked before accepting.
        keys->onEnter(choice, [this, choice] {
            choice->setChecked(true);
            accept();
        });
    }
    // With the focus on the present mode, Enter straight after opening confirms that mode
    // unchanged.
    choices[static_cast<int>(current)]->setFocus();
}

// Reads the buttons as they stand, so the answer counts only after the dialog was accepted; a
// cancelled dialog still returns whatever is checked.
TSaleMode TF_xsms::Chosen() const
{
    if (RadioButton2->isChecked()) return TSaleMode::Return;
    if (RadioButton3->isChecked()) return TSaleMode::Gift;
    return TSaleMode::Sale;
}

// --- price ----------------------------------------------------------------------------------------------

TF_xgdj::TF_xgdj(const TLineShown& line, engine::Money dj, QWidget* parent) : QDialog(parent), price_(dj)
{
    // Created before the frame, which places it in a row and gives it the focus.
    Edit1 = NewNumberBox(this, "Edit1", 2, Money2(dj));
    QVBoxLayout* layout = LineDialogFrame(this, "F_xgdj", QStringLiteral("修改单价"),
                                          LineInfoBox(this, line, QStringLiteral("原始单价："), Money2(dj) + QStringLiteral("元")),
                                          QStringLiteral("请输入修改后的单价："), Edit1);
    Button1 = NewButton(this, QStringLiteral("确定"), "Button1");
    Button2 = NewButton(this, QStringLiteral("取消"), "Button2");
    layout->addLayout(ButtonRow({Button1, Button2}));
    // Connected to Confirm rather than to accept, so a click cannot get past the price checks.
    connect(Button1, &QPushButton::clicked, this, &TF_xgdj::Confirm);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    (new TKeyMap(this))->onEnter(Edit1, [this] { Confirm(); });
}

void TF_xgdj::Confirm()
{
    // The amount is read straight into price_, so a negative one is already there when it is
    // refused below. Price() is therefore the new price only after acceptance. A price of 0
    // passes.
    if (!ReadMoney(Edit1, price_)) return;
    if (price_ < engine::Money()) {
        InfoBox(QStringLiteral("单价不能小于0，请重新输入！"));
        Edit1->selectAll();
        Edit1->setFocus();
        return;
    }
    accept();
}

// --- quantity -------------------------------------------------------------------------------------------

TF_xgsl::TF_xgsl(const TLineShown& line, double sl, QWidget* parent) : QDialog(parent), quantity_(sl)
{
    // The box shows the quantity without its sign while the label above keeps it: a return line
    // with sl -2 shows -2 as the original and 2 to edit. Twelve significant digits hide binary
    // noise, so 0.1 + 0.2 appears as 0.3.
    Edit1 = NewNumberBox(this, "Edit1", 3, QString::number(std::fabs(sl), 'g', 12));
    QVBoxLayout* layout = LineDialogFrame(this, "F_xgsl", QStringLiteral("修改数量"),
                                          LineInfoBox(this, line, QStringLiteral("原始数量："), QString::number(sl, 'g', 12)),
                                          QStringLiteral("请输入修改后的数量："), Edit1);
    Button1 = NewButton(this, QStringLiteral("确定"), "Button1");
    Button2 = NewButton(this, QStringLiteral("取消"), "Button2");
    layout->addLayout(ButtonRow({Button1, Button2}));
    connect(Button1, &QPushButton::clicked, this, &TF_xgsl::Confirm);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    (new TKeyMap(this))->onEnter(Edit1, [this] { Confirm(); });
}

void TF_xgsl::Confirm()
{
    const std::optional<double> typed = TypedNumber(Edit1);
    if (!typed) return;
    // The same limit as in SetLineQuantity, tested here as well so that the cashier can correct
    // the number while the dialog is still open. A negative entry such as -2 passes, since the
    // line's status decides the sign later.
    if (std::fabs(*typed) < 0.0005) {
        InfoBox(QStringLiteral("数量不能为0，请重新输入！"));
        Edit1->selectAll();
        Edit1->setFocus();
        return;
    }
    quantity_ = *typed;
    accept();
}

// --- discount -------------------------------------------------------------------------------------------

TF_xgzk::TF_xgzk(const TLineShown& line, double dzl, QWidget* parent) : QDialog(parent), rate_(dzl)
{
    // The box rounds to two decimals but the label does not: a DZL of 0.7225 shows as 0.7225 above
    // and 0.72 in the box. Confirming the preset unchanged therefore returns 0.72.
    Edit1 = NewNumberBox(this, "Edit1", 2, QString::number(dzl, 'f', 2));
    QVBoxLayout* layout = LineDialogFrame(this, "F_xgzk", QStringLiteral("修改折扣"),
                                          LineInfoBox(this, line, QStringLiteral("原始折扣："), QString::number(dzl, 'g', 6)),
                                          QStringLiteral("请输入修改后的折扣："), Edit1);
    RadioButton1 = NewLineChoice(this, QStringLiteral("单品打折(F1)"), "RadioButton1");
    RadioButton2 = NewLineChoice(this, QStringLiteral("全部打折(F2)"), "RadioButton2");
    RadioButton3 = NewLineChoice(this, QStringLiteral("单品折上折(F3)"), "RadioButton3");
    RadioButton4 = NewLineChoice(this, QStringLiteral("全部折上折(F4)"), "RadioButton4");
    // The four buttons share one parent, so Qt unchecks the others whenever one is checked.
    // Starting with one checked means that a mode is set from the beginning.
    RadioButton1->setChecked(true);
    auto* modes = new QGridLayout;
    modes->addWidget(RadioButton1, 0, 0);
    modes->addWidget(RadioButton2, 0, 1);
    modes->addWidget(RadioButton3, 1, 0);
    modes->addWidget(RadioButton4, 1, 1);
    layout->addLayout(modes);
    Button1 = NewButton(this, QStringLiteral("确定"), "Button1");
    Button2 = NewButton(this, QStringLiteral("取消"), "Button2");
    layout->addLayout(ButtonRow({Button1, Button2}));
    connect(Button1, &QPushButton::clicked, this, &TF_xgzk::Confirm);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    auto* keys = new TKeyMap(this);
    keys->onEnter(Edit1, [this] { Confirm(); });
    const int modeKeys[] = {Qt::Key_F1, Qt::Key_F2, Qt::Key_F3, Qt::Key_F4};
    QRadioButton* choices[] = {RadioButton1, RadioButton2, RadioButton3, RadioButton4};
    for (int i = 0; i < 4; ++i) {
        QRadioButton* choice = choices[i];
        // Unlike in the sale mode dialog, a function key only selects here, since the rate may
        // still have to be typed. The focus moves to the choice, where Enter confirms as it does
        // in the edit box.
        keys->on(modeKeys[i], [choice] {
            choice->setChecked(true);
            choice->setFocus();
        });
        keys->onEnter(choice, [this] { Confirm(); });
    }
}

// The single-line mode is the fallback when none of the other three is checked.
TDiscountMode TF_xgzk::Mode() const
{
    if (RadioButton2->isChecked()) return TDiscountMode::All;
    if (RadioButton3->isChecked()) return TDiscountMode::SingleOnTop;
    if (RadioButton4->isChecked()) return TDiscountMode::AllOnTop;
    return TDiscountMode::Single;
}

void TF_xgzk::Confirm()
{
    const std::optional<double> typed = TypedNumber(Edit1);
    if (!typed) return;
    // The rate is a fraction, not a percentage: 0.8 passes and 80 is refused. With the check
    // shared with the line commands, the bounds stand in one place.
    if (const auto refusal = CheckDiscountRate(*typed)) {
        InfoBox(*refusal);
        Edit1->selectAll();
        Edit1->setFocus();
        return;
    }
    // Stored only after both checks, so a refused entry leaves the previous rate in place.
    rate_ = *typed;
    accept();
}

// --- lock screen ----------------------------------------------------------------------------------------

TF_sdp::TF_sdp(QWidget* parent) : QDialog(parent)
{
    setObjectName("F_sdp");
    setWindowTitle(QStringLiteral("锁屏"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // The style selects the dialog by its object name, so the border does not spread to the child
    // widgets; the name set above and the one in this text must match.
    setStyleSheet(QStringLiteral("QDialog#F_sdp { border: 1px solid #0075bc; background: #f4f9fd; }"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->setEchoMode(QLineEdit::Password);
    Button1 = NewButton(this, QStringLiteral("解锁"), "Button1");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("请输入操作操作员密码："), this));
    layout->addWidget(Edit1);
    layout->addLayout(ButtonRow({Button1}));
    setFixedSize(340, 130);
    connect(Button1, &QPushButton::clicked, this, &TF_sdp::Unlock);
    auto* keys = new TKeyMap(this);
    // Enter in the box acts through the unlock button. Escape is bound to an empty action, and
    // reject below would refuse it as well while the screen is locked.
    keys->onEnter(Edit1, Button1).on(Qt::Key_Escape, [] {});
    Edit1->setFocus();
}

void TF_sdp::Unlock()
{
    const QString typed = Edit1->text();
    // Emptied before the check, so a wrong password does not stay in the box for the next try.
    Edit1->clear();
    // The password is compared only if the operator named by U_Name was found; both failures give
    // the same message.
    if (LocateOperator(U_Name) && OperatorPasswordMatches(typed)) {
        // Set before accept, because reject and closeEvent hold the dialog open for as long as it
        // is false.
        unlocked_ = true;
        accept();
        return;
    }
    InfoBox(QStringLiteral("密码不正确，请重新输入！"));
    Edit1->setFocus();
}

void TF_sdp::reject()
{
    if (unlocked_) QDialog::reject();
}

// A close request from the window system arrives here and not as a key, so it needs its own test
// of the flag. The base class handler is not called.
void TF_sdp::closeEvent(QCloseEvent* event)
{
    if (unlocked_) event->accept();
    else event->ignore();
}
