#include "backoffice/sales/f_s_xs.h"

#include "backoffice/core/hint.h"
#include "backoffice/core/rights.h"
#include "backoffice/masterdata/pickers/document_lines.h"
#include "backoffice/masterdata/pickers/f_select_spck.h"
#include "backoffice/sales/f_bdzk.h"
#include "common/core/public_globals.h"
#include "common/core/sql_text.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/set_db_grid.h"
#include "common/lists/combo_fillers.h"
#include "common/net/server_gateway.h"
#include "common/net/server_methods_client.h"
#include "common/print/document_print.h"
#include "common/settings/ini_file.h"
#include "common/settings/program_folder.h"
#include "common/sms/f_send_sms.h"
#include "common/sms/sms_settings.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/dialogs.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"
#include "engine/posting/document_packets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

TF_S_XS* F_S_XS = nullptr;

namespace {

using engine::Money;
constexpr int kSale = 3; // U_Sale in Qx
const QString kSection = QStringLiteral("F_S_XS");

QString SettingsFile() { return ProgramFile(QStringLiteral("SysSetup.ini")); }

QLineEdit* Box(QWidget* parent, const char* name, bool readOnly = false)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(readOnly);
    return box;
}

QString MoneyText(Money m) { return QString::fromStdString(m.toString(2)); }
Money BoxMoney(const QLineEdit* box)
{
    Money m;
    return Money::parse(box->text().trimmed().toStdString(), m) ? m : Money();
}

void SelectText(QComboBox* combo, const QString& text) { combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly)); }

} // namespace

std::function<void(const QString&)>& TF_S_XS::PrintPostedSale()
{
    static std::function<void(const QString&)> print = [](const QString& number) { Print_Xsck_Cx(number, false); };
    return print;
}

TF_S_XS::TF_S_XS() : TTabScreen(F_S_XS, this), lines_(CDS_XS), docKey_(NewDocumentKey())
{
    setObjectName("F_S_XS");
    setWindowTitle(QStringLiteral("商品销售"));
    BuildLayout();
    DeclareKeys();
    SetDBGrid(this);
    CheckBox2->setChecked(TIniFile(SettingsFile()).ReadBool(kSection, QStringLiteral("CheckBox2"), true));
    // Without a connection the sheet opens empty; saving then says so.
    if (Test_Net()) {
        LoadLists();
        SelectKH(QString());
    }
    TIniFile ini(SettingsFile());
    SelectText(AdvComboBox_ck, ini.ReadString(kSection, QStringLiteral("AdvComboBox_ck")));
    SelectText(AdvComboBox_jbr, ini.ReadString(kSection, QStringLiteral("AdvComboBox_jbr")));
    SelectText(AdvComboBox_fkfs, ini.ReadString(kSection, QStringLiteral("AdvComboBox_fkfs")));
    const int method = AdvComboBox_fkfs->currentIndex();
    amounts_.ChoosePaymentMethod(method >= 0 && method < Settlement_qk.size() && Settlement_qk[method]);
    DateTimePicker_djrq->setDate(QDate::currentDate());
    DateTimePicker_hkrq->setDate(QDate::currentDate().addMonths(1));
    DateTimePicker_djrq->setEnabled(HasRight(kSale, 32));
    const bool pricesLocked = !HasRight(kSale, 2);
    DBGridEh1->Columns(DBGridEh1->ColumnOfField("dj")).SetReadOnly(pricesLocked);
    DBGridEh1->Columns(DBGridEh1->ColumnOfField("dzl")).SetReadOnly(pricesLocked);
    connect(&CDS_XS, &TClientDataSet::dataSetChanged, this, &TF_S_XS::LinesChanged);
    connect(&CDS_XS, &TClientDataSet::rowInserted, this, &TF_S_XS::LinesChanged);
    connect(&CDS_XS, &TClientDataSet::rowRemoved, this, &TF_S_XS::LinesChanged);
    connect(&CDS_XS, &TClientDataSet::rowChanged, this, &TF_S_XS::LinesChanged);
    ShowAmounts();
}

TF_S_XS::~TF_S_XS() = default;

