// The key table of the sales screen, the routing of command keys from the other controls back to the
// product box, and the line commands of the screen itself.
#include "pos/sale/form1.h"

#include "common/grid/db_grid_eh.h"
#include "common/grid/open_image.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/dialogs.h"
#include "common/ui/messages.h"
#include "pos/checkout/f_jz.h"
#include "pos/lines/line_commands.h"
#include "pos/lines/line_dialogs.h"
#include "pos/local/f_data_update.h"
#include "pos/local/f_update_server.h"
#include "pos/member/member_box.h"
#include "pos/print/sale_receipt.h"
#include "pos/reprint/f_bdxp.h"
#include "pos/sale/appearance.h"
#include "pos/sale/till_price.h"
#include "pos/settings/f_xp.h"
#include "pos/start/f_net_zt.h"
#include "pos/till_globals.h"
#include "common/settings/ini_file.h"
#include "common/settings/program_folder.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

using TMods = TForm1::TKeyModifiers;

// Keys that other controls hand back to the product box, to be handled there.
bool IsRoutedCommandKey(int key)
{
    // True makes eventFilterLines leave the key alone, so it goes on to its command instead of
    // being taken for typing that just moves the focus.
    switch (key) {
    case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_End: case Qt::Key_Home: case Qt::Key_Insert:
    case Qt::Key_Delete: case Qt::Key_Asterisk: case Qt::Key_Plus: case Qt::Key_Minus: case Qt::Key_Slash:
    case Qt::Key_Equal: case Qt::Key_BracketLeft: case Qt::Key_Backslash: case Qt::Key_BracketRight:
        return true;
    default:
        // Qt numbers F1 to F12 in one unbroken run, so a range test covers them.
        return key >= Qt::Key_F1 && key <= Qt::Key_F12;
    }
}

// Left to the control, so the arrows still move in a grid and change a choice.
bool IsArrowKey(int key) { return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right; }

// Keys that keep their meaning wherever they are pressed.
bool IsFormKey(int key)
{
    // Shift, Ctrl, Alt and Meta arrive as key presses of their own before the key they modify; if
    // they were not listed, the Ctrl of Ctrl+F2 in a grid would already move the focus.
    return key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab ||
           key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta;
}

} // namespace

