/*
 * Folds rows grouped by class and kind into one row per class, with separate columns for the main
 * kind, the returns and the net. The target is rebuilt first, then each source row is added to the
 * row found by splx, or to a new one.
 */
#include "backoffice/queries/class_totals.h"

#include "common/data/client_data_set.h"

#include <cmath>

namespace {

void Recreate(TClientDataSet& out, const TClassTotalsFields& f)
{
    out.SetIndexFieldNames(QString());
    out.Close();
    out.ClearFieldDefs();
    out.AddFieldDef(QStringLiteral("splx"), engine::FieldType::String, 50);
    out.AddFieldDef(QString::fromLatin1(f.quantity), engine::FieldType::Float);
    out.AddFieldDef(QString::fromLatin1(f.amount), engine::FieldType::Money);
    out.AddFieldDef(QStringLiteral("thsl"), engine::FieldType::Float);
    out.AddFieldDef(QStringLiteral("thje"), engine::FieldType::Money);
    out.AddFieldDef(QStringLiteral("zsl"), engine::FieldType::Float);
    out.AddFieldDef(QStringLiteral("zje"), engine::FieldType::Money);
    out.CreateDataSet();
}

// The row must already be in edit or append state. Money columns are summed as Money, so only the
// added value passes through double.
void Add(TClientDataSet& out, const char* field, double value)
{
    const TField f = out.FieldByName(QString::fromLatin1(field));
    if (f.DataType() == engine::FieldType::Money) f.SetAsMoney(f.AsMoney() + engine::Money::fromDouble(value));
    else f.SetAsFloat(f.AsFloat() + value);
}

} // namespace

void MergeClassTotals(TClientDataSet& source, TClientDataSet& out, const TClassTotalsFields& f)
{
    Recreate(out, f);
    const int rows = source.RecordCount();
    // The loop moves the current row of the source, so its position is kept and put back at the
    // end.
    const int keep = source.CurrentRow();
    for (int r = 0; r < rows; ++r) {
        source.MoveTo(r);
        const QString splx = source.FieldByName(QStringLiteral("splx")).AsString();
        const bool main = source.FieldByName(QStringLiteral("zt")).AsInteger() == f.mainKind;
        const double sl = source.FieldByName(QStringLiteral("sl")).AsFloat();
        const double je = source.FieldByName(QStringLiteral("je")).AsFloat();
        if (out.Locate(QStringLiteral("splx"), splx)) {
            out.Edit();
        } else {
            out.Append();
            out.FieldByName(QStringLiteral("splx")).SetAsString(splx);
            // Every figure starts at 0, so a class that has only one kind still holds numbers in
            // the other kind's columns.
            for (const char* name : {f.quantity, f.amount, "thsl", "thje", "zsl", "zje"}) Add(out, name, 0);
        }
        // For receipts, a kind 2 row with sl 10, je 50 and a kind 3 row with sl 2, je 12 end as
        // jhsl 10, thsl 2, zsl 8 and zje 38.
        if (main) {
            Add(out, f.quantity, sl);
            Add(out, f.amount, je);
            Add(out, "zsl", sl);
            Add(out, "zje", je);
        } else {
            Add(out, "thsl", std::fabs(sl));
            Add(out, "thje", std::fabs(je));
            Add(out, "zsl", -std::fabs(sl));
            Add(out, "zje", -std::fabs(je));
        }
        out.Post();
    }
    if (keep >= 0) source.MoveTo(keep);
    out.First();
}
