// The member of the sale at the sales screen: entry keys, look-up, password, display, the re-pricing
// that follows, and the member's counted-service items.
#include "pos/sale/form1.h"

#include "common/card/read_ic.h"
#include "common/net/server_gateway.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/dialogs.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"
#include "pos/dm.h"
#include "pos/member/f_hymm.h"
#include "pos/member/f_select_jc.h"
#include "pos/member/f_select_member.h"
#include "pos/member/f_selecthy.h"
#include "pos/member/member_box.h"
#include "pos/till_globals.h"
#include "pos/member/till_member.h"

#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// What a member look-up changes, kept to put back when the new member's prices cannot be had.
struct TMemberState {
    // The member fields of the form that TakeFromRow overwrites, in the same types, so one copy is
    // enough to undo it.
    QString hyid, lxdh, hylx, hymc;
    double hyzk;
    engine::Money knje, jfje, ljxf;
    int hyjf;
    bool zdsj;
};

// The values go in by position, so their order has to match the declarations above. Swapping two
// of the same type would still compile, and Restore would then put each into the other's field.
TMemberState StateOf(const TForm1& f) { return {f.hyid, f.lxdh, f.hylx, f.hymc, f.hyzk, f.knje, f.jfje, f.ljxf, f.hyjf, f.zdsj}; }

// The reverse of StateOf. A field that TakeFromRow starts to set has to be added to the struct, to
// StateOf and here, or a refused member would leave it behind.
void Restore(TForm1& f, const TMemberState& s)
{
    f.hyid = s.hyid;
    f.lxdh = s.lxdh;
    f.hylx = s.hylx;
    f.hymc = s.hymc;
    f.hyzk = s.hyzk;
    f.knje = s.knje;
    f.jfje = s.jfje;
    f.ljxf = s.ljxf;
    f.hyjf = s.hyjf;
    f.zdsj = s.zdsj;
}

// Reads the current record of the row set, so the caller has to position it first. It changes the
// fields alone: prices and display follow in SelectMember.
void TakeFromRow(TForm1& f, const TClientDataSet& row)
{
    auto field = [&row](const char* name) { return row.FieldByName(QString::fromLatin1(name)); };
    f.hyid = field("M_ID").AsString();
    f.hymc = field("M_Name").AsString();
    f.lxdh = field("M_Tel").AsString();
    f.hylx = field("M_Type").AsString();
    f.hyzk = field("dzl").AsFloat();
    f.knje = field("M_Money").AsMoney();
    f.jfje = field("M_T_Jf").AsMoney();
    f.hyjf = field("M_Integral").AsInteger();
    f.ljxf = field("M_Consume").AsMoney();
    f.zdsj = field("zdsj").AsInteger() != 0;
}

} // namespace

void TForm1::BuildMemberKeys(TKeyMap& keys)
{
    // Made before the wiring below, because the Enter handlers and eventFilterMember use
    // SwipeGuard without a null test. Its callback empties both entry fields, whichever one was
    // typed in.
    SwipeGuard = new TSwipeGuard(
        [this] {
            MemberBox->Edit_Hy->clear();
            MemberBar->Edit_Hy->clear();
        },
        this);
    for (TMemberBox* box : {MemberBox, MemberBar}) {
        QLineEdit* field = box->Edit_Hy;
        // The field is captured by value, so each handler keeps the box it was made for after the
        // loop has moved on.
        keys.onEnter(field, [this, field] {
            // SelectMember reads the field after this call, so a field emptied by then counts as
            // an empty entry and clears the member.
            SwipeGuard->EntryFinished();
            SelectMember(field, false);
        });
        connect(box->Button_Hy, &QPushButton::clicked, this, [this, field] { SearchMember(field); });
        field->installEventFilter(this);
    }
    keys.onAnyModifiers(Qt::Key_Home, [this](Qt::KeyboardModifiers modifiers) {
        // Other modifiers, such as the keypad's, are masked out before the comparison. Ctrl+Home
        // tops up, while plain Home and Ctrl+Shift+Home both go to the entry field.
        if ((modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) == Qt::ControlModifier) MemberTopUp();
        else MemberEntry();
    });
    keys.on(Qt::Key_F9, [this] { ClearMember(); });
    keys.on(Qt::Key_F12, [this] {
        if (!Label_IC->isHidden()) ReadMemberCard();
    });
}

// Every key but Enter typed into a member field is part of an entry the swipe guard times.
bool TForm1::eventFilterMember(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || (watched != MemberBox->Edit_Hy && watched != MemberBar->Edit_Hy)) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) SwipeGuard->KeyTyped();
    // False lets the key go on to the field: the filter watches the typing and swallows nothing.
    return false;
}

