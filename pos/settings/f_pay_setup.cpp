/*
 * Builds the payment settings dialog, fills it from the [DkPay] section of SysSetup.ini and writes
 * it back. Two static tables describe the Alipay and WeChat pages: building, loading, checking and
 * saving a page all walk the table of its kind, and entry i of the table belongs to fields[i] of
 * the page. The constructor creates the widgets first and only then calls Load. Saving runs its
 * checks before it writes anything, and a test charge goes through that same saving first.
 */
#include "pos/settings/f_pay_setup.h"

#include "common/settings/ini_file.h"
#include "common/settings/program_folder.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"
#include "platform/raw_print/raw_printer.h"
#include "pos/checkout/checkout_record.h"
#include "pos/checkout/qr_call.h"
#include "pos/checkout/qr_orders.h"
#include "common/print/f_print_setup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A field of a kind's page: its caption, key, whether it is stored scrambled and typed masked, the
// message when it is empty, and whether it names a file (the private key) chosen with a browse button.
struct TPayField {
    const char* caption;
    const char* name;
    const char* key;
    bool scrambled;
    bool masked;
    const char* missing;
    bool keyFile;
};

// Describes one payment kind's page. The order of fields is the order on the form, of the checks
// and of the Enter key, so moving an entry changes all of these; Load also relies on the goods
// title being entry 1.
struct TPayKindTable {
    TQrKind kind;
    const char* title;
    // Both the ini key of the switch and the stem of the object names: "Zfb" gives CheckBox_Zfb,
    // Edit_Zfb_je, Edit_Zfb_fkm and Button_Zfb_test.
    const char* onKey;
    const char* onCaption;
    const char* recordOnlyKey;   // as read; the WeChat switch is written as "WxZf" (keys ignore case)
    const char* recordOnlyCaption;
    std::vector<TPayField> fields;
};

// The tables are built once, at first use, and handed out by reference for the life of the
// program. Any kind other than WeChat gets the Alipay table, so a third kind needs a branch of its
// own here.
const TPayKindTable& PayKindTable(TQrKind kind)
{
    static const TPayKindTable alipay{TQrKind::Alipay, "支付宝授权及配置", "Zfb", "启动支付宝支付功能", "Zfbzf",
                                      "只使用支付宝结账功能，不启用扫码支付",
                                      {{"App ID：", "Edit_Zfb_Appid", "Zfb_Appid", true, false, "支付宝App ID不能为空！", false},
                                       {"商品标题：", "Edit_Zfb_subject", "Zfb_subject", false, false, "商品标题不能为空！", false},
                                       {"私钥文件：", "Edit_Zfb_private", "Zfb_private", false, false, "请选择私钥文件！", true}}};
    static const TPayKindTable wechat{TQrKind::WeChat, "微信授权及配置", "Wx", "启动微信支付功能", "WxZf", "只使用微信结账功能，不启用扫码支付",
                                      {{"公众号ID：", "Edit_Wx_APP_ID", "Wx_APP_ID", true, false, "公众号ID不能为空！", false},
                                       {"商品标题：", "Edit_Wx_body", "Wx_body", false, false, "商品标题不能为空！", false},
                                       {"商 户 号：", "Edit_Wx_MCH_ID", "Wx_MCH_ID", true, false, "商户号不能为空！", false},
                                       {"密钥(Key)：", "Edit_Wx_KEYID", "Wx_KEYID", true, true, "密钥不能为空！", false}}};
    return kind == TQrKind::WeChat ? wechat : alipay;
}

TIniFile PaySetup() { return TIniFile(ProgramFile(QStringLiteral("SysSetup.ini"))); }

