// The query-screen services: date presets, the date conversion, the "all" filter list and the small
// routines of the list and picker screens.
#include "grid_test_data.h"

#include "common/grid/change_date_time.h"
#include "common/grid/get_selectck.h"
#include "common/grid/grid_routines.h"
#include "common/grid/select_date.h"

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QDateEdit>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

using engine::FieldType;
using grid_test::ProductsPacket;

namespace {

// Fixes the day the presets take as today for as long as the object lives. The lambda holds its
// own copy of the day, so a temporary may be passed in. The destructor hands over an empty
// function, so the fixed day does not reach the tests that run afterwards.
struct TodayIs {
    explicit TodayIs(const QDate& day) { SetSelectDateTodayForTests([day] { return day; }); }
    ~TodayIs() { SetSelectDateTodayForTests({}); }
};

// Text that is not an ISO date gives an invalid QDate instead of an error, so a mistyped
// expectation shows up as a mismatch with the date edit.
QDate D(const char* text) { return QDate::fromString(QString::fromLatin1(text), Qt::ISODate); }

} // namespace

// --- Set_Select_Date ---------------------------------------------------------------------------------

TEST(SelectDate, PresetsOverSeveralTodays)
{
    struct Case {
        const char* today;
        int zt;
        const char* from;
        const char* to;
    };
    // Weeks run from Monday to Sunday. On Sunday 2024-03-17, preset 3 therefore starts on the 11th
    // and ends today, while preset 4 covers the 4th to the 10th. Presets 3, 5 and 7 end today, not
    // at the end of their period. Preset 6 takes the real length of the month before: February
    // ends on the 29th in 2024 and on the 28th in 2023.
    const Case cases[] = {
        // A Monday.
        {"2024-03-11", 0, "2024-03-11", "2024-03-11"},
        {"2024-03-11", 1, "2024-03-10", "2024-03-10"},
        {"2024-03-11", 2, "2024-03-09", "2024-03-09"},
        {"2024-03-11", 3, "2024-03-11", "2024-03-11"},
        {"2024-03-11", 4, "2024-03-04", "2024-03-10"},
        {"2024-03-11", 5, "2024-03-01", "2024-03-11"},
        {"2024-03-11", 6, "2024-02-01", "2024-02-29"},
        {"2024-03-11", 7, "2000-01-01", "2024-03-11"},
        // A Sunday: the week began six days before.
        {"2024-03-17", 3, "2024-03-11", "2024-03-17"},
        {"2024-03-17", 4, "2024-03-04", "2024-03-10"},
        {"2024-03-17", 1, "2024-03-16", "2024-03-16"},
        // 1 January: yesterday, last week and last month lie in the year before.
        {"2025-01-01", 1, "2024-12-31", "2024-12-31"},
        {"2025-01-01", 2, "2024-12-30", "2024-12-30"},
        {"2025-01-01", 3, "2024-12-30", "2025-01-01"},
        {"2025-01-01", 4, "2024-12-23", "2024-12-29"},
        {"2025-01-01", 5, "2025-01-01", "2025-01-01"},
        {"2025-01-01", 6, "2024-12-01", "2024-12-31"},
        // The last day of a month.
        {"2024-04-30", 5, "2024-04-01", "2024-04-30"},
        {"2024-04-30", 6, "2024-03-01", "2024-03-31"},
        {"2023-03-31", 6, "2023-02-01", "2023-02-28"},
        {"2024-01-31", 6, "2023-12-01", "2023-12-31"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.today) + " zt " + std::to_string(c.zt));
        // Declared inside the loop, so each row sets its own day and gives it up again before the
        // next row starts.
        TodayIs today(D(c.today));
        QDateEdit ds1, ds2;
        // A day that no row expects, so an edit the preset failed to set cannot pass by chance.
        ds1.setDate(D("1999-09-09"));
        ds2.setDate(D("1999-09-09"));
        QPushButton Bit;
        int queries = 0;
        // The lambda runs inside the click itself, so it sees the dates exactly as a screen's
        // query would read them.
        QObject::connect(&Bit, &QPushButton::clicked, [&] {
            ++queries;
            EXPECT_EQ(ds1.date(), D(c.from));   // both dates are set before the query runs
            EXPECT_EQ(ds2.date(), D(c.to));
        });
        Set_Select_Date(&ds1, &ds2, &Bit, c.zt);
        // Checked again after the call, because the checks in the lambda do not run at all if the
        // button is never clicked.
        EXPECT_EQ(ds1.date(), D(c.from));
        EXPECT_EQ(ds2.date(), D(c.to));
        // Setting two dates must still lead to a single query.
        EXPECT_EQ(queries, 1);
    }
}