void TF_S_XS::BuildLayout()
{
    RzGroupBox1 = new QGroupBox(this);
    RzGroupBox1->setObjectName("RzGroupBox1");
    AdvEdit_khmc = Box(RzGroupBox1, "AdvEdit_khmc", true);
    AdvEdit_lxdh = Box(RzGroupBox1, "AdvEdit_lxdh", true);
    AdvEdit_lxr = Box(RzGroupBox1, "AdvEdit_lxr", true);
    AdvEdit_khqk = Box(RzGroupBox1, "AdvEdit_khqk", true);
    AdvEdit_lxdz = Box(RzGroupBox1, "AdvEdit_lxdz", true);
    Label_khqk = new QLabel(QStringLiteral("客户欠款："), RzGroupBox1);
    auto* customer = new QGridLayout(RzGroupBox1);
    customer->addWidget(new QLabel(QStringLiteral("客户名称：")), 0, 0);
    customer->addWidget(AdvEdit_khmc, 0, 1);
    customer->addWidget(new QLabel(QStringLiteral("联系电话：")), 0, 2);
    customer->addWidget(AdvEdit_lxdh, 0, 3);
    customer->addWidget(new QLabel(QStringLiteral("联系人：")), 0, 4);
    customer->addWidget(AdvEdit_lxr, 0, 5);
    customer->addWidget(Label_khqk, 1, 0);
    customer->addWidget(AdvEdit_khqk, 1, 1);
    customer->addWidget(new QLabel(QStringLiteral("联系地址：")), 1, 2);
    customer->addWidget(AdvEdit_lxdz, 1, 3, 1, 3);

    auto* header = new QGroupBox(this);
    header->setObjectName("RzGroupBox2");
    AdvComboBox_ck = new QComboBox(header);
    AdvComboBox_ck->setObjectName("AdvComboBox_ck");
    AdvComboBox_jbr = new QComboBox(header);
    AdvComboBox_jbr->setObjectName("AdvComboBox_jbr");
    AdvComboBox_fkfs = new QComboBox(header);
    AdvComboBox_fkfs->setObjectName("AdvComboBox_fkfs");
    DateTimePicker_djrq = new QDateEdit(header);
    DateTimePicker_djrq->setObjectName("DateTimePicker_djrq");
    DateTimePicker_djrq->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DateTimePicker_djrq->setCalendarPopup(true);
    CheckBox_hk = new QCheckBox(QStringLiteral("还款日期"), header);
    CheckBox_hk->setObjectName("CheckBox_hk");
    DateTimePicker_hkrq = new QDateEdit(header);
    DateTimePicker_hkrq->setObjectName("DateTimePicker_hkrq");
    DateTimePicker_hkrq->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DateTimePicker_hkrq->setEnabled(false);
    connect(CheckBox_hk, &QCheckBox::toggled, DateTimePicker_hkrq, &QWidget::setEnabled);
    auto* head = new QHBoxLayout(header);
    head->addWidget(new QLabel(QStringLiteral("出货仓库：")));
    head->addWidget(AdvComboBox_ck, 1);
    head->addWidget(new QLabel(QStringLiteral("经办人：")));
    head->addWidget(AdvComboBox_jbr, 1);
    head->addWidget(new QLabel(QStringLiteral("付款方式：")));
    head->addWidget(AdvComboBox_fkfs, 1);
    head->addWidget(new QLabel(QStringLiteral("单据日期：")));
    head->addWidget(DateTimePicker_djrq);
    head->addWidget(CheckBox_hk);
    head->addWidget(DateTimePicker_hkrq);

    auto* linesBox = new QGroupBox(this);
    linesBox->setObjectName("RzGroupBox3");
    SpeedButton2 = NewButton(linesBox, QStringLiteral("添加商品"), "SpeedButton2");
    SpeedButton2->setToolTip(QStringLiteral("快捷键F8"));
    SpeedButton3 = NewButton(linesBox, QStringLiteral("修改商品"), "SpeedButton3");
    SpeedButton3->setToolTip(QStringLiteral("快捷键F9"));
    SpeedButton4 = NewButton(linesBox, QStringLiteral("删除商品"), "SpeedButton4");
    SpeedButton4->setToolTip(QStringLiteral("快捷键F10"));
    SpeedButton5 = NewButton(linesBox, QStringLiteral("打印单据"), "SpeedButton5");
    SpeedButton17 = NewButton(linesBox, QStringLiteral("其它操作"), "SpeedButton17");
    AdvEdit_tm = Box(linesBox, "AdvEdit_tm");
    AdvEdit_tm->setToolTip(QStringLiteral("可以快速输入查询条件"));
    auto* tools = new QHBoxLayout;
    for (QPushButton* b : {SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton5, SpeedButton17}) tools->addWidget(b);
    tools->addWidget(new QLabel(QStringLiteral("编号、名称、条码、简码(F2)：")));
    tools->addWidget(AdvEdit_tm, 1);

    DBGridEh1 = new TDBGridEh(linesBox);
    DBGridEh1->setObjectName("DBGridEh1");
    DBGridEh1->SetTag(2);
    DBGridEh1->SetDataSet(&CDS_XS);
    DBGridEh1->AddColumn("P_ID", QStringLiteral("商品编码"), 90).SetReadOnly().SetFooter(TFooterKind::Text, QStringLiteral("记录数："));
    DBGridEh1->AddColumn("P_Name", QStringLiteral("商品名称"), 150).SetReadOnly().SetFooter(TFooterKind::Count);
    DBGridEh1->AddColumn("T_P_Unit", QStringLiteral("单位"), 50).SetReadOnly();
    DBGridEh1->AddColumn("P_Type", QStringLiteral("规格"), 70).SetReadOnly();
    DBGridEh1->AddColumn("P_Brand", QStringLiteral("型号"), 70).SetReadOnly();
    DBGridEh1->AddColumn("T_P_Tm", QStringLiteral("条码"), 100).SetReadOnly();
    DBGridEh1->AddColumn("Useful_Life", QStringLiteral("有效期"), 80).SetReadOnly().SetVisible(false);
    DBGridEh1->AddColumn("P_Address", QStringLiteral("产地"), 80).SetReadOnly().SetVisible(false);
    DBGridEh1->AddColumn("dj", QStringLiteral("单价"), 70);
    DBGridEh1->AddColumn("dzl", QStringLiteral("折扣率"), 60);
    DBGridEh1->AddColumn("sl", QStringLiteral("数量"), 60).SetFooter(TFooterKind::Sum);
    DBGridEh1->AddColumn("zje", QStringLiteral("总金额"), 80).SetReadOnly().SetDecimals(2).SetFooter(TFooterKind::Sum);
    DBGridEh1->AddColumn("bz", QStringLiteral("备注"), 120);

    Panel4 = new QWidget(linesBox);
    Panel4->setObjectName("Panel4");
    DBGridEh2 = new TDBGridEh(Panel4);
    DBGridEh2->setObjectName("DBGridEh2");
    DBGridEh2->SetDataSet(&CDS_Sp);
    DBGridEh2->AddColumn("P_ID", QStringLiteral("商品编码"), 90).SetFooter(TFooterKind::Text, QStringLiteral("记录数："));
    DBGridEh2->AddColumn("P_Name", QStringLiteral("商品名称"), 150).SetFooter(TFooterKind::Count);
    DBGridEh2->AddColumn("P_Unit", QStringLiteral("单位"), 50);
    DBGridEh2->AddColumn("P_Type", QStringLiteral("规格"), 70);
    DBGridEh2->AddColumn("P_Brand", QStringLiteral("型号"), 70);
    DBGridEh2->AddColumn("cx", QStringLiteral("商品类型"), 80);
    DBGridEh2->AddColumn("P_tm", QStringLiteral("条码"), 100);
    DBGridEh2->AddColumn("P_RetailPrice", QStringLiteral("零售价"), 70);
    DBGridEh2->AddColumn("Part_SL", QStringLiteral("库存数量"), 70);
    DBGridEh2->AddColumn("hjwz", QStringLiteral("货架位置"), 70);
    Button3 = NewButton(Panel4, QStringLiteral("选中"), "Button3");
    Button5 = NewButton(Panel4, QStringLiteral("取消"), "Button5");
    auto* panel = new QVBoxLayout(Panel4);
    panel->addWidget(DBGridEh2);
    panel->addLayout(ButtonRow({Button3, Button5}));
    Panel4->hide();
    connect(Button3, &QPushButton::clicked, this, &TF_S_XS::TakeQuickEntryRow);
    connect(Button5, &QPushButton::clicked, Panel4, &QWidget::hide);
    connect(DBGridEh2, &QAbstractItemView::doubleClicked, this, &TF_S_XS::TakeQuickEntryRow);

    auto* linesLayout = new QVBoxLayout(linesBox);
    linesLayout->addLayout(tools);
    linesLayout->addWidget(Panel4);
    linesLayout->addWidget(DBGridEh1, 1);

    auto* amountsBox = new QGroupBox(this);
    amountsBox->setObjectName("RzGroupBox4");
    AdvEdit_ysje = Box(amountsBox, "AdvEdit_ysje", true);
    AdvEdit_ssje = Box(amountsBox, "AdvEdit_ssje");
    AdvEdit_yhje = Box(amountsBox, "AdvEdit_yhje");
    AdvEdit_qkje = Box(amountsBox, "AdvEdit_qkje", true);
    CheckBox_yfk = new QCheckBox(QStringLiteral("扣除预付款："), amountsBox);
    CheckBox_yfk->setObjectName("CheckBox_yfk");
    AdvEdit_yfk = Box(amountsBox, "AdvEdit_yfk", true);
    AdvEdit_fp = Box(amountsBox, "AdvEdit_fp");
    auto* amounts = new QHBoxLayout(amountsBox);
    const std::pair<const char*, QWidget*> boxes[] = {{"应收金额：", AdvEdit_ysje}, {"实收金额：", AdvEdit_ssje},
                                                      {"优惠金额：", AdvEdit_yhje}, {"欠款金额：", AdvEdit_qkje}};
    for (const auto& [label, box] : boxes) {
        amounts->addWidget(new QLabel(QString::fromUtf8(label)));
        amounts->addWidget(box);
    }
    amounts->addWidget(CheckBox_yfk);
    amounts->addWidget(AdvEdit_yfk);
    amounts->addWidget(new QLabel(QStringLiteral("发票号：")));
    amounts->addWidget(AdvEdit_fp);
    connect(AdvEdit_ssje, &QLineEdit::textEdited, this, [this] {
        amounts_.SetPaid(BoxMoney(AdvEdit_ssje));
        ShowAmounts();
    });
    connect(AdvEdit_yhje, &QLineEdit::textEdited, this, [this] {
        amounts_.SetDiscount(BoxMoney(AdvEdit_yhje));
        ShowAmounts();
    });
    connect(CheckBox_yfk, &QCheckBox::clicked, this, [this](bool on) {
        amounts_.SetTicked(on);
        ShowAmounts();
        AdvEdit_ssje->setFocus();
    });
    connect(AdvComboBox_fkfs, &QComboBox::activated, this, [this](int index) {
        Remember("AdvComboBox_fkfs", AdvComboBox_fkfs->currentText());
        amounts_.ChoosePaymentMethod(index >= 0 && index < Settlement_qk.size() && Settlement_qk[index]);
        ShowAmounts();
    });
    connect(AdvComboBox_ck, &QComboBox::activated, this, [this] { Remember("AdvComboBox_ck", AdvComboBox_ck->currentText()); });
    connect(AdvComboBox_jbr, &QComboBox::activated, this, [this] { Remember("AdvComboBox_jbr", AdvComboBox_jbr->currentText()); });

    auto* bottom = new QGroupBox(this);
    bottom->setObjectName("RzGroupBox5");
    AdvEdit_bz = Box(bottom, "AdvEdit_bz");
    CheckBox2 = new QCheckBox(QStringLiteral("保存后打印单据"), bottom);
    CheckBox2->setObjectName("CheckBox2");
    connect(CheckBox2, &QCheckBox::clicked, this, [](bool on) { TIniFile(SettingsFile()).WriteBool(kSection, QStringLiteral("CheckBox2"), on); });
    Button1 = NewButton(bottom, QStringLiteral("保存(F5)"), "Button1");
    Button2 = NewButton(bottom, QStringLiteral("退出(Esc)"), "Button2");
    auto* bottomRow = new QHBoxLayout(bottom);
    bottomRow->addWidget(new QLabel(QStringLiteral("备注：")));
    bottomRow->addWidget(AdvEdit_bz, 1);
    bottomRow->addWidget(CheckBox2);
    bottomRow->addWidget(Button1);
    bottomRow->addWidget(Button2);
    connect(Button1, &QPushButton::clicked, this, &TF_S_XS::Save);
    connect(Button2, &QPushButton::clicked, this, &QWidget::close);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName("PopupMenu2");
    PopupMenu2->addAction(QStringLiteral("添加商品"), this, &TF_S_XS::AddGoods);
    PopupMenu2->addAction(QStringLiteral("删除商品"), this, &TF_S_XS::DeleteLine);
    QAction* discount = PopupMenu2->addAction(QStringLiteral("本单折扣"), this, &TF_S_XS::WholeDocumentDiscount);
    discount->setObjectName("N_bdzk");
    PopupMenu2->addAction(QStringLiteral("保    存"), this, &TF_S_XS::Save);
    connect(PopupMenu2, &QMenu::aboutToShow, this, [discount] { discount->setEnabled(HasRight(kSale, 2)); });
    connect(SpeedButton17, &QPushButton::clicked, this, [this] { PopupMenu2->popup(SpeedButton17->mapToGlobal(QPoint(0, SpeedButton17->height()))); });
    connect(SpeedButton2, &QPushButton::clicked, this, &TF_S_XS::AddGoods);
    connect(SpeedButton4, &QPushButton::clicked, this, &TF_S_XS::DeleteLine);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RzGroupBox1);
    layout->addWidget(header);
    layout->addWidget(linesBox, 1);
    layout->addWidget(amountsBox);
    layout->addWidget(bottom);
}