void TForm1::SetSwipeOnly(bool on)
{
    SwipeGuard->setSwipeOnly(on);
    // The search buttons go as well, since SearchMember puts an id into the field without a swipe.
    MemberBox->Button_Hy->setVisible(!on);
    MemberBar->Button_Hy->setVisible(!on);
}

void TForm1::ShowMember()
{
    const TMemberShown shown{hyid, hymc, hylx, hyzk, hyjf, knje, ljxf};
    MemberBox->Show(shown);
    MemberBar->Show(shown);
    MemberBar->setVisible(true);
}

void TForm1::MemberEntry()
{
    QLineEdit* field = MemberBox->Edit_Hy;
    if (GroupBox_Member->isHidden()) { // the narrow screen: the bar is the place to type
        MemberBar->setVisible(true);
        field = MemberBar->Edit_Hy;
    }
    // Just the typed text goes here; hyid and the other member fields stay until SelectMember
    // accepts an entry.
    field->clear();
    field->setFocus();
}

// Look-up, choice among several and password come first and leave the sale's member as it was, so
// their early returns have nothing to undo. The fields, the prices, the lines and the display
// follow in that order. With exact set, as after a top-up, a missing member gives no message and
// the counted-service items are not offered.
void TForm1::SelectMember(QLineEdit* field, bool exact)
{
    const QString text = field->text().trimmed();
    // Enter on an empty or blank field is the way to take the member off the sale.
    if (text.isEmpty()) {
        ClearMember();
        return;
    }
    auto giveUp = [field] {
        field->clear();
        field->setFocus();
    };
    TClientDataSet found;
    {
        // The inner block ends the busy cursor before a message or dialog below can open.
        TCursorGuard cursor;
        if (!Select_SQL(MemberMatchSql(Hyxx_SQL, text, exact), found)) {
            // A failed query keeps the text, selected for another try or for overtyping; a member
            // that is not found has the text cleared instead.
            field->selectAll();
            return;
        }
    }
    if (found.IsEmpty()) {
        if (!exact) InfoBox(QStringLiteral("要查询的会员不存在！"));
        giveUp();
        return;
    }
    found.First();
    if (found.RecordCount() > 1) {
        TF_selecthy choice(found, Hyxx_SQL, this);
        // Whichever record is current in found after the dialog is the member taken from here on,
        // so the set is tested for rows once more before it is read.
        if (ShowModal(choice) != QDialog::Accepted || found.IsEmpty()) {
            giveUp();
            return;
        }
    }
    auto field_ = [&found](const char* name) { return found.FieldByName(QString::fromLatin1(name)).AsString(); };
    const QString stored = field_("M_Pass");
    // A member without a stored password is taken without the dialog.
    if (!stored.isEmpty()) {
        TF_hymm password(field_("M_ID"), field_("M_Name"), field_("M_Type"), field_("M_Tel"), stored, this);
        if (ShowModal(password) != QDialog::Accepted) {
            giveUp();
            return;
        }
    }

    // Saved before TakeFromRow, because RepriceLines runs with the new member's fields already in
    // place.
    const TMemberState previous = StateOf(*this);
    TakeFromRow(*this, found);
    // Case is ignored, so entering m001 again for M001 is the same member and keeps the
    // counted-service lines.
    const bool anotherMember = previous.hyid.compare(hyid, Qt::CaseInsensitive) != 0;
    if (!RepriceLines()) { // its message has been shown; the sale stays with the member it had
        Restore(*this, previous);
        giveUp();
        return;
    }
    // The uses of the previous member's counted-service cards are not this member's to take.
    if (anotherMember && !previous.hyid.isEmpty()) {
        // The loop header has no step: Delete makes the following record current, so Next is
        // called for kept lines only. With two such lines in a row, a Next after the first
        // deletion would skip the second.
        for (CDS_Ls.First(); !CDS_Ls.Eof();) {
            if (CDS_Ls.FieldByName(QStringLiteral("Jcxf")).AsInteger() != 0) CDS_Ls.Delete();
            else CDS_Ls.Next();
        }
        LinesChanged();
    }
    if (DM) {
        DM->CDS_hy.CopyFrom(found);
        // The look-up may have returned several members, so the copy is moved to the one chosen.
        DM->CDS_hy.Locate(QStringLiteral("M_ID"), hyid);
    }
    ShowMember();
    field->clear();
    AdvEdit1->setFocus();
    // Comes last because it may open a dialog and add lines, which needs the member settled and
    // the lines cleared of the previous member's uses.
    if (!exact) SelectMember_Hyjc(hyid);
}