// Built at the first call and kept for the run, so the reference stays valid. The third value of
// the price, discount and sale mode rows is 1, 2 and 3, the same number their methods pass to
// CheckPosRight; change both together. Rows may share a key when their modifiers differ, such as
// F2 for reprint and Ctrl+F2 for returns.
const std::vector<TForm1::TSaleKey>& TForm1::KeyTable()
{
    static const std::vector<TSaleKey> table = {
        {Qt::Key_F1, TMods::None, 0, "side panel", [](TForm1& f) {
             f.Panel_Keys->setVisible(!f.Panel_Keys->isVisible());
             // Kept under the key the sales screen restores the key list from.
             SysSetupIni().WriteBool("POS", "Panel2", f.Panel_Keys->isVisible());
             f.FitSideBar();
         }},
        {Qt::Key_F2, TMods::None, 7, "reprint", [](TForm1& f) { bdxp(f); }},
        {Qt::Key_F2, TMods::Ctrl, 0, "returns", [](TForm1& f) { f.spth(); }},
        {Qt::Key_F3, TMods::None, 4, "warehouse", [](TForm1& f) {
             if (f.AdvComboBox_ck->isEnabled()) f.AdvComboBox_ck->setFocus();
         }},
        {Qt::Key_F3, TMods::Ctrl, 0, "picture", [](TForm1& f) { f.ShowPicture(); }},
        {Qt::Key_F4, TMods::None, 0, "clerk", [](TForm1& f) { f.AdvComboBox_yg->setFocus(); }},
        {Qt::Key_F5, TMods::None, 8, "shift sales", [](TForm1& f) { f.Dbxs(); }},
        {Qt::Key_F6, TMods::None, 5, "settings", [](TForm1& f) {
             Set_Xp();
             f.AdvEdit1->setFocus();
         }},
        {Qt::Key_F7, TMods::None, 0, "lock", [](TForm1& f) { f.LockScreen(); }},
        {Qt::Key_F8, TMods::None, 9, "handover", [](TForm1& f) { f.Czyjb(); }},
        {Qt::Key_F9, TMods::None, 0, "clear member", [](TForm1& f) { f.ClearMember(); }},
        {Qt::Key_F10, TMods::None, 0, "minimise", [](TForm1& f) { f.window()->showMinimized(); }},
        {Qt::Key_F11, TMods::None, 0, "colours", [](TForm1&) { SwitchColourScheme(); }},
        {Qt::Key_F12, TMods::None, 0, "member card", [](TForm1& f) {
             // isHidden looks at the label's own state; isVisible would also be false while a
             // parent is not shown.
             if (!f.Label_IC->isHidden()) f.ReadMemberCard();
         }},
        {Qt::Key_Delete, TMods::Any, 0, "delete line", [](TForm1& f) {
             // The lock is tested here for the two deletions, while the price, quantity, discount
             // and sale mode methods test it themselves.
             if (!f.LinesLocked()) f.DeleteLine();
         }},
        {Qt::Key_Insert, TMods::Any, 0, "delete all", [](TForm1& f) {
             if (!f.LinesLocked()) f.DeleteAllLines();
         }},
        {Qt::Key_PageUp, TMods::Any, 3, "sale mode", [](TForm1& f) { f.SaleMode(); }},
        {Qt::Key_PageDown, TMods::Any, 0, "drawer", [](TForm1&) { Open_qx(); }},
        {Qt::Key_Home, TMods::Ctrl, 10, "top-up", [](TForm1& f) { f.MemberTopUp(); }},
        {Qt::Key_Home, TMods::AnyButCtrl, 0, "member entry", [](TForm1& f) { f.MemberEntry(); }},
        {Qt::Key_End, TMods::Any, 0, "hold", [](TForm1& f) { f.Gd_Qd(); }},
        {Qt::Key_Slash, TMods::Any, 0, "checkout", [](TForm1& f) { jz(f); }},
        {Qt::Key_Equal, TMods::Any, 0, "checkout", [](TForm1& f) { jz(f); }},
        {Qt::Key_Asterisk, TMods::Any, 1, "price", [](TForm1& f) { f.PriceChange(); }},
        {Qt::Key_BracketLeft, TMods::Any, 1, "price", [](TForm1& f) { f.PriceChange(); }},
        {Qt::Key_Minus, TMods::Any, 0, "quantity", [](TForm1& f) { f.QuantityChange(); }},
        {Qt::Key_BracketRight, TMods::Any, 0, "quantity", [](TForm1& f) { f.QuantityChange(); }},
        {Qt::Key_Plus, TMods::Any, 2, "discount", [](TForm1& f) { f.DiscountChange(); }},
        {Qt::Key_Backslash, TMods::Any, 2, "discount", [](TForm1& f) { f.DiscountChange(); }},
        {Qt::Key_1, TMods::Ctrl, 0, "network", [](TForm1& f) { qhwl(f); }},
        {Qt::Key_2, TMods::Ctrl, 0, "upload", [](TForm1& f) {
             if (!f.Label_Hint->text().isEmpty()) scsj();
         }},
        {Qt::Key_3, TMods::Ctrl, 0, "download", [](TForm1& f) {
             if (!f.Label_Hint->text().isEmpty()) xzsj();
         }},
    };
    return table;
}

// A command key runs as if it had been pressed in the product box.
void TForm1::RunKey(void (*action)(TForm1& form))
{
    // The focus moves before the action because some actions place it elsewhere: F4 sets it to the
    // clerk choice, which a later call here would undo. A disabled box cannot take the focus, but
    // the action still runs.
    if (AdvEdit1->isEnabled()) AdvEdit1->setFocus();
    action(*this);
}

void TForm1::RouteCommandKeys()
{
    AdvEdit1->installEventFilter(this);
    for (QWidget* control : {static_cast<QWidget*>(DBGridEh1), static_cast<QWidget*>(DBGridEh2), static_cast<QWidget*>(AdvComboBox_ck),
                             static_cast<QWidget*>(AdvComboBox_yg)})
        control->installEventFilter(this);
}