void TF_S_XS::DeclareKeys()
{
    Keys().on(Qt::Key_F5, Button1)
        .on(Qt::Key_F8, [this] { AddGoods(); })
        .on(Qt::Key_F10, [this] { DeleteLine(); })
        .on(Qt::Key_F2, [this] { AdvEdit_tm->setFocus(); })
        .onEnter(AdvEdit_tm, [this] { QuickEntry(); })
        .onEnter(DBGridEh2, [this] { TakeQuickEntryRow(); })
        .onEnter(AdvEdit_bz, Button1);
}

void TF_S_XS::LoadLists()
{
    AdvComboBox_ck->addItems(Ware_Name);
    AdvComboBox_ck->setCurrentIndex(-1);
    Load_Ygxx(AdvComboBox_jbr, 0);
    AdvComboBox_jbr->setCurrentIndex(-1);
    Load_Settlement(AdvComboBox_fkfs, Settlement_qk, 1);
    AdvComboBox_fkfs->setCurrentIndex(-1);
}

void TF_S_XS::Remember(const char* key, const QString& value)
{
    TIniFile(SettingsFile()).WriteString(kSection, QString::fromLatin1(key), value);
}

void TF_S_XS::SelectKH(const QString& id)
{
    TCursorGuard hourglass;
    TClientDataSet customer;
    const QString where = id.isEmpty() ? QStringLiteral("mr <> 0") : QStringLiteral("C_ID = ") + QuotedStr(id);
    Select_SQL(QStringLiteral("select C_ID, C_Name, C_Linkman, C_Tel, C_Address, C_Money, mrsj, xszk, C_Personnel_Name "
                              "from CustomerBasic left join Customer_Type on C_Type = Child_Num where C_ID <> '' and ") +
                   where,
               customer);
    const bool found = customer.Active() && !customer.IsEmpty();
    auto text = [&](const char* field) { return found ? customer.FieldByName(QString::fromLatin1(field)).AsString() : QString(); };
    KhID = text("C_ID");
    AdvEdit_khmc->setText(text("C_Name"));
    AdvEdit_lxr->setText(text("C_Linkman"));
    AdvEdit_lxdh->setText(text("C_Tel"));
    lxdz = text("C_Address");
    AdvEdit_lxdz->setText(lxdz);
    khmrsj = found ? customer.FieldByName(QStringLiteral("mrsj")).AsInteger() : 0;
    xszk = found ? Money::fromDouble(customer.FieldByName(QStringLiteral("xszk")).AsFloat()) : Money::fromUnits(1);
    if (found && !text("C_Personnel_Name").isEmpty()) SelectText(AdvComboBox_jbr, text("C_Personnel_Name"));
    const Money balance = found ? customer.FieldByName(QStringLiteral("C_Money")).AsMoney() : Money();
    Label_khqk->setText(balance < Money() ? QStringLiteral("客户预付：") : QStringLiteral("客户欠款："));
    AdvEdit_khqk->setText(MoneyText(balance < Money() ? -balance : balance));
    amounts_.SetPartnerBalance(balance);
    ShowAmounts();
}

