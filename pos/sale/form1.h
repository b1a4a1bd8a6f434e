#pragma once
// TForm1: the till's sales screen, full screen and keyboard driven. The cashier scans or types a product
// code into the product box (which keeps the focus); the product becomes a line of the sale in CDS_Ls.
// Creation (FormCreate) first runs the start-up wizard.
#include "common/data/client_data_set.h"
#include "engine/pricing/line_price.h"
#include "pos/checkout/qr_call.h"
#include "pos/sale/big_line_label.h"

#include <QWidget>

#include <functional>
#include <vector>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTimer;
class TDBGridEh;
class TMemberBox;
class TSwipeGuard;
struct TGiftScheme;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The creation handler: the start-up wizard, then the appearance, the caption, DLsj and the width rule.
    void FormCreate();

    // --- the sale -----------------------------------------------------------------------------------
    TClientDataSet CDS_Ls;   // the sale's lines (the layout checkout, holding and posting read)
    TClientDataSet CDS_Temp; // the lookup's rows
    TClientDataSet CDS_Pick; // the pick list's rows: a copy of the lookup's when it found several
    QString Temp_id;         // the held sale taken back, empty otherwise
    QString SaleKey;         // the till's own key of this sale, given at its first posting (till_sale_save.h)
    // The QR-code order of this sale, paid or of unknown result, until the sale is posted (qr_orders.h).
    TQrOrder QrOrder;

    // Member state (the member routines fill it; empty: no member on the sale).
    QString hyid; // the member number shown (M_ID)
    QString lxdh, hylx, Hyxx_SQL, hymc;
    double hyzk = 1;
    engine::Money knje, jfje;
    int hyjf = 0;
    bool zdsj = false;
    engine::Money ljxf; // the member's spending so far (M_Consume), shown in the member box
    void ResetMember();
    // Re-prices the lines for the member now on the sale: gift lines keep their 0, counted-service lines
    // their free use while a member is set; the unit price of an auxiliary-unit line is its auxiliary
    // price. All lines or none: when one price cannot be had, its message is shown and false returned.
    bool RepriceLines();
    // The member clear (F9): the member state reset, the previous member's counted-service uses taken
    // off the sale, the lines re-priced without a member, the focus to the product box.
    void ClearMember();
    // The one-row price request for a product of the sale's member (no member: no number, rate 1, no type).
    engine::pricing::LinePriceRequest PriceRequest(const QString& productId, engine::Money retail, engine::Money member) const;

    // --- the member of the sale (form1_member.cpp) -------------------------------------------------------
    // Looks the member typed into `field` up and makes it the sale's member: exact, by telephone or
    // number and silent when none is found; otherwise by part of telephone, number, name or initials,
    // with a choice among several. A member with a password must give it. A new member takes the
    // previous member's counted-service uses off the sale and re-prices the lines; a failed look-up, a
    // cancelled choice or password, or lines that cannot be re-priced leave the previous member.
    void SelectMember(QLineEdit* field, bool exact);
    // Home: focus and empty the member field (the bar's on a screen 800 pixels wide).
    void MemberEntry();
    // "查": the member search dialog; the chosen member is looked up.
    void SearchMember(QLineEdit* field);
    // F12 while card reading is on: the card's number into the member box's field, then the look-up.
    void ReadMemberCard();
    // The member's counted-service items with uses left on this sale, offered for ticking (online only:
    // a use sold offline could not be recorded against the card).
    void SelectMember_Hyjc(const QString& memberId);
    // A free counted-service line for the current item of the chooser's rows.
    void Insert_Hyjc(const TClientDataSet& item);
    // Ctrl+Home: the member top-up, online only and with right 10; on OK the member shown in it is looked
    // up exactly, so that the sale's member and balance are current.
    void MemberTopUp();
    // The top-up dialog "会员交费": true on OK with the member's number; empty until the dialog exists.
    std::function<bool(QString& memberId)> TopUpDialog;
    // The parameter hysk: members only by swiping a card; hides the "查" buttons.
    void SetSwipeOnly(bool on);
    TSwipeGuard* SwipeGuard;
    TMemberBox* MemberBox; // beside the lines
    TMemberBox* MemberBar; // above the totals, shown with a member

    // --- lines and their gifts (form1_gifts.cpp) ---------------------------------------------------------
    // The product's buy-and-get scheme applied to the sale (after a line was added, changed or deleted).
    void ApplyGifts(const QString& productId);
    void ApplyGifts(const TGiftScheme& scheme); // the scheme read before the line was added
    // Delete: the current line goes without a question; its product's gifts follow its sets.
    void DeleteLine();
    // Insert: every line goes.
    void DeleteAllLines();

    // --- the key table and the line commands (form1_lines.cpp) -----------------------------------------
    // One key of the sales screen: the key, which modifiers it takes, the till right its command checks
    // (0: none) and the command.
    enum class TKeyModifiers { None, Ctrl, Any, AnyButCtrl };
    struct TSaleKey {
        int key;
        TKeyModifiers modifiers;
        int right;
        const char* command; // a name for the tests and the reader
        void (*action)(TForm1& form);
    };
    static const std::vector<TSaleKey>& KeyTable();
    // The line commands; each requires a current line, checks its right and gives the focus back to
    // the product box.
    void SaleMode();       // PageUp
    void PriceChange();    // numpad * or "["
    void QuantityChange(); // numpad - or "]"
    void DiscountChange(); // numpad + or "\"
    void LockScreen();     // F7
    void ShowPicture();    // Ctrl+F3
    void PreviousLine();   // Up in the product box
    void NextLine();       // Down in the product box
    // A checkout whose answer was lost: the lines stay as they were posted until a retry answered.
    bool AnswerPending = false;
    // True (with the message) while the lines may not change.
    bool LinesLocked();
    // The commands specified with their own screens.
    void Gd_Qd(); // End: hold the sale, or take a held sale back when the sale is empty
    // The held-sales dialog, made on the first call and reset on each later one: a cashier takes
    // sales back all day, and building its lists and pickers each time was most of the wait.
    class TF_qd& HeldSalesDialog();
    void spth();  // Ctrl+F2: returns
    void Dbxs();  // F5: the shift's sales
    void Czyjb(); // F8: the shift handover

    // Adds the current row of CDS_Temp as a line; false when nothing was added.
    bool SelectSP();
    // Enter or a double click in the pick list: the product of its current row as a line.
    bool SelectPicked();
    // Empties the line table, forgets the held sale and the member.
    void NextSheet();
    // The stock of a product in a warehouse, through the dual-mode gateway.
    double Get_Kcsl(const QString& productId, const QString& warehouse);
    // The product lookup of the text in the product box (Enter there).
    void LookUpProduct();
    void ScanLater(const QStringList& codes, bool lastComplete);
    // "本单总数" and "本单总额" from the lines.
    void RefreshTotals();
    // After every change of the lines: totals, the warehouse choice (only while the sale is empty), the
    // big-text panel.
    void LinesChanged();
    // A scan changes only the lines and the sale's state at once; the totals and the big-text panel
    // follow at the next turn of the event loop, before the screen is painted, once for all the scans of
    // that turn. This brings them up to date now: whatever reads them off the screen calls it first.
    void ShowSaleNow();
    // Lines at a special price and gift lines are drawn in red (row of the line grid, from 0).
    bool LineDrawnInRed(int row) const;
    // The question and checks of closing the till; true when it may close.
    bool CanClose();
    // What the exit question's "Yes" runs to upload the local sales; empty until the upload exists.
    std::function<void()> UploadLocalSales;

    // --- controls -------------------------------------------------------------------------------------
    QLabel* Label_Title;       // the borderless screen's title
    QLineEdit* AdvEdit1;       // 商品编号或条码：
    QLabel* Label_Hint;        // 切换网络状态：Ctrl+1 ...
    TDBGridEh* DBGridEh1;      // the lines
    TDBGridEh* DBGridEh2;      // the pick list of a lookup with several products
    QLineEdit* Edit_Zje;       // 本单总额
    QLineEdit* Edit_Zsl;       // 本单总数
    QComboBox* AdvComboBox_ck; // 销售仓库：
    QComboBox* AdvComboBox_yg; // 经办人：
    QLabel* Label_Czy;         // 操作员：
    QLabel* Label_Net;         // 联网状态：
    QLabel* Label_Chain;       // 分店名称：
    QLabel* Label_Clock;
    QLabel* Label_Status;      // text-message gateway and key hints
    QLabel* Label_IC;          // 读会员卡：F12
    QLabel* Label_SMS;         // the text-message gateway's log-in status
    QGroupBox* GroupBox_Last;  // 上一单
    QLabel* Label_LastId, *Label_LastZje, *Label_LastSl, *Label_LastSs, *Label_LastZl;
    QGroupBox* GroupBox_Member;// the member box
    QWidget* Panel_Side;       // the member box over the key list, on the right
    QFrame* Panel_Keys;        // the key list on the right
    QFrame* Panel_Big;         // the big-text line panel
    TBigLineLabel* Label_Big;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class TF_qd* heldSales_ = nullptr; // a child of the form
    void BuildControls();
    void BuildLineTable();
    QWidget* BuildTopBar();
    QWidget* BuildSideBar();
    void BuildKeys();
    void BuildMemberKeys(class TKeyMap& keys);
    void ShowMember();
    bool eventFilterMember(QObject* watched, QEvent* event);
    bool eventFilterLines(QObject* watched, QEvent* event);
    void RouteCommandKeys();
    bool RuledRateOfCurrentLine(double& rate);
    void RunKey(void (*action)(TForm1& form));
    void ShowPickList(bool show);
    void WarehouseEntered();
    void WarehouseChanged(int index);
    void PlaceBigPanel();
    void ShowCurrentLine();
    void SetBigPanelText(int room);
    int BigPanelRoom() const;
    bool RefreshSaleState();
    void ApplyWidth();
    void FitSideBar();
    void FitLineColumns();
    bool StockAllows(double quantity);
    void AppendLine(const QString& unit, const QString& barcode, engine::Money price, double rate, bool specialPrice,
                    const QString& batch);
    void TickClock();

    void ShowSaleLater();
    void EmptyProductBoxLater();
    void EmptyProductBoxNow();

    QTimer* Timer_Clock;
    QList<int> declaredWidths_;
    int bigPanelHeight_ = 0;   // the big-text panel's height, measured at its first line
    int scanning_ = 0;         // a scan is entering its line and gifts
    bool totalsDue_ = false;   // the totals are to follow the lines at the next turn of the event loop
    bool panelDue_ = false;    // the big-text panel is to be placed (and, after a scan, filled) then
    bool saleViewQueued_ = false;
    QString scannedCode_;      // the product box's text as the last scan left it, until the box is emptied
};

extern TForm1* Form1;