// Up and Down in the product box walk the lines; any other key that is no command typed into a grid or
// a choice sends the focus to the product box (the key is not repeated there).
bool TForm1::eventFilterLines(QObject* watched, QEvent* event)
{
    // Stands before the KeyPress test because text composed with an input method, such as Chinese,
    // can reach the box as an InputMethod event without a key press.
    if (watched == AdvEdit1 && (event->type() == QEvent::KeyPress || event->type() == QEvent::InputMethod)) EmptyProductBoxNow();
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (watched == AdvEdit1) {
        if (key == Qt::Key_Up) PreviousLine();
        else if (key == Qt::Key_Down) NextLine();
        else return false;
        return true;
    }
    // A "5" pressed in DBGridEh1 is neither arrow, form nor command key, so the focus goes to the
    // product box and true swallows the key; the next one lands in the box. F5 in the same grid
    // returns false and goes on as a command.
    const bool routed = watched == DBGridEh1 || watched == DBGridEh2 || watched == AdvComboBox_ck || watched == AdvComboBox_yg;
    if (!routed || IsArrowKey(key) || IsFormKey(key) || IsRoutedCommandKey(key)) return false;
    // Space is left to DBGridEh2 itself; in DBGridEh1 and the two choices it counts as typing.
    if (watched == DBGridEh2 && (key == Qt::Key_Space)) return false;
    AdvEdit1->setFocus();
    return true;
}

void TForm1::PreviousLine()
{
    if (!CDS_Ls.IsEmpty()) CDS_Ls.Prior();
}

void TForm1::NextLine()
{
    if (!CDS_Ls.IsEmpty()) CDS_Ls.Next();
}

bool TForm1::LinesLocked()
{
    // After an unanswered checkout the server may already hold this sale under its key. A repeat
    // with changed lines could get the first number back although the earlier lines were saved,
    // hence the lock. When true is returned the operator has already seen the message, so callers
    // simply stop.
    if (!AnswerPending) return false;
    InfoBox(QStringLiteral("上一次结帐没有收到服务器的回答，请先再次结帐（按“=”或小键盘“/”）确认这一单是否已经保存，然后才能修改商品！"));
    AdvEdit1->setFocus();
    return true;
}

namespace {

TLineShown ShownLine(const TClientDataSet& lines)
{
    return {lines.FieldByName(QStringLiteral("P_id")).AsString(), lines.FieldByName(QStringLiteral("p_name")).AsString(),
            lines.FieldByName(QStringLiteral("P_Unit")).AsString()};
}

// The sale lines of the product count for its gift scheme: they are applied again after a change.
bool LineCountsForGifts(const TClientDataSet& lines)
{
    // A gift, a return or a counted-service line fails this test, so changing its quantity leaves
    // the gifts as they are.
    return lines.FieldByName(QStringLiteral("bz")).AsString() == SaleModeStatus(TSaleMode::Sale) && !IsCountedServiceLine(lines);
}

} // namespace

// Asks the price rule again with the product and the two prices kept on the line. On failure rate
// is left as the caller set it.
bool TForm1::RuledRateOfCurrentLine(double& rate)
{
    engine::pricing::LinePriceAnswer ruled;
    if (!LinePrice(PriceRequest(CDS_Ls.FieldByName(QStringLiteral("P_id")).AsString(), CDS_Ls.FieldByName(QStringLiteral("P_RetailPrice")).AsMoney(),
                                CDS_Ls.FieldByName(QStringLiteral("P_Member_Price")).AsMoney()),
                   ruled))
        return false;
    rate = ruled.rate.toDouble();
    return true;
}