void TF_S_XS::LinesChanged()
{
    if (showing_) return;
    amounts_.SetDue(lines_.Due());
    AdvComboBox_ck->setEnabled(CDS_XS.IsEmpty());
    if (CDS_XS.IsEmpty()) {
        XSDD_ID.clear();
        Temp_id.clear();
    }
    ShowAmounts();
}

void TF_S_XS::ShowAmounts()
{
    showing_ = true;
    AdvEdit_ysje->setText(MoneyText(amounts_.D));
    // A box the clerk is typing in keeps its text while it holds the value the rules hold.
    if (BoxMoney(AdvEdit_ssje) != amounts_.P) AdvEdit_ssje->setText(MoneyText(amounts_.P));
    if (BoxMoney(AdvEdit_yhje) != amounts_.R) AdvEdit_yhje->setText(MoneyText(amounts_.R));
    AdvEdit_qkje->setText(MoneyText(amounts_.O));
    AdvEdit_yfk->setText(MoneyText(amounts_.Y));
    CheckBox_yfk->setEnabled(amounts_.prepaymentEnabled);
    CheckBox_yfk->setChecked(amounts_.ticked);
    AdvEdit_yfk->setEnabled(amounts_.prepaymentEnabled);
    showing_ = false;
}

void TF_S_XS::Update_CDS(TClientDataSet& source)
{
    lines_.Programmatic([&] { ::Update_CDS(source, CDS_XS); });
}