TEST(SelectDate, AnUnknownPresetChangesNothingAndDoesNotQuery)
{
    TodayIs today(D("2024-03-11"));
    // 8 is the first number past the last preset, -1 lies just below the first, and 100 is far
    // outside.
    for (int zt : {8, -1, 100}) {
        QDateEdit ds1, ds2;
        // The two edits start on different days, so copying one into the other would also be
        // noticed.
        ds1.setDate(D("2020-01-02"));
        ds2.setDate(D("2020-01-03"));
        QPushButton Bit;
        int queries = 0;
        QObject::connect(&Bit, &QPushButton::clicked, [&] { ++queries; });
        Set_Select_Date(&ds1, &ds2, &Bit, zt);
        EXPECT_EQ(ds1.date(), D("2020-01-02"));
        EXPECT_EQ(ds2.date(), D("2020-01-03"));
        EXPECT_EQ(queries, 0);
    }
}

TEST(SelectDate, ThePresetMenuCarriesEachNumberAndCaption)
{
    TodayIs today(D("2024-03-11"));
    QWidget screen;
    auto* ds1 = new QDateEdit(&screen);
    auto* ds2 = new QDateEdit(&screen);
    auto* Bit = new QPushButton(&screen);
    int queries = 0;
    QObject::connect(Bit, &QPushButton::clicked, [&] { ++queries; });
    QMenu* menu = CreateSelectDateMenu(&screen, ds1, ds2, Bit);
    const QList<QAction*> items = menu->actions();
    // Stops the test on a wrong count, because the loop and the trigger below index the items up
    // to 7.
    ASSERT_EQ(items.size(), 8);
    const QStringList captions = {"今天", "昨天", "前天", "本周", "上周", "本月", "上月", "所有"};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(items[i]->text(), captions[i]);
        // The action carries the preset number as its data, and that number equals its place in
        // the menu. Reordering the entries without their numbers would break this.
        EXPECT_EQ(items[i]->data().toInt(), i);
    }
    // Goes the whole way from the menu entry through the preset to the button: with today at
    // 2024-03-11, last month is all of February, leap day included.
    items[6]->trigger();   // 上月
    EXPECT_EQ(ds1->date(), D("2024-02-01"));
    EXPECT_EQ(ds2->date(), D("2024-02-29"));
    EXPECT_EQ(queries, 1);
}

// --- ChangeDateTime -----------------------------------------------------------------------------------

TEST(QueryDateText, ChangeDateTimeReadsTheFixedFormats)
{
    struct Case {
        const char* text;
        QDateTime expected;
    };
    // A date alone means midnight, missing seconds count as zero, and month, day and hour may have
    // one digit: "2024-3-1 8:05" gives 08:05:00 on 1 March. Blanks around the text are dropped.
    const Case cases[] = {
        {"2024-03-11", QDateTime(QDate(2024, 3, 11), QTime(0, 0))},
        {"2024-03-11 08:05:09", QDateTime(QDate(2024, 3, 11), QTime(8, 5, 9))},
        {"2024-3-1 8:05", QDateTime(QDate(2024, 3, 1), QTime(8, 5))},
        {"  2024-02-29 23:59:59 ", QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59))},
        {"2000-01-01 00:00:00", QDateTime(QDate(2000, 1, 1), QTime(0, 0))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ChangeDateTime(QString::fromLatin1(c.text)), c.expected);
    }
}

TEST(QueryDateText, ChangeDateTimeRefusesOtherText)
{
    // The refused texts have the wrong separator or order, a day the calendar lacks (29 February
    // 2023), an hour or minute out of range, a "T" between date and time, a time without a date,
    // or an hour without minutes.
    for (const char* text : {"", "abc", "2024/03/11", "11-03-2024", "2024-02-30", "2023-02-29", "2024-13-01",
                             "2024-03-11 25:00:00", "2024-03-11 10:60", "2024-03-11T08:00:00", "08:00:00", "2024-03-11 8"}) {
        SCOPED_TRACE(text);
        try {
            ChangeDateTime(QString::fromLatin1(text));
            // Reached only when nothing was thrown. It records the failure and lets the loop go on
            // to the remaining texts.
            ADD_FAILURE() << "accepted";
        } catch (const EConvertError& e) {
            // The message quotes the text exactly as it was given, so an empty text shows as two
            // quotes with nothing between them.
            EXPECT_EQ(e.text(), QStringLiteral("'%1'不是有效的日期时间！").arg(QString::fromLatin1(text)));
        }
    }
}