// The chosen id takes the same path as a typed one, so the password and the re-pricing apply to it
// too.
void TForm1::SearchMember(QLineEdit* field)
{
    TF_SelectMember search(this);
    if (ShowModal(search) != QDialog::Accepted) return;
    field->setText(search.ChosenId());
    SelectMember(field, false);
}

void TForm1::ReadMemberCard()
{
    if (Read_IC(this, MemberBox->Edit_Hy)) SelectMember(MemberBox->Edit_Hy, false);
    // Runs whatever came of the card, and so overrides the focus giveUp sets on the member field.
    AdvEdit1->setFocus();
}

void TForm1::MemberTopUp()
{
    AdvEdit1->setFocus();
    if (Net_zt == kNetOffline) {
        InfoBox(QStringLiteral("断网状态下不能会员充值！"));
        return;
    }
    if (!CheckPosRight(10)) return;
    // TopUpDialog is a hook that may be unset, so it is tested before the call.
    if (!TopUpDialog) {
        InfoBox(QStringLiteral("本版本还不能在POS端会员充值，请在后台会员储值中充值。"));
        return;
    }
    QString memberId;
    if (!TopUpDialog(memberId) || memberId.isEmpty()) return;
    MemberBox->Edit_Hy->setText(memberId);
    // Selecting the member again reads the row afresh, so the amounts shown are not those from
    // before the top-up.
    SelectMember(MemberBox->Edit_Hy, true);
}

// Being offline, a failed query and an empty result all end without a message: the member is
// already on the sale and stays there.
void TForm1::SelectMember_Hyjc(const QString& memberId)
{
    if (Net_zt == kNetOffline) return;
    TClientDataSet items;
    {
        TCursorGuard cursor;
        if (!Select_SQL(CountedServiceSql(memberId), items) || items.IsEmpty()) return;
    }
    TF_Select_Jc choice(this);
    if (choice.Fill(items, CDS_Ls) == 0) return; // every use left is on the sale already
    if (ShowModal(choice) != QDialog::Accepted) return;
    TClientDataSet& ticked = choice.CDS_Jc;
    // Each ticked row with a product id becomes a line of its own.
    for (ticked.First(); !ticked.Eof(); ticked.Next())
        if (ticked.FieldByName(QStringLiteral("xz")).AsBoolean() && !ticked.FieldByName(QStringLiteral("P_id")).AsString().isEmpty())
            Insert_Hyjc(ticked);
    AdvEdit1->setFocus();
}

// Adds one use as a free line of quantity 1, with dj, zhj and zje all zero. Its bz is that of an
// ordinary sale, so Jcxf is what tells it apart.
void TForm1::Insert_Hyjc(const TClientDataSet& item)
{
    auto from = [&item](const char* name) { return item.FieldByName(QString::fromLatin1(name)); };
    auto to = [this](const char* name) { return CDS_Ls.FieldByName(QString::fromLatin1(name)); };
    CDS_Ls.Append();
    to("P_id").SetAsString(from("P_id").AsString());
    to("p_name").SetAsString(from("p_name").AsString());
    // Both units are the main one, so MainUnitsOnSale counts the line as one main unit.
    to("T_P_Unit").SetAsString(from("P_Unit").AsString());
    to("P_Unit").SetAsString(from("P_Unit").AsString());
    to("T_P_Tm").SetAsString(QString());
    to("dj").SetAsMoney(engine::Money());
    to("DZL").SetAsFloat(1);
    to("zhj").SetAsMoney(engine::Money());
    to("sl").SetAsFloat(1);
    to("zje").SetAsMoney(engine::Money());
    to("Part_SL").SetAsFloat(0);
    to("bz").SetAsString(QStringLiteral("销售"));
    to("spbz").SetAsString(QStringLiteral("计次消费"));
    to("sptj").SetAsBoolean(false);
    for (const char* name : {"P_RetailPrice", "P_Member_Price", "P_A_RetailPrice", "P_A_Member_Price"}) to(name).SetAsMoney(from(name).AsMoney());
    to("kc_sp").SetAsInteger(from("kc_sp").AsInteger());
    to("p_jf").SetAsInteger(from("P_jf").AsInteger());
    to("p_jf_zt").SetAsBoolean(from("P_jf_zt").AsInteger() != 0);
    to("Part_Class_jf").SetAsInteger(0);
    to("Useful_Life").SetAsString(QString());
    // A value other than 0 marks the line: SelectMember deletes it when the member changes, and
    // GetSpsl and DeleteLine leave it out of the gift schemes.
    to("Jcxf").SetAsInteger(from("id").AsInteger());
    CDS_Ls.Post();
}