void TF_S_XS::Update_Bdzk(double rate)
{
    TCursorGuard hourglass;
    lines_.SetRateOfEveryLine(rate);
}

void TF_S_XS::QuickEntry()
{
    const QString text = AdvEdit_tm->text().trimmed();
    if (text.isEmpty()) return;
    if (AdvComboBox_ck->currentIndex() < 0) {
        InfoBox(QStringLiteral("请先选择仓库！"));
        AdvEdit_tm->clear();
        AdvComboBox_ck->setFocus();
        return;
    }
    const QString like = QuotedStr(QStringLiteral("%") + text + QStringLiteral("%"));
    QString sql = QStringLiteral(
        "select p.P_ID, P_Name, P_Unit, P_Type, P_Specifications, Part_SL, Part_CB, NoteName as cx, P_Brand, P_Address, "
        "P_RetailPrice, Kc_SP, P_tm, P_A_Unit, Unit_Connec, P_tm1, P_TradePrice1, P_TradePrice2, P_TradePrice3, "
        "Unit_Connec_BZ, hjwz, P_Useful_Life, p_bz from PartBasic p join Part_Class on Child_Num = P_Specifications "
        "join Stock s on s.P_ID = p.P_ID and s.W_Name = %1 where P_StopUse = 0 and Kc_SP = 0 and (p.P_ID like %2 or "
        "P_Name like %2 or P_NameShort like %2 or P_Type like %2 or P_tm like %2 or P_Brand like %2 or P_tm1 like %2)");
    sql = sql.arg(QuotedStr(AdvComboBox_ck->currentText()), like);
    if (!Select_SQL(sql, CDS_Sp)) return;
    if (CDS_Sp.IsEmpty()) {
        InfoBox(QStringLiteral("商品不存在，请重新输入！"));
        AdvEdit_tm->clear();
        AdvEdit_tm->setFocus();
    } else if (CDS_Sp.RecordCount() == 1) {
        TakeQuickEntryRow();
    } else {
        Panel4->show();
        DBGridEh2->setFocus();
    }
}

