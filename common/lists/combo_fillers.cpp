/*
 * Fills combo boxes from database rows and, for some, a parallel list as well. Every filler but
 * Load_Czy builds a statement and passes it to fillCombo, which runs it, replaces the items and
 * hands the same rows to an optional callback, so entry i of the combo and of the parallel list
 * come from one result. Load_Czy instead walks a data set that its caller owns, and positions it
 * afterwards.
 */
#include "common/lists/combo_fillers.h"

#include "common/core/public_globals.h"
#include "common/core/sql_text.h"
#include "common/data/client_data_set.h"
#include "common/lists/list_globals.h"
#include "common/net/server_gateway.h"
#include "common/ui/cursor_guard.h"

#include <QComboBox>

#include <functional>

namespace {

// clear() drops the current choice along with the items, and the old choice is not restored here.
void replaceItems(QComboBox* combo, const QStringList& items)
{
    combo->clear();
    combo->addItems(items);
}

// Runs the query into a temporary data set; on success fills the combo with the field's texts and
// hands the rows to `alsoRead` for what else the filler keeps.
void fillCombo(QComboBox* combo, const QString& sql, const QString& field,
               const std::function<void(TClientDataSet&)>& alsoRead = {})
{
    TCursorGuard cursor;
    TClientDataSet cds;
    if (!Select_SQL(sql, cds)) return;
    replaceItems(combo, FieldTexts(cds, field));
    // The rows live only until this function returns, so a callback must copy what it wants to
    // keep.
    if (alsoRead) alsoRead(cds);
}

} // namespace

void Load_Chain(QComboBox* combo, QStringList& FD_id)
{
    fillCombo(combo, QStringLiteral("select Chain_ID,Chain_Name from Chain where Chain_Stop=0"), QStringLiteral("Chain_name"),
              [&](TClientDataSet& cds) { FD_id = FieldTexts(cds, QStringLiteral("Chain_id")); });
}

void Load_Settlement(QComboBox* combo, QList<bool>& Settlement_qk, int xszt)
{
    fillCombo(combo, QStringLiteral("select Settlement,jhqk,xsqk from Settlement"), QStringLiteral("Settlement"),
              [&](TClientDataSet& cds) {
                  // The items are already loaded by now, whatever xszt is; only the flags depend
                  // on the side.
                  if (xszt != 0 && xszt != 1) return;
                  // One field handle serves the whole loop, as it reads the row the data set
                  // currently stands on.
                  const TField flag = cds.FieldByName(xszt == 0 ? QStringLiteral("jhqk") : QStringLiteral("xsqk"));
                  QList<bool> flags;
                  flags.reserve(cds.RecordCount());
                  for (cds.First(); !cds.Eof(); cds.Next()) flags << flag.AsBoolean();
                  Settlement_qk = flags;
              });
}

void Load_FyZc(QComboBox* combo, int zt)
{
    // Fy_Sr stores the kind as this Chinese text, not as the number that callers pass.
    const QString kind = zt == 0 ? QStringLiteral("费用") : zt == 1 ? QStringLiteral("收入") : QString();
    fillCombo(combo, QStringLiteral("select mc from Fy_Sr where zt=") + QuotedStr(kind), QStringLiteral("mc"));
}

void Load_Hylx(QComboBox* combo)
{
    fillCombo(combo, QStringLiteral("select M_T_Name from Member_Type order by id"), QStringLiteral("M_T_Name"));
}

void Load_Ygxx(QComboBox* combo, int zt)
{
    QString sql = QStringLiteral("select Personnel_Name from PersonnelBasic where Personnel_Stop=0");
    // Both conditions are needed: with Setup_ygxx on but zt 1, the staff of all branches are
    // listed.
    if (Setup_ygxx && zt == 0) sql += QStringLiteral(" and Chain_Name=") + QuotedStr(Chain_Name);
    fillCombo(combo, sql, QStringLiteral("Personnel_Name"));
}

void Load_AllCkxx(QComboBox* combo)
{
    fillCombo(combo, QStringLiteral("select W_Name from WareBasic"), QStringLiteral("W_Name"));
}

void Load_Czy(QComboBox* combo, TClientDataSet& CDS_Czy)
{
    combo->clear();
    if (!CDS_Czy.Active() || !CDS_Czy.HasField(QStringLiteral("U_Name"))) return;
    // Keeps bound controls from following the loop row by row. EnableControls must be reached
    // afterwards, so a return between the two would leave them switched off.
    CDS_Czy.DisableControls();
    const int current = CDS_Czy.CurrentRow();
    const TField name = CDS_Czy.FieldByName(QStringLiteral("U_Name"));
    QStringList names;
    int operatorRow = -1;
    for (CDS_Czy.First(); !CDS_Czy.Eof(); CDS_Czy.Next()) {
        // The login compares names exactly, so does this.
        if (operatorRow < 0 && !U_Name.isEmpty() && name.AsString() == U_Name) operatorRow = CDS_Czy.CurrentRow();
        names << name.AsString();
    }
    // The first match wins, because operatorRow is set only while it is negative. With operators
    // A, B, C and U_Name B the list ends on B; without a match it goes back to the row it stood on
    // before.
    CDS_Czy.MoveTo(operatorRow >= 0 ? operatorRow : current);
    CDS_Czy.EnableControls();
    combo->addItems(names);
}
