/*
 * Free functions over data sets, a stream and a string, with no state kept between calls. Those
 * that take a data set to change work on the caller's object in place and return nothing, so the
 * result shows only in the set itself. The ticking routine walks and edits existing rows, while
 * the copying and packet routines drop the old field definitions and build new ones.
 */
#include "common/grid/grid_routines.h"

#include "common/data/client_data_set.h"
#include "common/ui/cursor_guard.h"

#include <QIODevice>

using engine::FieldType;

namespace {

const QString kSelectField = QStringLiteral("P_SelectZt");

// Keeps the data set's controls disabled for a scope, on every path.
class TControlsDisabled {
public:
    explicit TControlsDisabled(TClientDataSet& ds) : ds_(ds) { ds_.DisableControls(); }
    ~TControlsDisabled() { ds_.EnableControls(); }
    TControlsDisabled(const TControlsDisabled&) = delete;
    TControlsDisabled& operator=(const TControlsDisabled&) = delete;

private:
    // Not owned: the data set must outlive the guard.
    TClientDataSet& ds_;
};

} // namespace

void Select_SpxxZt(TClientDataSet& CDS, bool zt)
{
    if (!CDS.Active()) return;
    const TField tick = CDS.FindField(kSelectField);
    if (!tick.isValid() || !tick.CanModify()) return;
    TCursorGuard cursor;
    TControlsDisabled controls(CDS);
    CDS.CheckBrowseMode();
    const int recNo = CDS.RecNo();
    // By position, not First/Next: a filter on the tick takes a row out of view when it changes, and
    // the next row then stands where it stood.
    int row = 0;
    // Each pass either shrinks the view or moves row on, so the loop ends. With rows A, B, C and a
    // filter that hides ticked ones, ticking A cuts the count from 3 to 2 and row stays 0, where B
    // now stands.
    while (row < CDS.RecordCount()) {
        CDS.MoveTo(row);
        const int before = CDS.RecordCount();
        // A null tick is written whatever AsBoolean gives for it, so the field ends up holding a
        // real value.
        if (CDS.FieldByName(kSelectField).AsBoolean() != zt || CDS.FieldByName(kSelectField).IsNull()) {
            CDS.Edit();
            CDS.FieldByName(kSelectField).SetAsBoolean(zt);
            CDS.Post();
        }
        if (CDS.RecordCount() == before) ++row;
    }
    // Restores the position, not a remembered record: if the filter left 2 rows of 5, an old
    // position 4 becomes 2.
    if (CDS.RecordCount() > 0) CDS.SetRecNo(std::min(std::max(recNo, 1), CDS.RecordCount()));
}

void CDS_Copy(const TClientDataSet& CDS_Source, TClientDataSet& CDS_Objective)
{
    // Taken first, so that a data set copied onto itself keeps its current row.
    const std::vector<engine::FieldDef> fields = CDS_Source.Fields();
    engine::Row values;
    // An empty source leaves values empty; the target then gets the field definitions but no row.
    if (!CDS_Source.IsEmpty())
        for (int i = 0; i < CDS_Source.FieldCount(); ++i) values.push_back(CDS_Source.currentValue(i));

    CDS_Objective.ClearFieldDefs();
    for (const auto& f : fields) CDS_Objective.AddFieldDef(QString::fromStdString(f.name), f.type, f.size);
    CDS_Objective.Close();
    CDS_Objective.CreateDataSet();
    if (values.empty()) return;
    CDS_Objective.Append();
    // The definitions were added in source order, so index i means the same field on both sides.
    for (int i = 0; i < static_cast<int>(values.size()); ++i) CDS_Objective.Field(i).SetRawValue(values[static_cast<std::size_t>(i)]);
    CDS_Objective.Post();
}

engine::Variant StreamToVariant(QIODevice& Stream)
{
    // A sequential device such as a socket cannot seek, so it is read from where it stands.
    if (!Stream.isSequential()) Stream.seek(0);
    const QByteArray bytes = Stream.readAll();
    return engine::Variant::ofBytes(bytes.toStdString());
}

void Create_CDS_Pltj(TClientDataSet& CDS)
{
    // Only the String entries carry a length; size is 0 for the other types.
    struct Def {
        const char* name;
        FieldType type;
        int size;
    };
    static const Def kFields[] = {
        {"dzl", FieldType::Float, 0},           {"sptj", FieldType::Boolean, 0},
        {"tjje", FieldType::Money, 0},          {"hytjje", FieldType::Money, 0},
        {"rq_zt", FieldType::Integer, 0},       {"rq1", FieldType::String, 20},
        {"rq2", FieldType::String, 20},         {"rq3", FieldType::String, 20},
        {"dxzk", FieldType::Boolean, 0},        {"Chain_ID", FieldType::String, 50},
        {"u_name", FieldType::String, 50},      {"P_RetailPrice", FieldType::Money, 0},
        {"P_Member_Price", FieldType::Money, 0}, {"zsz_zt", FieldType::Integer, 0},
        {"hydjyh", FieldType::Boolean, 0},      {"hydjyh_splx", FieldType::Boolean, 0},
        {"lbtj", FieldType::Boolean, 0},        {"P_Specifications", FieldType::String, 50},
        {"p_id", FieldType::String, 50},
    };
    // Defined afresh, so that a second call gives the same packet and not every field twice.
    CDS.ClearFieldDefs();
    for (const Def& d : kFields) CDS.AddFieldDef(QString::fromLatin1(d.name), d.type, d.size);
    CDS.CreateDataSet();
}

int PosEx(const QString& substring, const QString& s, int times)
{
    if (substring.isEmpty() || times < 1) return 0;
    qsizetype from = 0;
    // Stays -1 when nothing is found, which the return turns into 0. For ";" in "a;b;c", times 2
    // stops at index 3 and returns 4; times 3 finds no third one and returns 4 too.
    qsizetype last = -1;
    for (int n = 0; n < times; ++n) {
        const qsizetype found = s.indexOf(substring, from);
        if (found < 0) break;
        last = found;
        from = found + 1;
    }
    return static_cast<int>(last) + 1;
}