void TF_S_XS::TakeQuickEntryRow()
{
    if (CDS_Sp.IsEmpty()) return;
    const auto field = [&](const char* name) { return CDS_Sp.FieldByName(QString::fromLatin1(name)); };
    double price = 0;
    switch (khmrsj) {
    case 0: price = field("P_RetailPrice").AsFloat(); break;
    case 1: price = field("P_TradePrice1").AsFloat(); break;
    case 2: price = field("P_TradePrice2").AsFloat(); break;
    case 3: price = field("P_TradePrice3").AsFloat(); break;
    default: break;
    }
    price = TDocumentLines::Round4(price);
    lines_.Programmatic([&] {
        CDS_XS.Append();
        CDS_XS.FieldByName("P_ID").SetAsString(field("P_ID").AsString());
        CDS_XS.FieldByName("P_Name").SetAsString(field("P_Name").AsString());
        CDS_XS.FieldByName("T_P_Unit").SetAsString(field("P_Unit").AsString());
        CDS_XS.FieldByName("T_P_Tm").SetAsString(field("P_tm").AsString());
        CDS_XS.FieldByName("P_Type").SetAsString(field("P_Type").AsString());
        CDS_XS.FieldByName("P_Brand").SetAsString(field("P_Brand").AsString());
        CDS_XS.FieldByName("P_Address").SetAsString(field("P_Address").AsString());
        CDS_XS.FieldByName("bz").SetAsString(field("p_bz").AsString());
        CDS_XS.FieldByName("Kc_SP").SetAsInteger(field("Kc_SP").AsInteger());
        CDS_XS.FieldByName("dj").SetAsFloat(price);
        CDS_XS.FieldByName("sl").SetAsFloat(1);
        CDS_XS.FieldByName("dzl").SetAsFloat(1);
        CDS_XS.FieldByName("zje").SetAsFloat(price);
        CDS_XS.Post();
    });
    AdvEdit_tm->clear();
    AdvEdit_tm->setFocus();
    Panel4->hide();
}