void TForm1::SaleMode()
{
    AdvEdit1->setFocus();
    if (CDS_Ls.IsEmpty()) {
        InfoBox(QStringLiteral("没有商品在销售，不能选择销售方式！"));
        return;
    }
    if (LinesLocked() || !CheckPosRight(3)) return;
    TF_xsms dialog(SaleModeOfStatus(CDS_Ls.FieldByName(QStringLiteral("bz")).AsString()), this);
    const int accepted = ShowModal(dialog);
    AdvEdit1->setFocus();
    if (accepted != QDialog::Accepted) return;
    const TSaleMode mode = dialog.Chosen();
    // Worked out before SetLineSaleMode changes the line. A change that does not leave a gift
    // passes the line's own DZL on. A gift turned into another mode gets the ruled rate, say 0.9;
    // without an answer from the rule the method ends and the line stays a gift. A counted-service
    // line leaving a gift gets 1, with no rule asked.
    const bool leavesGift = CDS_Ls.FieldByName(QStringLiteral("bz")).AsString() == SaleModeStatus(TSaleMode::Gift) && mode != TSaleMode::Gift;
    double rate = CDS_Ls.FieldByName(QStringLiteral("DZL")).AsFloat();
    // A counted-service use is free while it is one: it keeps its rate.
    if (leavesGift && !IsCountedServiceLine(CDS_Ls) && !RuledRateOfCurrentLine(rate)) return;
    if (leavesGift && IsCountedServiceLine(CDS_Ls)) rate = 1;
    const QString product = CDS_Ls.FieldByName(QStringLiteral("P_id")).AsString();
    SetLineSaleMode(CDS_Ls, mode, rate);
    // Runs after the new mode is set and whatever that mode is, since the line may just have
    // joined or left the plain sale lines that count for the scheme.
    ApplyGifts(product);
    LinesChanged();
}

void TForm1::PriceChange()
{
    AdvEdit1->setFocus();
    // The order of the tests matters: an empty sale shows no lock message, and a locked one does
    // not get as far as the right.
    if (CDS_Ls.IsEmpty() || LinesLocked() || !CheckPosRight(1)) return;
    // The dialog starts from dj, the price before the discount, not from zhj, which has the rate
    // in it.
    TF_xgdj dialog(ShownLine(CDS_Ls), CDS_Ls.FieldByName(QStringLiteral("dj")).AsMoney(), this);
    const int accepted = ShowModal(dialog);
    AdvEdit1->setFocus();
    if (accepted != QDialog::Accepted) return;
    SetLinePrice(CDS_Ls, dialog.Price());
    LinesChanged();
}

void TForm1::QuantityChange()
{
    AdvEdit1->setFocus();
    if (CDS_Ls.IsEmpty() || LinesLocked()) return;
    TF_xgsl dialog(ShownLine(CDS_Ls), CDS_Ls.FieldByName(QStringLiteral("sl")).AsFloat(), this);
    const int accepted = ShowModal(dialog);
    AdvEdit1->setFocus();
    if (accepted != QDialog::Accepted) return;
    // A value here is the reason for a refusal, shown as it is; neither the gifts nor LinesChanged
    // follow.
    if (const auto refusal = SetLineQuantity(CDS_Ls, dialog.Quantity())) {
        InfoBox(*refusal);
        return;
    }
    if (LineCountsForGifts(CDS_Ls)) ApplyGifts(CDS_Ls.FieldByName(QStringLiteral("P_id")).AsString());
    LinesChanged();
}

void TForm1::DiscountChange()
{
    AdvEdit1->setFocus();
    if (CDS_Ls.IsEmpty() || LinesLocked() || !CheckPosRight(2)) return;
    TF_xgzk dialog(ShownLine(CDS_Ls), CDS_Ls.FieldByName(QStringLiteral("DZL")).AsFloat(), this);
    const int accepted = ShowModal(dialog);
    AdvEdit1->setFocus();
    if (accepted != QDialog::Accepted) return;
    {
        // The cursor guard covers the discount alone and ends before LinesChanged.
        TCursorGuard cursor;
        ApplyDiscount(CDS_Ls, dialog.Mode(), dialog.Rate());
    }
    LinesChanged();
}

void TForm1::LockScreen()
{
    TF_sdp dialog(this);
    // The result is not used: whichever way the dialog closes, the focus returns to the product
    // box.
    ShowModal(dialog);
    AdvEdit1->setFocus();
}

void TForm1::ShowPicture()
{
    AdvEdit1->setFocus();
    // Without a current line there is no product number to open a picture for.
    if (CDS_Ls.IsEmpty()) return;
    Open_Image(CDS_Ls.FieldByName(QStringLiteral("P_id")).AsString());
}