// The private key beside the program, for the owner only; an existing copy is replaced.
bool CopyKeyFile(const QString& source)
{
    const QString target = ProgramFile(QStringLiteral("rsa_private_key.pem"));
    // Choosing the copy that already lies beside the program is a success with nothing to do.
    // Without this test the remove below would delete the only copy before it could be read.
    if (QFileInfo(source).absoluteFilePath() == QFileInfo(target).absoluteFilePath()) return true;
    // QFile::copy refuses to overwrite an existing file, so the old key has to go first.
    QFile::remove(target);
    if (!QFile::copy(source, target)) return false;
    // The copy may arrive with the permissions of its source, so they are narrowed afterwards;
    // failing to do so counts as a failed copy.
    return QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace

TF_PaySetup::TF_PaySetup(QWidget* parent) : QDialog(parent)
{
    setObjectName("F_PaySetup");
    setWindowTitle(QStringLiteral("支付设置"));
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    // The kinds must be set before BuildKindPage, which looks up its table by them. The order of
    // the pages matters too: Alipay becomes tab 0, WeChat tab 1 and printing tab 2, the index
    // SaveSettings uses to show the printer page.
    Alipay.kind = TQrKind::Alipay;
    WeChat.kind = TQrKind::WeChat;
    BuildKindPage(Alipay);
    BuildKindPage(WeChat);
    PageControl1->addTab(BuildPrintPage(), QStringLiteral("打印设置"));
    Button1 = NewButton(this, QStringLiteral("保存"), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出(Esc)"), "Button2");
    // The dialog closes only after a successful save; after a refusal it stays open with the
    // entries as typed.
    connect(Button1, &QPushButton::clicked, this, [this] {
        if (!SaveSettings()) return;
        InfoBox(QStringLiteral("保存完成！"));
        accept();
    });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(ButtonRow({Button1, Button2}));

    auto* keys = new TKeyMap(this);
    // Enter moves from each merchant field to the next one, and in the payment code it is tied to
    // the test button, which suits a scanner that ends its code with Enter. With four WeChat
    // fields the loop links 0 to 1, 1 to 2 and 2 to 3. Writing i + 1 < size rather than i < size -
    // 1 keeps an empty list from wrapping around in unsigned arithmetic.
    for (TKindPage* page : {&Alipay, &WeChat}) {
        keys->onEnter(page->testCode, page->test);
        for (std::size_t i = 0; i + 1 < page->fields.size(); ++i) {
            QLineEdit* next = page->fields[i + 1];
            keys->onEnter(page->fields[i], [next] { next->setFocus(); });
        }
    }
    keys->onEnter(Edit_mdid, [this] { Edit_mdmc->setFocus(); })
        .onEnter(Edit_mdmc, [this] { SpinEdit_fs->setFocus(); })
        .onEnter(SpinEdit_fs, [this] { SpinEdit_kh->setFocus(); });
    // Load writes into the widgets of all three pages, so it has to come after they are built.
    Load();
    PageControl1->setCurrentIndex(0);
}

// Creates the widgets of one kind from its table and adds the page as the next tab. The page
// passed in must be a member of the dialog, because the test button keeps a reference to it.
void TF_PaySetup::BuildKindPage(TKindPage& page)
{
    const TPayKindTable& table = PayKindTable(page.kind);
    page.page = new QWidget(PageControl1);
    page.on = new QCheckBox(QString::fromUtf8(table.onCaption), page.page);
    page.on->setObjectName(QStringLiteral("CheckBox_%1").arg(QString::fromLatin1(table.onKey)));
    page.recordOnly = new QCheckBox(QString::fromUtf8(table.recordOnlyCaption), page.page);
    page.recordOnly->setObjectName(QStringLiteral("CheckBox_%1").arg(QString::fromLatin1(table.recordOnlyKey)));
    auto* form = new QFormLayout;
    for (const TPayField& f : table.fields) {
        auto* edit = new QLineEdit(page.page);
        edit->setObjectName(QString::fromLatin1(f.name));
        if (f.masked) edit->setEchoMode(QLineEdit::Password);
        // One edit is appended for each table entry, before the branch for the key file, so that
        // the indexes of fields and table agree.
        page.fields.push_back(edit);
        if (!f.keyFile) {
            form->addRow(QString::fromUtf8(f.caption), edit);
            continue;
        }
        auto* browse = new QToolButton(page.page);
        browse->setText(QStringLiteral("..."));
        // A cancelled file dialog returns an empty string, and the path already in the field then
        // stays.
        connect(browse, &QToolButton::clicked, this, [this, edit] {
            const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("私钥文件"), edit->text(), QStringLiteral("*.pem"));
            if (!file.isEmpty()) edit->setText(file);
        });
        auto* row = new QHBoxLayout;
        row->addWidget(edit);
        row->addWidget(browse);
        form->addRow(QString::fromUtf8(f.caption), row);
    }
    page.testAmount = new QLineEdit(QStringLiteral("0.01"), page.page);
    page.testAmount->setObjectName(QStringLiteral("Edit_%1_je").arg(QString::fromLatin1(table.onKey)));
    page.testCode = new QLineEdit(page.page);
    page.testCode->setObjectName(QStringLiteral("Edit_%1_fkm").arg(QString::fromLatin1(table.onKey)));
    page.test = NewButton(page.page, QStringLiteral("测试支付"), "Button_test");
    // Replaces the name given at creation, so that the test buttons of the two pages can be told
    // apart: Button_Zfb_test and Button_Wx_test.
    page.test->setObjectName(QStringLiteral("Button_%1_test").arg(QString::fromLatin1(table.onKey)));
    // Captures the page by reference, not a copy, so the handler sees the widgets as they are at
    // the click.
    connect(page.test, &QPushButton::clicked, this, [this, &page] { TestCharge(page); });
    form->addRow(QStringLiteral("付款金额："), page.testAmount);
    form->addRow(QStringLiteral("扫描或输入付款码："), page.testCode);
    auto* layout = new QVBoxLayout(page.page);
    layout->addWidget(page.on);
    layout->addWidget(page.recordOnly);
    layout->addLayout(form);
    layout->addLayout(ButtonRow({page.test}));
    layout->addStretch();
    PageControl1->addTab(page.page, QString::fromUtf8(table.title));
}

QWidget* TF_PaySetup::BuildPrintPage()
{
    auto* page = new QWidget(PageControl1);
    CheckBox_xp = new QCheckBox(QStringLiteral("支付成功后打印小票"), page);
    CheckBox_xp->setObjectName("CheckBox_xp");
    ComboBox_print = new QComboBox(page);
    ComboBox_print->setObjectName("ComboBox_print");
    ComboBox_print->addItems(RawPrinterNames());
    // Adding items to an empty combo box selects the first one. Clearing that makes a missing
    // choice visible as index -1, which SaveSettings refuses while receipt printing is on.
    ComboBox_print->setCurrentIndex(-1);
    CheckBox_qz = new QCheckBox(QStringLiteral("自动切纸"), page);
    CheckBox_qz->setObjectName("CheckBox_qz");
    Edit_mdid = new QLineEdit(page);
    Edit_mdid->setObjectName("Edit_mdid");
    Edit_mdmc = new QLineEdit(page);
    Edit_mdmc->setObjectName("Edit_mdmc");
    SpinEdit_fs = new QSpinBox(page);
    SpinEdit_fs->setObjectName("SpinEdit_fs");
    SpinEdit_fs->setRange(1, 9);
    SpinEdit_kh = new QSpinBox(page);
    SpinEdit_kh->setObjectName("SpinEdit_kh");
    SpinEdit_kh->setRange(0, 50);
    auto* form = new QFormLayout(page);
    form->addRow(CheckBox_xp);
    form->addRow(QStringLiteral("选择打印机："), ComboBox_print);
    form->addRow(CheckBox_qz);
    form->addRow(QStringLiteral("门店代码："), Edit_mdid);
    form->addRow(QStringLiteral("门店名称："), Edit_mdmc);
    auto* copies = new QHBoxLayout;
    copies->addWidget(new QLabel(QStringLiteral("打印"), page));
    copies->addWidget(SpinEdit_fs);
    copies->addWidget(new QLabel(QStringLiteral("张小票"), page));
    copies->addStretch();
    form->addRow(copies);
    auto* blank = new QHBoxLayout;
    blank->addWidget(new QLabel(QStringLiteral("小票结尾留"), page));
    blank->addWidget(SpinEdit_kh);
    blank->addWidget(new QLabel(QStringLiteral("行空行"), page));
    blank->addStretch();
    form->addRow(blank);
    return page;
}

// Shows the stored settings. Merchant fields are read only for a kind that is switched on and not
// record-only, and most of the print settings only when receipt printing is on.
void TF_PaySetup::Load()
{
    TIniFile ini = PaySetup();
    for (TKindPage* page : {&Alipay, &WeChat}) {
        const TPayKindTable& table = PayKindTable(page->kind);
        page->on->setChecked(ini.ReadBool("DkPay", table.onKey, false));
        page->recordOnly->setChecked(ini.ReadBool("DkPay", table.recordOnlyKey, false));
        // SaveKind skips the fields under the same condition, so what the file holds for them is
        // not overwritten by the empty boxes left here.
        if (!page->on->isChecked() || page->recordOnly->isChecked()) continue;
        for (std::size_t i = 0; i < table.fields.size(); ++i) {
            const QString stored = ini.ReadString("DkPay", table.fields[i].key);
            // Scrambled values are turned back into plain text for the form; SaveKind applies the
            // reverse to the same entries. Both go by the table's flag, so changing the flag of an
            // entry also changes how an already stored value is read.
            page->fields[i]->setText(table.fields[i].scrambled ? UnscramblePaySetting(stored) : stored);
        }
    }
    // Entry 1 is the goods title in both tables. An empty title gets a default here, also for a
    // kind whose fields were skipped above.
    for (QLineEdit* subject : {Alipay.fields[1], WeChat.fields[1]})
        if (subject->text().isEmpty()) subject->setText(QStringLiteral("澜岳软件消费"));
    CheckBox_xp->setChecked(ini.ReadBool("DkPay", "Xp", false));
    // Read before the early return below, so the spin boxes get 1 copy and 10 blank lines as
    // defaults even with printing off. Values outside the ranges are clamped by the spin box: a
    // stored 12 copies shows as 9.
    SpinEdit_fs->setValue(ini.ReadInteger("DkPay", "fs", 1));
    SpinEdit_kh->setValue(ini.ReadInteger("DkPay", "kh", 10));
    if (!CheckBox_xp->isChecked()) return;
    const QString printer = ini.ReadString("DkPay", "Print_Name");
    // The list text is converted in the same way as when it is saved, since the file holds the
    // converted name. If no printer matches, the box stays empty and the user has to choose one
    // again.
    for (int i = 0; i < ComboBox_print->count(); ++i)
        if (TF_Print_Setup::StoredPrinterName(ComboBox_print->itemText(i)) == printer) ComboBox_print->setCurrentIndex(i);
    CheckBox_qz->setChecked(ini.ReadBool("DkPay", "Qz", false));
    Edit_mdid->setText(ini.ReadString("DkPay", "Mdid"));
    Edit_mdmc->setText(ini.ReadString("DkPay", "Mdmc"));
}

// The page is brought to the front first, because a field on a hidden tab cannot be seen or take
// the focus. The focus is set after the message, so typing can go on in the field at fault.
void TF_PaySetup::Refuse(QWidget* page, QWidget* field, const QString& text)
{
    PageControl1->setCurrentWidget(page);
    InfoBox(text);
    field->setFocus();
}

// Passes a kind that is off or record-only without looking at its fields, since it needs no
// merchant data. Otherwise the first field that is empty or holds only spaces is refused, in table
// order, with its own message.
bool TF_PaySetup::Check(const TKindPage& page)
{
    if (!page.on->isChecked() || page.recordOnly->isChecked()) return true;
    const TPayKindTable& table = PayKindTable(page.kind);
    for (std::size_t i = 0; i < table.fields.size(); ++i) {
        if (!page.fields[i]->text().trimmed().isEmpty()) continue;
        Refuse(page.page, page.fields[i], QString::fromUtf8(table.fields[i].missing));
        return false;
    }
    return true;
}

// Writes one kind into the open ini without saving the file; SaveSettings does that once for all
// pages. The two switches are written in every case, the merchant fields only for a kind that
// takes scanned payments.
void TF_PaySetup::SaveKind(TIniFile& ini, const TKindPage& page)
{
    const TPayKindTable& table = PayKindTable(page.kind);
    ini.WriteBool("DkPay", table.onKey, page.on->isChecked());
    ini.WriteBool("DkPay", table.recordOnlyKey, page.recordOnly->isChecked());
    if (!page.on->isChecked() || page.recordOnly->isChecked()) return;
    for (std::size_t i = 0; i < table.fields.size(); ++i) {
        const TPayField& f = table.fields[i];
        const QString text = page.fields[i]->text().trimmed();
        // The trimmed text is stored, the same form that Check tested, so spaces pasted around an
        // id do not reach the file.
        ini.WriteString("DkPay", f.key, f.scrambled ? ScramblePaySetting(text) : text);
        // The ini keeps the path as it was chosen, while the key itself is copied beside the
        // program.
        if (f.keyFile && !CopyKeyFile(text)) InfoBox(QStringLiteral("私钥文件复制失败：") + text);
    }
}

bool TF_PaySetup::SaveSettings()
{
    // All checks stand before the first write, so a refused save leaves both the ini and the key
    // file as they were. The first failing page ends the checks, so one message appears at a time.
    if (!Check(Alipay) || !Check(WeChat)) return false;
    if (CheckBox_xp->isChecked() && ComboBox_print->currentIndex() < 0) {
        Refuse(PageControl1->widget(2), ComboBox_print, QStringLiteral("请选择打印机！"));
        return false;
    }
    TIniFile ini = PaySetup();
    // Collects the writes in memory until UpdateFile, so the settings reach the file together and
    // one result tells whether that worked.
    ini.setAutoSave(false);
    SaveKind(ini, Alipay);
    SaveKind(ini, WeChat);
    ini.WriteBool("DkPay", "Xp", CheckBox_xp->isChecked());
    // With printing off only the switch is written; the printer, shop, copies and blank lines
    // stored earlier are kept for when it is switched on again.
    if (CheckBox_xp->isChecked()) {
        ini.WriteString("DkPay", "Print_Name", TF_Print_Setup::StoredPrinterName(ComboBox_print->currentText()));
        ini.WriteBool("DkPay", "Qz", CheckBox_qz->isChecked());
        ini.WriteString("DkPay", "Mdid", Edit_mdid->text().trimmed());
        ini.WriteString("DkPay", "Mdmc", Edit_mdmc->text().trimmed());
        ini.WriteInteger("DkPay", "fs", SpinEdit_fs->value());
        ini.WriteInteger("DkPay", "kh", SpinEdit_kh->value());
    }
    if (ini.UpdateFile()) return true;
    InfoBox(QStringLiteral("保存失败！"));
    return false;
}

// Sends a charge for the amount and payment code on the page. It saves first, so a test also needs
// the other pages to pass their checks, and leaving with Esc afterwards does not undo what was
// saved.
void TF_PaySetup::TestCharge(TKindPage& page)
{
    if (!SaveSettings()) return;
    const engine::Money amount = FieldMoney(page.testAmount->text());
    // Zero and negative amounts are refused before anything is sent.
    if (amount <= engine::Money()) {
        InfoBox(QStringLiteral("请输入正确的测试金额！"));
        page.testAmount->setFocus();
        return;
    }
    if (page.testCode->text().trimmed().isEmpty()) {
        InfoBox(QStringLiteral("请输入或扫描支付码！"));
        page.testCode->setFocus();
        return;
    }
    // A test of the merchant settings, made by the owner: it waits for its answer.
    bool paid = false;
    {
        // The inner block ends the guard before the result is shown, so the message does not
        // appear under the waiting cursor.
        TCursorGuard cursor;
        TQrCharge charge{page.kind, page.testCode->text().trimmed(), QrOrderNo(QStringLiteral("FB")), QStringLiteral("admin"), QrAmountFen(amount)};
        TQrAnswer answer = QrPaymentService().Charge(charge);
        // An unknown state does not tell whether the customer was charged, so the order is looked
        // up once under the same number instead of being charged again.
        if (answer.state == TQrState::Unknown) answer = QrPaymentService().Query(page.kind, charge.orderNo);
        // The answer is judged against this order number and amount, not by its state alone.
        paid = PaidAnswerFor(answer, charge.orderNo, amount);
    }
    InfoBox(paid ? QStringLiteral("支付成功！") : QStringLiteral("支付失败！"));
}