void TF_S_XS::AddGoods()
{
    if (AdvComboBox_ck->currentIndex() < 0) {
        InfoBox(QStringLiteral("请先选择仓库！"));
        AdvComboBox_ck->setFocus();
        return;
    }
    TF_SelectSPck picker(this);
    QString caption = QStringLiteral("选择商品 当前仓库(") + AdvComboBox_ck->currentText() + QStringLiteral(")");
    if (!AdvEdit_khmc->text().isEmpty()) caption += QStringLiteral(" 客户：") + AdvEdit_khmc->text();
    picker.setWindowTitle(caption);
    picker.kcmc = AdvComboBox_ck->currentText();
    picker.dw_id = KhID;
    picker.khmrsj = khmrsj;
    picker.xszk = xszk;
    if (ShowModal(picker) != QDialog::Accepted) return;
    CDS_XS.DisableControls();
    lines_.Programmatic([&] { Update_CDS_All(picker.CDS_Select, CDS_XS); });
    CDS_XS.EnableControls();
}

void TF_S_XS::DeleteLine()
{
    if (CDS_XS.IsEmpty()) return;
    if (AskYesNo(QStringLiteral("是否要删除该商品信息?"))) CDS_XS.Delete();
}

void TF_S_XS::WholeDocumentDiscount()
{
    if (CDS_XS.IsEmpty() || !HasRight(kSale, 2)) return;
    TF_bdzk dialog(this);
    if (ShowModal(dialog) == QDialog::Accepted) Update_Bdzk(dialog.Rate());
}

bool TF_S_XS::Checks()
{
    struct Check {
        bool failed;
        const char* message;
        QWidget* focus;
    };
    const Check checks[] = {
        {CDS_XS.IsEmpty(), "请选择商品信息！", DBGridEh1},
        {KhID.isEmpty(), "请选择客户！", AdvEdit_khmc},
        {AdvComboBox_ck->currentIndex() < 0, "请选择出货仓库！", AdvComboBox_ck},
        {AdvComboBox_jbr->currentIndex() < 0, "请选择经办人！", AdvComboBox_jbr},
        {AdvComboBox_fkfs->currentIndex() < 0, "请选择付款方式！", AdvComboBox_fkfs},
        // A discount above what is due would stay with the customer as credit.
        {amounts_.R > amounts_.D, "优惠金额不能大于应收金额！", AdvEdit_yhje},
    };
    for (const Check& c : checks) {
        if (!c.failed) continue;
        InfoBox(QString::fromUtf8(c.message));
        c.focus->setFocus();
        return false;
    }
    return amounts_.O >= Money() || AskYesNo(QStringLiteral("欠款金额为负数，系统将自动保存成预付款，是否确定继续?"));
}

void TF_S_XS::Save()
{
    if (!Checks()) return;
    TF_Hint hint(this);
    hint.SetAmounts(amounts_.D, amounts_.P, amounts_.R, amounts_.O, amounts_.Y);
    if (!HasRight(kSale, 9)) hint.ForbidFinalSave();
    if (ShowModal(hint) != QDialog::Accepted) return;
    const bool saved = hint.Choice() == TF_Hint::TemporarySave ? TemporarySave() : FinalSave();
    if (saved) NextSheet();
}

QString TF_S_XS::DocumentTime() const
{
    return DateTimePicker_djrq->date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" ") +
           QTime::currentTime().toString(QStringLiteral("HH:mm"));
}