// --- Get_Selectck -------------------------------------------------------------------------------------

TEST(QueryFilter, GetSelectckQuotesTheChoicesAfterTheAllEntry)
{
    struct Case {
        QStringList items;
        const char* expected;
    };
    // The first entry is left out whatever it says, and the others are quoted and joined with
    // commas. A quote inside a name is doubled, so x''y becomes 'x''''y' and a name holding SQL
    // stays one literal. With nothing after the first entry the result is '无', so the list is
    // never empty.
    const Case cases[] = {
        {{"所有仓库", "A", "B"}, "'A','B'"},
        {{"所有仓库", "总仓"}, "'总仓'"},
        {{"所有仓库", "O'Neil's", "x''y"}, "'O''Neil''s','x''''y'"},
        {{"所有仓库", "a') or 1=1 --"}, "'a'') or 1=1 --'"},
        {{"所有仓库"}, "'无'"},
        {{}, "'无'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items.join('|').toStdString());
        QComboBox AdvComboBox1;
        AdvComboBox1.addItems(c.items);
        EXPECT_EQ(Get_Selectck(&AdvComboBox1), QString::fromUtf8(c.expected));
    }
    // A missing combo box gives the same placeholder as an empty one.
    EXPECT_EQ(Get_Selectck(nullptr), QStringLiteral("'无'"));
}

// --- PosEx ---------------------------------------------------------------------------------------------

TEST(GridRoutines, PosExFindsTheNthOccurrence)
{
    struct Case {
        const char* sub;
        const char* s;
        int times;
        int expected;
    };
    // Positions count from 1, and 0 means not found. They count characters, not UTF-8 bytes: the
    // second ";" in "现金;银行;微信" is at 6. In "aaaa" the text "aa" starts at 1, 2 and 3, so asking
    // for the fourth gives 3.
    const Case cases[] = {
        {",", "a,b,c", 1, 2},
        {",", "a,b,c", 2, 4},
        {",", "a,b", 3, 2},      // fewer occurrences than asked for: the last one found
        {",", "a,b,c", 5, 4},
        {",", "abc", 1, 0},
        {";", "现金;银行;微信", 2, 6},
        {"aa", "aaaa", 2, 2},    // occurrences may overlap
        {"aa", "aaaa", 3, 3},
        {"aa", "aaaa", 4, 3},
        {",", "a,b,c", 0, 0},
        {",", "a,b,c", -1, 0},
        {"", "abc", 1, 0},
        {",", "", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sub) + " in " + c.s + " #" + std::to_string(c.times));
        EXPECT_EQ(PosEx(QString::fromUtf8(c.sub), QString::fromUtf8(c.s), c.times), c.expected);
    }
}

// --- CDS_Copy, Select_SpxxZt, Create_CDS_Pltj, StreamToVariant ------------------------------------------

TEST(GridRoutines, CdsCopyMakesAOneRowCopyOfTheCurrentRow)
{
    TClientDataSet source;
    source.setData(ProductsPacket());
    // Record numbers count from 1, so this is the packet's last row, "002".
    source.SetRecNo(3);
    TClientDataSet target;
    target.setData(ProductsPacket());   // whatever it held goes
    // Gives the target a field the source lacks. The equal field counts below show that the old
    // structure went along with the old rows.
    target.AddFieldDef("extra", FieldType::Integer);
    CDS_Copy(source, target);
    ASSERT_EQ(target.RecordCount(), 1);
    ASSERT_EQ(target.FieldCount(), source.FieldCount());
    for (int i = 0; i < source.FieldCount(); ++i) {
        EXPECT_EQ(target.Fields()[i], source.Fields()[i]);
        // Compares the stored values, so a type lost on the way through text would be noticed.
        EXPECT_EQ(target.Field(i).RawValue(), source.Field(i).RawValue());
    }
    EXPECT_EQ(target.FieldByName("P_ID").AsString(), QStringLiteral("002"));
    // The copied row must be posted, not left in an open insert.
    EXPECT_EQ(target.State(), dsBrowse);

    // Onto itself: the current row stays, alone.
    source.SetRecNo(2);
    // With source and target the same object, the row has to be read before the target is cleared,
    // or there would be nothing left to copy.
    CDS_Copy(source, source);
    ASSERT_EQ(source.RecordCount(), 1);
    EXPECT_EQ(source.FieldByName("P_ID").AsString(), QStringLiteral("001"));
}