bool TF_S_XS::FinalSave()
{
    engine::Packet header;
    header.fields = engine::posting::saleHeaderFields();
    auto s = [](const QString& text) { return engine::Value(text.toStdString()); };
    const QString oldId = !Temp_id.isEmpty() ? Temp_id : XSDD_ID;
    const QString repayment =
        CheckBox_hk->isChecked() && amounts_.O != Money() ? DateTimePicker_hkrq->date().toString(QStringLiteral("yyyy-MM-dd")) : QString();
    header.rows.push_back({s(KhID), s(AdvEdit_khmc->text()), s(DocumentTime()), s(AdvComboBox_ck->currentText()),
                           s(AdvComboBox_jbr->currentText()), s(AdvComboBox_fkfs->currentText()), s(AdvEdit_bz->text()),
                           s(U_Name), s(Chain_ID), s(Uses_ID), s(oldId), amounts_.D.toDouble(), amounts_.P.toDouble(),
                           amounts_.R.toDouble(), amounts_.ticked ? amounts_.Y.toDouble() : 0.0, false, engine::Value{},
                           engine::Value{}, s(AdvEdit_fp->text()), s(repayment), s(docKey_)});
    QString number;
    const OleVariant lines = OleVariant::ofPacket(CDS_XS.data());
    const OleVariant head = OleVariant::ofPacket(std::move(header));
    if (!CallServer([&](TServerMethods1Client& server, QString& message) {
            return server.Save_PfXs(Client_Database, message, number, lines, head);
        }, TServerErrorText::Colon))
        return false;
    if (CheckBox2->isChecked()) PrintPostedSale()(number);
    SendCustomerMessage();
    return true;
}

bool TF_S_XS::TemporarySave()
{
    engine::Packet header;
    header.fields = engine::posting::tempHeaderFields();
    auto s = [](const QString& text) { return engine::Value(text.toStdString()); };
    header.rows.push_back({s(KhID), s(AdvEdit_khmc->text()), s(DocumentTime()), s(AdvComboBox_ck->currentText()),
                           s(AdvComboBox_jbr->currentText()), s(AdvComboBox_fkfs->currentText()), s(AdvEdit_bz->text()),
                           s(U_Name), s(Chain_ID), s(Uses_ID), false, s(XSDD_ID), std::int64_t{4}, s(Temp_id), s(docKey_)});
    const OleVariant lines = OleVariant::ofPacket(CDS_XS.data());
    const OleVariant head = OleVariant::ofPacket(std::move(header));
    return CallServer([&](TServerMethods1Client& server, QString& message) {
        return server.Save_Temp_Dj(Client_Database, message, lines, head);
    });
}

void TF_S_XS::SendCustomerMessage()
{
    if (!khxf_sms) return;
    Thyxx_SMS sms;
    sms.hymc = AdvEdit_khmc->text();
    sms.lxdh = AdvEdit_lxdh->text();
    sms.khmc = AdvEdit_khmc->text();
    sms.ysje = amounts_.D;
    sms.ssje = amounts_.P;
    sms.yhje = amounts_.R;
    sms.qkje = amounts_.O;
    sms.SMS_nr = khxf_nr;
    sms.Sms_lx = QStringLiteral("客户消费");
    sms.Send_zt = true;
    SMS_Send_ts(sms);
}

void TF_S_XS::NextSheet()
{
    lines_.Programmatic([&] { CDS_XS.EmptyDataSet(); });
    DateTimePicker_djrq->setDate(QDate::currentDate());
    DateTimePicker_hkrq->setDate(QDate::currentDate().addMonths(1));
    CheckBox_hk->setChecked(false);
    AdvEdit_fp->clear();
    AdvEdit_bz->clear();
    XSDD_ID.clear();
    Temp_id.clear();
    amounts_.SetDiscount(Money());
    docKey_ = NewDocumentKey();
    SelectKH(QString());
    LinesChanged();
}

bool TF_S_XS::CloseQuery()
{
    return CDS_XS.IsEmpty() || AskYesNo(QStringLiteral("有商品正在销售是否确认要退出?"));
}

void TF_S_XS::SaveGridLayouts()
{
    TIniFile grid(ProgramFile(QStringLiteral("Grid.ini")));
    DBGridEh1->SaveGridLayoutIni(grid, kSection);
    DBGridEh2->SaveGridLayoutIni(grid, kSection);
}