TEST(GridRoutines, SelectSpxxZtTicksAndUnticksEveryRowAndKeepsTheCurrentOne)
{
    TClientDataSet cds;
    cds.setData(ProductsPacket());
    cds.SetRecNo(2);
    int changes = 0;
    QObject::connect(&cds, &TClientDataSet::dataSetChanged, [&] { ++changes; });
    for (bool zt : {true, false}) {
        Select_SpxxZt(cds, zt);
        EXPECT_EQ(cds.RecNo(), 2);
        // Reads by row index from 0 without moving the cursor, unlike RecNo, which counts from 1.
        for (int r = 0; r < cds.RecordCount(); ++r) EXPECT_EQ(std::get<bool>(cds.value(r, cds.FieldIndex("P_SelectZt"))), zt);
    }
    EXPECT_EQ(changes, 2);   // one refresh per call, not one per row

    // Filtered on the tick: unticking empties the view without skipping rows.
    Select_SpxxZt(cds, true);
    cds.SetFilter([](const TClientDataSet& d) { return d.FieldByName("P_SelectZt").AsBoolean(); });
    cds.SetFiltered(true);
    // Each row leaves the view as soon as its tick is cleared. A walk that then stepped to the
    // next record would miss the row that had moved up.
    Select_SpxxZt(cds, false);
    // The filter must be off before checking, or rows that kept their tick would be the only ones
    // seen.
    cds.SetFiltered(false);
    for (int r = 0; r < cds.RecordCount(); ++r) EXPECT_FALSE(std::get<bool>(cds.value(r, cds.FieldIndex("P_SelectZt"))));

    // A read-only tick or data set is left alone.
    cds.FieldByName("P_SelectZt").SetReadOnly(true);
    Select_SpxxZt(cds, true);
    EXPECT_FALSE(cds.FieldByName("P_SelectZt").AsBoolean());
    cds.FieldByName("P_SelectZt").SetReadOnly(false);
    cds.SetReadOnly(true);
    Select_SpxxZt(cds, true);
    EXPECT_FALSE(cds.FieldByName("P_SelectZt").AsBoolean());
    cds.SetReadOnly(false);

    // Without the field nothing happens.
    TClientDataSet other;
    other.AddFieldDef("x", FieldType::Integer);
    other.CreateDataSet();
    // Passes if the call returns without throwing.
    Select_SpxxZt(other, true);
}

TEST(GridRoutines, CreateCdsPltjDefinesTheBatchPricePacket)
{
    TClientDataSet cds;
    Create_CDS_Pltj(cds);
    // The second call meets a data set that is already open and has its fields, which must not be
    // added twice.
    Create_CDS_Pltj(cds);   // a second call gives the same packet
    const std::vector<engine::FieldDef> expected = {
        {"dzl", FieldType::Float, 0},       {"sptj", FieldType::Boolean, 0},      {"tjje", FieldType::Money, 0},
        {"hytjje", FieldType::Money, 0},    {"rq_zt", FieldType::Integer, 0},     {"rq1", FieldType::String, 20},
        {"rq2", FieldType::String, 20},     {"rq3", FieldType::String, 20},       {"dxzk", FieldType::Boolean, 0},
        {"Chain_ID", FieldType::String, 50}, {"u_name", FieldType::String, 50},   {"P_RetailPrice", FieldType::Money, 0},
        {"P_Member_Price", FieldType::Money, 0}, {"zsz_zt", FieldType::Integer, 0}, {"hydjyh", FieldType::Boolean, 0},
        {"hydjyh_splx", FieldType::Boolean, 0}, {"lbtj", FieldType::Boolean, 0}, {"P_Specifications", FieldType::String, 50},
        {"p_id", FieldType::String, 50},
    };
    // Compares names, types, sizes and also the order of the fields.
    EXPECT_EQ(cds.Fields(), expected);
    EXPECT_TRUE(cds.Active());
    EXPECT_EQ(cds.RecordCount(), 0);
}

TEST(GridRoutines, StreamToVariantTakesTheWholeStreamFromItsStart)
{
    // The length is given because the data holds a zero byte, at which a plain C string would end.
    QByteArray bytes("\xFF\xD8\x00logo\x01\xFF\xD9", 10);
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    // Leaves the stream in the middle. The result must still begin with byte 0.
    stream.seek(5);
    const engine::Variant v = StreamToVariant(stream);
    ASSERT_TRUE(v.isBytes());
    EXPECT_EQ(*v.bytes, std::string(bytes.constData(), 10));

    QBuffer empty;
    empty.open(QIODevice::ReadOnly);
    const engine::Variant none = StreamToVariant(empty);
    // An empty stream gives a byte value of length zero, which is not the same as a null value.
    ASSERT_TRUE(none.isBytes());
    EXPECT_TRUE(none.bytes->empty());
}
