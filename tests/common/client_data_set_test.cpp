/*
 * Pins down how the in-memory data set behaves for screens written in the Delphi style: open,
 * move, edit, post, sort, filter, find and sum. Most tests load the same four goods rows with
 * setData, act on the data set, and compare one column in view order or the text of a thrown
 * error. The view, which is the rows as sorted and filtered, is checked apart from data(), which
 * keeps the load order and the hidden rows. Later tests cover the signals, the trip through JSON,
 * and fields looked up by name.
 */
#include "common/data/client_data_set.h"

#include "engine/packet/packet_codec.h"

#include <gtest/gtest.h>

#include <string>

using engine::FieldType;
using engine::Money;
using engine::Packet;
using engine::Row;

namespace {

// Turns text into Money and fails the running test if the text does not parse, so a mistyped
// expected value is noticed.
Money money(const char* text)
{
    Money m;
    EXPECT_TRUE(Money::parse(text, m)) << text;
    return m;
}

// P_ID, P_Name, qty, price, rq, ok, rate
Packet goodsPacket()
{
    Packet p;
    p.fields = {{"P_ID", FieldType::String, 20},   {"P_Name", FieldType::String, 50}, {"qty", FieldType::Integer, 0},
                {"price", FieldType::Money, 0},    {"rq", FieldType::DateTime, 0},    {"ok", FieldType::Boolean, 0},
                {"rate", FieldType::Float, 0}};
    // The parameter types matter: they turn the plain literals into the exact value types a Row
    // holds, such as an int into std::int64_t.
    auto row = [](const char* id, const char* name, std::int64_t qty, const char* price, const char* rq, bool ok, double rate) {
        Money m;
        Money::parse(price, m);
        return Row{std::string(id), std::string(name), qty, m, std::string(rq), ok, rate};
    };
    // The rows are out of order on purpose, 003, 001, 002, 004, so load order and sorted order can
    // be told apart. "Apple" and "apple" differ only in case and make a tie when sorted by name.
    p.rows.push_back(row("003", "cherry", 7, "3.5", "2024-03-01 10:00:00", true, 0.5));
    p.rows.push_back(row("001", "Apple", 2, "12.3456", "2024-01-15", false, 1.25));
    p.rows.push_back(row("002", "banana", 9, "0.01", "2023-12-31 23:59:59", true, 2));
    p.rows.push_back(row("004", "apple", 5, "100", "2024-02-29", false, 0));
    return p;
}

// Collects one field over the visible rows in view order, then puts the cursor back. Call it in
// Browse state only, because moving posts or cancels a pending record. Controls are disabled so
// that listeners do not follow the walk.
std::vector<std::string> column(TClientDataSet& ds, const QString& field)
{
    std::vector<std::string> out;
    ds.DisableControls();
    const int saved = ds.RecNo();
    for (ds.First(); !ds.Eof(); ds.Next()) out.push_back(ds.FieldByName(field).AsString().toStdString());
    ds.SetRecNo(saved);
    ds.EnableControls();
    return out;
}

// Runs f and gives back the text of its EDatabaseError, or "(no error)". Another type of exception
// passes through and fails the test.
std::string errorText(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EDatabaseError& e) {
        return e.what();
    }
    return "(no error)";
}

} // namespace

TEST(ClientDataSet, CreateDataSetFromFieldDefsAndAppend)
{
    TClientDataSet ds;
    EXPECT_FALSE(ds.Active());
    ds.AddFieldDef("dzl", FieldType::Float);
    ds.AddFieldDef("tjje", FieldType::Money);
    ds.AddFieldDef("Chain_ID", FieldType::String, 50);
    ds.CreateDataSet();
    EXPECT_TRUE(ds.Active());
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_EQ(ds.FieldCount(), 3);
    EXPECT_EQ(ds.FieldByName("chain_id").Size(), 50);
    // With no rows there is no current record: the number is 0, and Eof and Bof are both true at
    // once.
    EXPECT_EQ(ds.RecNo(), 0);
    EXPECT_TRUE(ds.Eof());
    EXPECT_TRUE(ds.Bof());

    ds.Append();
    EXPECT_EQ(ds.State(), dsInsert);
    ds.FieldByName("dzl").SetAsFloat(0.85);
    ds.FieldByName("tjje").SetAsString("19.90");
    ds.FieldByName("Chain_ID").SetAsString("总店");
    ds.Post();
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ds.RecNo(), 1);
    EXPECT_DOUBLE_EQ(ds.FieldByName("dzl").AsFloat(), 0.85);
    EXPECT_EQ(ds.FieldByName("tjje").AsMoney(), money("19.9"));
    EXPECT_EQ(ds.FieldByName("Chain_ID").AsString(), QStringLiteral("总店"));
}

TEST(ClientDataSet, SettingAFieldOutsideEditOrInsertThrowsTheExactMessage)
{
    TClientDataSet ds;
    ds.setData(goodsPacket());
    // Both setters and Clear are refused with the same text in Browse state, and the stored value
    // stays as it was.
    EXPECT_EQ(errorText([&] { ds.FieldByName("P_Name").SetAsString("x"); }), "Dataset not in edit or insert mode");
    EXPECT_EQ(errorText([&] { ds.FieldByName("qty").SetAsInteger(1); }), "Dataset not in edit or insert mode");
    EXPECT_EQ(errorText([&] { ds.FieldByName("price").Clear(); }), "Dataset not in edit or insert mode");
    EXPECT_EQ(ds.FieldByName("P_Name").AsString(), QStringLiteral("cherry"));
    EXPECT_EQ(ds.State(), dsBrowse);
}

TEST(ClientDataSet, EditPostCancelInsertDelete)
{
    TClientDataSet ds;
    ds.setData(goodsPacket());
    ds.SetRecNo(2);
    ds.Edit();
    EXPECT_EQ(ds.State(), dsEdit);
    ds.FieldByName("P_Name").SetAsString("Apricot");
    EXPECT_TRUE(ds.Modified());
    EXPECT_EQ(ds.FieldByName("P_Name").AsString(), QStringLiteral("Apricot")); // reads the edit buffer
    ds.Cancel();
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(ds.FieldByName("P_Name").AsString(), QStringLiteral("Apple"));

    ds.Edit();
    ds.FieldByName("P_Name").SetAsString("Apricot");
    ds.Post();
    EXPECT_EQ(ds.FieldByName("P_Name").AsString(), QStringLiteral("Apricot"));
    ds.Post(); // in Browse: nothing
    ds.Cancel();
    EXPECT_EQ(ds.FieldByName("P_Name").AsString(), QStringLiteral("Apricot"));

    // Insert goes before the current record, Append at the end.
    ds.SetRecNo(2);
    // The new record takes place 2 and pushes 001 down to place 3.
    ds.Insert();
    ds.FieldByName("P_ID").SetAsString("00X");
    ds.Post();
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_EQ(column(ds, "P_ID"), (std::vector<std::string>{"003", "00X", "001", "002", "004"}));
    ds.Append();
    ds.FieldByName("P_ID").SetAsString("005");
    ds.Post();
    EXPECT_EQ(ds.RecNo(), 6);
    EXPECT_EQ(ds.RecordCount(), 6);

    // Delete: the next record becomes current; deleting the last one leaves Eof set.
    ds.SetRecNo(2);
    // Removes 00X; 001 moves up into place 2 and becomes current, so Eof stays false.
    ds.Delete();
    EXPECT_EQ(ds.FieldByName("P_ID").AsString(), QStringLiteral("001"));
    EXPECT_FALSE(ds.Eof());
    ds.Last();
    // Removes 005, the last row. With no next record the cursor falls back to 004, but Eof is set
    // so that a loop can end.
    ds.Delete();
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.FieldByName("P_ID").AsString(), QStringLiteral("004"));
    EXPECT_EQ(column(ds, "P_ID"), (std::vector<std::string>{"003", "001", "002", "004"}));

    // Delete while appending cancels the new record.
    ds.Append();
    ds.Delete();
    EXPECT_EQ(ds.RecordCount(), 4);
    EXPECT_EQ(ds.State(), dsBrowse);
}

TEST(ClientDataSet, DeleteInALoopAsDelphiCodeDoes)
{
    TClientDataSet ds;
    ds.setData(goodsPacket());
    ds.First();
    while (!ds.Eof()) {
        // Delete already brings the next record under the cursor, so Next is called only for a
        // kept row; calling it after both would skip rows. Trace: 003 goes, 001 stays, 002 goes,
        // 004 stays, and Next then sets Eof.
        if (ds.FieldByName("ok").AsBoolean()) ds.Delete();
        else ds.Next();
    }
    EXPECT_EQ(column(ds, "P_ID"), (std::vector<std::string>{"001", "004"}));
    // This loop ends only because deleting the last row sets Eof.
    ds.First();
    while (!ds.Eof()) ds.Delete();
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_EQ(errorText([&] { ds.Delete(); }), "Cannot perform this operation on an empty dataset");
}

TEST(ClientDataSet, EditOnEmptyInsertsAndNavigationPostsOrCancels)
{
    TClientDataSet ds;
    ds.AddFieldDef("a", FieldType::String, 10);
    ds.CreateDataSet();
    // There is no record to edit, so Edit starts a new one and the state is dsInsert, not dsEdit.
    ds.Edit();
    EXPECT_EQ(ds.State(), dsInsert);
    ds.FieldByName("a").SetAsString("x");
    ds.Next(); // a modified record is posted
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(ds.RecordCount(), 1);

    ds.Append();
    ds.First(); // an unmodified new record is cancelled
    EXPECT_EQ(ds.RecordCount(), 1);

    ds.Edit();
    ds.FieldByName("a").SetAsString("y");
    // The pending "y" is posted before the new record opens, so the Cancel below drops only the
    // new record and "y" is kept.
    ds.Append(); // posts the edit first
    ds.Cancel();
    EXPECT_EQ(ds.FieldByName("a").AsString(), QStringLiteral("y"));
}

TEST(ClientDataSet, NewRecordDefaultsAndRefusedPost)
{
    TClientDataSet ds;
    ds.setData(goodsPacket());
    // Defaults set in this handler do not count as a change by the user. Modified stays false, so
    // leaving the record untouched would still cancel it.
    ds.OnNewRecord = [](TClientDataSet& d) { d.FieldByName("qty").SetAsInteger(1); };
    // Throwing here refuses the post. The record stays open in dsInsert with its values, so the
    // missing P_ID can be filled in and Post tried again.
    ds.BeforePost = [](TClientDataSet& d) {
        if (d.FieldByName("P_ID").AsString().isEmpty()) throw EDatabaseError("编号不能为空！");
    };
    ds.Append();
    EXPECT_EQ(ds.FieldByName("qty").AsInteger(), 1);
    EXPECT_FALSE(ds.Modified());
    ds.FieldByName("P_Name").SetAsString("x");
    EXPECT_EQ(errorText([&] { ds.Post(); }), "编号不能为空！");
    EXPECT_EQ(ds.State(), dsInsert);
    ds.FieldByName("P_ID").SetAsString("009");
    ds.Post();
    EXPECT_EQ(ds.RecordCount(), 5);
    EXPECT_EQ(ds.FieldByName("qty").AsInteger(), 1);
}

TEST(ClientDataSet, FieldNamesWithoutRegardToCase)
{
    TClientDataSet ds;
    ds.setData(goodsPacket());
    EXPECT_EQ(ds.FieldByName("p_name").AsString(), QStringLiteral("cherry"));
    EXPECT_EQ(ds.FieldByName("P_NAME").AsString(), QStringLiteral("cherry"));
    // Any spelling finds the field, but FieldName gives the name as it was defined.
    EXPECT_EQ(ds.FieldByName("P_NAME").FieldName(), QStringLiteral("P_Name"));
    EXPECT_EQ(ds.FieldIndex("PRICE"), 3);
    EXPECT_TRUE(ds.HasField("Rq"));
    // FindField answers an unknown name with an invalid field, while FieldByName throws for it.
    EXPECT_FALSE(ds.FindField("nope").isValid());
    EXPECT_TRUE(ds.FindField("QTY").isValid());
    EXPECT_EQ(errorText([&] { ds.FieldByName("nope"); }), "Field 'nope' not found");
}

TEST(ClientDataSet, NavigationEofBof)
{
    TClientDataSet ds;
    ds.setData(goodsPacket());
    EXPECT_TRUE(ds.Bof());
    EXPECT_FALSE(ds.Eof());
    int n = 0;
    // Eof is a flag and not a place after the rows: when the loop ends the cursor is still on row
    // 4.
    for (ds.First(); !ds.Eof(); ds.Next()) ++n;
    EXPECT_EQ(n, 4);
    EXPECT_EQ(ds.RecNo(), 4);
    // Going back from Eof leaves row 4 for row 3 and clears the flag.
    ds.Prior();
    EXPECT_EQ(ds.RecNo(), 3);
    EXPECT_FALSE(ds.Eof());
    ds.First();
    // Prior on the first row stays there and sets Bof.
    ds.Prior();
    EXPECT_TRUE(ds.Bof());
    ds.MoveBy(2);
    EXPECT_EQ(ds.RecNo(), 3);
    // A jump past the end stops at the last row: from 3 by 10 gives row 4 with Eof set.
    ds.MoveBy(10);
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.RecNo(), 4);
    ds.Last();
    EXPECT_TRUE(ds.Eof());
    ds.SetRecNo(1);
    EXPECT_EQ(ds.FieldByName("P_ID").AsString(), QStringLiteral("003"));
}

TEST(ClientDataSet, ValueConversionsAtTheAccessor)
{
    TClientDataSet ds;
    ds.setData(goodsPacket());
    ds.SetRecNo(2);
    EXPECT_EQ(ds.FieldByName("price").AsString(), QStringLiteral("12.3456"));
    EXPECT_EQ(ds.FieldByName("price").AsInteger(), 12);
    EXPECT_EQ(ds.FieldByName("qty").AsString(), QStringLiteral("2"));
    EXPECT_EQ(ds.FieldByName("ok").AsString(), QStringLiteral("False"));
    EXPECT_EQ(ds.FieldByName("rate").AsString(), QStringLiteral("1.25"));
    // A date stored without a time reads as midnight.
    EXPECT_EQ(ds.FieldByName("rq").AsDateTime(), QDateTime(QDate(2024, 1, 15), QTime(0, 0)));
    EXPECT_EQ(ds.FieldByName("P_ID").AsInteger(), 1);
    EXPECT_EQ(ds.FieldByName("qty").Value(), QVariant(qlonglong(2)));

    ds.Edit();
    ds.FieldByName("price").SetAsString("0.1250");
    // The raw value counts ten-thousandths, so 0.1250 is 1250.
    EXPECT_EQ(ds.FieldByName("price").AsMoney().raw(), 1250);
    // The double nearest to 0.07 is rounded to the exact amount, raw 700.
    ds.FieldByName("price").SetAsFloat(0.07);
    EXPECT_EQ(ds.FieldByName("price").AsMoney().raw(), 700);
    // Empty text makes a number field null, which reads as 0; only IsNull tells it from a real 0.
    ds.FieldByName("qty").SetAsString("");
    EXPECT_TRUE(ds.FieldByName("qty").IsNull());
    EXPECT_EQ(ds.FieldByName("qty").AsInteger(), 0);
    // Text that is not a number is refused with an error instead of being stored as 0.
    EXPECT_EQ(errorText([&] { ds.FieldByName("qty").SetAsString("abc"); }), "'abc' is not a valid integer value");
    ds.FieldByName("ok").SetAsString("True");
    EXPECT_TRUE(ds.FieldByName("ok").AsBoolean());
    ds.FieldByName("ok").SetAsInteger(0);
    EXPECT_FALSE(ds.FieldByName("ok").AsBoolean());
    ds.FieldByName("rq").SetAsDateTime(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
    EXPECT_EQ(ds.FieldByName("rq").AsString(), QStringLiteral("2024-05-06 07:08:09"));
    // A fraction put into an integer field is rounded, not cut: 3.6 gives 4.
    ds.FieldByName("qty").SetValue(QVariant(3.6));
    EXPECT_EQ(ds.FieldByName("qty").AsInteger(), 4);
    // An invalid QVariant stands for null, and a null text field reads as an empty string.
    ds.FieldByName("P_Name").SetValue(QVariant());
    EXPECT_TRUE(ds.FieldByName("P_Name").IsNull());
    EXPECT_EQ(ds.FieldByName("P_Name").AsString(), QString());
    ds.Post();
    EXPECT_EQ(ds.FieldByName("price").AsString(), QStringLiteral("0.07"));
}

TEST(ClientDataSet, IndexByFieldsAscendingAndDescending)
{
    TClientDataSet ds;
    ds.setData(goodsPacket());
    // Text sorts without regard to case; ties keep the load order (stable).
    ds.SetIndexFieldNames("P_Name");
    // Apple and apple compare as equal, so 001 comes before 004 because it was loaded first.
    EXPECT_EQ(column(ds, "P_ID"), (std::vector<std::string>{"001", "004", "002", "003"}));
    // The second argument names the fields that run downwards. Here only P_ID does, so the tie now
    // gives 004 before 001 while the names still go up.
    ds.SetIndexFieldNames("P_Name;P_ID", "P_ID");
    EXPECT_EQ(column(ds, "P_ID"), (std::vector<std::string>{"004", "001", "002", "003"}));
    // Amounts compare as numbers: 100, 12.3456, 3.5, 0.01. As text, "3.5" would come before "100".
    ds.SetIndexFieldNames("price", "price");
    EXPECT_EQ(column(ds, "P_ID"), (std::vector<std::string>{"004", "001", "003", "002"}));
    ds.SetIndexFieldNames("rq");
    EXPECT_EQ(column(ds, "P_ID"), (std::vector<std::string>{"002", "001", "004", "003"}));
    EXPECT_EQ(ds.IndexFieldNames(), QStringLiteral("rq"));
    // An empty list of fields drops the sorting and the load order is back.
    ds.SetIndexFieldNames(QString());
    EXPECT_EQ(column(ds, "P_ID"), (std::vector<std::string>{"003", "001", "002", "004"}));
    EXPECT_EQ(errorText([&] { ds.SetIndexFieldNames("nope"); }), "Field 'nope' not found");

    // Named indexes as DsSort uses them.
    ds.AddIndex("px", "qty", true);
    ds.SetIndexName("px");
    EXPECT_EQ(column(ds, "qty"), (std::vector<std::string>{"9", "7", "5", "2"}));
    EXPECT_EQ(ds.IndexName(), QStringLiteral("px"));
    // The index is switched off before it is deleted, so the view does not depend on an index that
    // is gone.
    ds.SetIndexName(QString());
    ds.DeleteIndex("px");
    EXPECT_FALSE(ds.HasIndex("px"));
    EXPECT_EQ(column(ds, "P_ID"), (std::vector<std::string>{"003", "001", "002", "004"}));
    EXPECT_EQ(errorText([&] { ds.SetIndexName("px"); }), "Index 'px' not found");
}

TEST(ClientDataSet, IndexOrdersNullsFirstAndChineseByCodePoint)
{
    TClientDataSet ds;
    Packet p;
    p.fields = {{"n", FieldType::String, 20}};
    for (const char* s : {"奶粉", "", "Zebra", "尿裤", "apple"}) p.rows.push_back(Row{std::string(s)});
    p.rows.push_back(Row{std::monostate{}});
    ds.setData(std::move(p));
    ds.SetIndexFieldNames("n");
    // The null and the empty text both read as "" here; the IsNull check on the first row shows
    // that the null comes before the empty text.
    EXPECT_EQ(column(ds, "n"), (std::vector<std::string>{"", "", "apple", "Zebra", "奶粉", "尿裤"}));
    ds.First();
    EXPECT_TRUE(ds.FieldByName("n").IsNull());
    ds.SetIndexFieldNames("n", "n");
    EXPECT_EQ(column(ds, "n"), (std::vector<std::string>{"尿裤", "奶粉", "Zebra", "apple", "", ""}));
    ds.Last();
    EXPECT_TRUE(ds.FieldByName("n").IsNull());
    // A new record finds its place among them.
    ds.Append();
    ds.FieldByName("n").SetAsString("BABY");
    ds.Post();
    // Downwards and without regard to case, BABY falls between Zebra and apple, which is place 4.
    EXPECT_EQ(ds.RecNo(), 4);
}

TEST(ClientDataSet, IndexKeepsTheCurrentRecordAndFollowsPosts)
{
    TClientDataSet ds;
    ds.setData(goodsPacket());
    ds.SetRecNo(3); // 002 banana
    ds.SetIndexFieldNames("P_ID");
    EXPECT_EQ(ds.FieldByName("P_ID").AsString(), QStringLiteral("002"));
    // Row 002 was third as loaded and is second by P_ID. Sorting changes the number of the current
    // record but not which record is current.
    EXPECT_EQ(ds.RecNo(), 2);

    // An edited key moves the record to its place and it stays current.
    ds.Edit();
    ds.FieldByName("P_ID").SetAsString("010");
    ds.Post();
    EXPECT_EQ(ds.RecNo(), 4);
    EXPECT_EQ(column(ds, "P_ID"), (std::vector<std::string>{"001", "003", "004", "010"}));

    // A new record goes to its place in the index.
    ds.Append();
    // Keys are compared as text, so "0035" comes after "003" and before "004", which is place 3.
    ds.FieldByName("P_ID").SetAsString("0035");
    ds.Post();
    EXPECT_EQ(ds.RecNo(), 3);
    EXPECT_EQ(column(ds, "P_ID"), (std::vector<std::string>{"001", "003", "0035", "004", "010"}));
    // Data keeps the load order.
    const Packet saved = ds.data();
    ASSERT_EQ(saved.rows.size(), 5u);
    // The edited row keeps its loaded place, index 2, and the appended one is at the end, index 4,
    // although the view shows them fourth, at first, and third.
    EXPECT_EQ(std::get<std::string>(saved.rows[2][0]), "010");
    EXPECT_EQ(std::get<std::string>(saved.rows[4][0]), "0035");
}

TEST(ClientDataSet, FilterAndIndexTogether)
{
    TClientDataSet ds;
    ds.setData(goodsPacket());
    // The field is looked up once and captured. While the filter runs it reads the record being
    // tested, so no lookup by name is needed for each row.
    const TField qty = ds.FieldByName("qty");
    ds.SetFilter([qty](const TClientDataSet&) { return qty.AsInteger() >= 5; });
    EXPECT_EQ(ds.RecordCount(), 4); // not yet filtered
    ds.SetFiltered(true);
    // Of the quantities 7, 2, 9 and 5 only the 2 fails, so 001 is hidden.
    EXPECT_EQ(ds.RecordCount(), 3);
    EXPECT_EQ(column(ds, "P_ID"), (std::vector<std::string>{"003", "002", "004"}));
    ds.SetIndexFieldNames("P_Name");
    EXPECT_EQ(column(ds, "P_ID"), (std::vector<std::string>{"004", "002", "003"}));
    // Only visible rows are added: 100 + 0.01 + 3.5 = 103.51. The 12.3456 of the hidden row is
    // left out.
    EXPECT_EQ(ds.SumMoney("price"), money("103.51"));

    // An edit that fails the filter hides the record.
    ds.First();
    ds.Edit();
    ds.FieldByName("qty").SetAsInteger(1);
    ds.Post();
    EXPECT_EQ(column(ds, "P_ID"), (std::vector<std::string>{"002", "003"}));
    // A new record that fails it is kept but not shown; one that passes shows in index order.
    ds.Append();
    ds.FieldByName("P_ID").SetAsString("005");
    ds.FieldByName("P_Name").SetAsString("aaa");
    ds.FieldByName("qty").SetAsInteger(0);
    ds.Post();
    ds.Append();
    ds.FieldByName("P_ID").SetAsString("006");
    ds.FieldByName("P_Name").SetAsString("date");
    ds.FieldByName("qty").SetAsInteger(50);
    ds.Post();
    EXPECT_EQ(ds.FieldByName("P_ID").AsString(), QStringLiteral("006"));
    EXPECT_EQ(column(ds, "P_ID"), (std::vector<std::string>{"002", "003", "006"}));
    // Four loaded rows and two new ones: data() also holds the rows that the filter hides.
    EXPECT_EQ(ds.data().rows.size(), 6u);

    ds.SetFiltered(false);
    // Without the filter all six appear by name: aaa, Apple, apple, banana, cherry, date.
    EXPECT_EQ(column(ds, "P_ID"), (std::vector<std::string>{"005", "001", "004", "002", "003", "006"}));
    ds.SetIndexFieldNames(QString());
    EXPECT_EQ(column(ds, "P_ID"), (std::vector<std::string>{"003", "001", "002", "004", "005", "006"}));
    ds.SetFiltered(true);
    EXPECT_EQ(column(ds, "P_ID"), (std::vector<std::string>{"003", "002", "006"}));
    // Delete in a filtered view removes the right record.
    ds.SetRecNo(2);
    ds.Delete();
    ds.SetFiltered(false);
    EXPECT_EQ(column(ds, "P_ID"), (std::vector<std::string>{"003", "001", "004", "005", "006"}));
}

TEST(ClientDataSet, Locate)
{
    TClientDataSet ds;
    ds.setData(goodsPacket());
    EXPECT_TRUE(ds.Locate("P_ID", QStringLiteral("002")));
    EXPECT_EQ(ds.RecNo(), 3);
    // The comparison minds case unless loCaseInsensitive is given, and the data holds only Apple
    // and apple.
    EXPECT_FALSE(ds.Locate("P_Name", QStringLiteral("APPLE")));
    EXPECT_EQ(ds.RecNo(), 3); // unchanged when not found
    EXPECT_TRUE(ds.Locate("p_name", QStringLiteral("APPLE"), loCaseInsensitive));
    EXPECT_EQ(ds.RecNo(), 2);
    // With several fields the values come as a list in the same order. The quantity 5 rules out
    // 001, which has 2, and picks 004.
    EXPECT_TRUE(ds.Locate("P_Name;qty", QVariantList{QStringLiteral("apple"), 5}, loCaseInsensitive));
    EXPECT_EQ(ds.FieldByName("P_ID").AsString(), QStringLiteral("004"));
    // loPartialKey accepts the start of a text, so "ban" finds banana.
    EXPECT_TRUE(ds.Locate("P_Name", QStringLiteral("ban"), loPartialKey));
    EXPECT_EQ(ds.FieldByName("P_ID").AsString(), QStringLiteral("002"));
    // The sought value is converted to the field's type, so the text "100" finds the amount 100.
    EXPECT_TRUE(ds.Locate("price", QStringLiteral("100")));
    EXPECT_EQ(ds.FieldByName("P_ID").AsString(), QStringLiteral("004"));
    EXPECT_TRUE(ds.Locate("price", 3.5));
    EXPECT_EQ(ds.FieldByName("P_ID").AsString(), QStringLiteral("003"));
    EXPECT_TRUE(ds.Locate("qty", QStringLiteral("9")));
    EXPECT_EQ(ds.FieldByName("P_ID").AsString(), QStringLiteral("002"));
    // A value that cannot be converted simply matches no row, while an unknown field name is an
    // error.
    EXPECT_FALSE(ds.Locate("qty", QStringLiteral("abc")));
    EXPECT_EQ(errorText([&] { ds.Locate("nope", 1); }), "Field 'nope' not found");
    // With an index, Locate finds the first in index order.
    ds.SetIndexFieldNames("P_Name", "P_Name");
    EXPECT_TRUE(ds.Locate("P_Name", QStringLiteral("apple"), loCaseInsensitive));
    // Downwards the names run cherry, banana, then the two apples. The tie keeps the load order
    // even when sorting downwards, so 001 is found at row 3.
    EXPECT_EQ(ds.RecNo(), 3);
    EXPECT_EQ(ds.FieldByName("P_ID").AsString(), QStringLiteral("001"));
}

TEST(ClientDataSet, MoneySumsAreExactOverManyRows)
{
    TClientDataSet ds;
    ds.AddFieldDef("je", FieldType::Money);
    ds.AddFieldDef("sl", FieldType::Float);
    ds.AddFieldDef("n", FieldType::Integer);
    ds.CreateDataSet();
    // Keeps the hundred thousand appends from signalling one by one.
    ds.DisableControls();
    for (int i = 0; i < 100000; ++i) {
        ds.Append();
        ds.FieldByName("je").SetAsFloat(0.01);
        ds.FieldByName("sl").SetAsFloat(0.1);
        ds.FieldByName("n").SetAsInteger(3);
        ds.Post();
    }
    ds.EnableControls();
    EXPECT_EQ(ds.RecordCount(), 100000);
    // 100000 times 0.01 is exactly 1000. Added up as doubles the total could drift, since 0.01 has
    // no exact binary form.
    EXPECT_EQ(ds.SumMoney("je"), Money::fromUnits(1000));
    EXPECT_EQ(ds.SumMoney("je").toString(2), "1000.00");
    EXPECT_EQ(ds.Sum("je"), 1000.0);
    EXPECT_EQ(ds.Sum("n"), 300000.0);
    EXPECT_EQ(ds.SumMoney("n"), Money::fromUnits(300000));
    // This field is a Float, so its sum is compared within a tolerance and not for equality.
    EXPECT_NEAR(ds.Sum("sl"), 10000.0, 1e-6);

    // The walk as a screen writes it gives the same exact total.
    Money total;
    ds.DisableControls();
    for (ds.First(); !ds.Eof(); ds.Next()) total += ds.FieldByName("je").AsMoney();
    ds.EnableControls();
    EXPECT_EQ(total.toString(2), "1000.00");
}

TEST(ClientDataSet, SetDataReplacesFieldDefsAndContents)
{
    TClientDataSet ds;
    ds.setData(goodsPacket());
    ds.SetIndexFieldNames("P_Name");
    ds.Edit();
    // Left unposted on purpose: setData must drop the open edit and return to Browse.
    ds.FieldByName("P_Name").SetAsString("changed");

    Packet other;
    other.fields = {{"DB_Name", FieldType::String, 50}, {"P_Name", FieldType::String, 50}};
    other.rows = {Row{std::string("b"), std::string("y")}, Row{std::string("a"), std::string("x")}};
    ds.setData(other);
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(ds.FieldCount(), 2);
    EXPECT_EQ(ds.FieldDefs().size(), 2u);
    EXPECT_EQ(errorText([&] { ds.FieldByName("qty"); }), "Field 'qty' not found");
    EXPECT_EQ(ds.RecNo(), 1);
    EXPECT_TRUE(ds.Bof());
    // The index on a field that still exists is kept (Select_SQL clears IndexName itself).
    EXPECT_EQ(column(ds, "DB_Name"), (std::vector<std::string>{"a", "b"}));

    Packet third;
    third.fields = {{"id", FieldType::Integer, 0}};
    third.rows = {Row{std::int64_t{2}}, Row{std::int64_t{1}}};
    ds.setData(third);
    EXPECT_TRUE(ds.IndexFieldNames().isEmpty()); // its field is gone
    EXPECT_EQ(column(ds, "id"), (std::vector<std::string>{"2", "1"}));

    // As Select_SQL: clear the index name, then load; the rows show as sent.
    ds.SetIndexFieldNames("id");
    // Clearing the index name also drops the sorting by field names; otherwise the rows would show
    // as 1, 2.
    ds.SetIndexName(QString());
    ds.setData(third);
    EXPECT_EQ(column(ds, "id"), (std::vector<std::string>{"2", "1"}));
}

TEST(ClientDataSet, SetDataMovesRowsInWithoutCopying)
{
    TClientDataSet ds;
    Packet p = goodsPacket();
    // The addresses are taken before the move. If the vector of rows is handed over whole, each
    // row and its text stay where they were; a copy would live at new addresses.
    const Row* firstRow = p.rows.data();
    const char* firstText = std::get<std::string>(p.rows[0][1]).data();
    ds.setData(std::move(p));
    EXPECT_EQ(&ds.row(0), firstRow);
    EXPECT_EQ(std::get<std::string>(ds.row(0)[1]).data(), firstText);
}

TEST(ClientDataSet, PacketRoundTrip)
{
    TClientDataSet ds;
    Packet original = goodsPacket();
    original.fields.push_back({"pic", FieldType::Blob, 0});
    original.fields.push_back({"memo", FieldType::Memo, 0});
    // The length is given because the bytes start with a zero, which would end a plain C string at
    // once. The 0xff is not valid UTF-8, so the JSON form cannot carry these bytes as plain text.
    const engine::Value blob{engine::Bytes{std::string("\x00\xff\x01", 3)}};
    for (auto& r : original.rows) {
        // Makes room for the two added fields, so each row has as many values as the packet has
        // fields.
        r.resize(9);
        r[7] = blob;
    }
    ds.setData(original);
    ds.Append();
    ds.FieldByName("P_ID").SetAsString("新");
    // The smallest negative amount: one ten-thousandth below zero, raw -1 after the round trip.
    ds.FieldByName("price").SetAsString("-0.0001");
    ds.Post();

    const Packet saved = ds.data();
    EXPECT_EQ(saved.fields, original.fields);
    ASSERT_EQ(saved.rows.size(), 5u);
    const Packet decoded = engine::packetFromJson(engine::packetToJson(saved));
    EXPECT_EQ(decoded, saved);

    TClientDataSet again;
    again.setData(decoded);
    // Loading and saving again must change nothing, so a packet can pass through a data set any
    // number of times.
    EXPECT_EQ(again.data(), saved);
    again.Last();
    EXPECT_EQ(again.FieldByName("price").AsMoney().raw(), -1);
    again.First();
    EXPECT_EQ(again.FieldByName("pic").AsBytes(), QByteArray("\x00\xff\x01", 3));

    TClientDataSet copy;
    copy.CopyFrom(again);
    EXPECT_EQ(copy.data(), saved);
    // Emptying removes the rows but keeps the nine fields. The source still has its five rows, so
    // the copy shares none with it.
    copy.EmptyDataSet();
    EXPECT_TRUE(copy.IsEmpty());
    EXPECT_EQ(copy.FieldCount(), 9);
    EXPECT_EQ(again.RecordCount(), 5);
}

// A listener that reads the current record when a row goes (a total, a pole display) sees a row
// that exists: deleting the last row moves the cursor onto the new last one first.
TEST(ClientDataSet, ARowRemovedListenerReadsARowThatExists)
{
    TClientDataSet ds;
    ds.setData(goodsPacket());
    QStringList seen;
    QObject::connect(&ds, &TClientDataSet::rowRemoved, [&](int) { seen << ds.FieldByName("P_ID").AsString(); });
    ds.Last();
    // Steps back to note the row that should become last, 002, and returns to 004 before the
    // delete.
    const QString beforeLast = [&] { ds.Prior(); QString id = ds.FieldByName("P_ID").AsString(); ds.Next(); return id; }();
    ds.Delete();
    // Stops the test here if nothing was heard, because front() on an empty list is undefined.
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen.front(), beforeLast);
    EXPECT_TRUE(ds.Eof());
    while (!ds.IsEmpty()) ds.Delete();
    EXPECT_TRUE(ds.Bof() && ds.Eof());
}

TEST(ClientDataSet, SignalsAndDisableControls)
{
    TClientDataSet ds;
    int reset = 0, inserted = 0, removed = 0, changed = 0, current = 0, states = 0;
    QObject::connect(&ds, &TClientDataSet::dataSetChanged, [&] { ++reset; });
    QObject::connect(&ds, &TClientDataSet::rowInserted, [&](int) { ++inserted; });
    QObject::connect(&ds, &TClientDataSet::rowRemoved, [&](int) { ++removed; });
    QObject::connect(&ds, &TClientDataSet::rowChanged, [&](int) { ++changed; });
    QObject::connect(&ds, &TClientDataSet::currentChanged, [&](int) { ++current; });
    QObject::connect(&ds, &TClientDataSet::stateChanged, [&](TDataSetState) { ++states; });
    ds.setData(goodsPacket());
    EXPECT_EQ(reset, 1);
    ds.Next();
    // One signal from the load and one from Next.
    EXPECT_EQ(current, 2);
    ds.Edit();
    ds.FieldByName("qty").SetAsInteger(4);
    ds.Post();
    // Only a lower bound: setting the field and posting may each report the change.
    EXPECT_GE(changed, 1);
    EXPECT_EQ(states, 3); // Browse (opened), Edit, Browse
    ds.Append();
    ds.FieldByName("P_ID").SetAsString("x");
    ds.Post();
    EXPECT_EQ(inserted, 1);
    // The current row is still the one just posted, so the view is back to four rows.
    ds.Delete();
    EXPECT_EQ(removed, 1);

    reset = inserted = removed = changed = current = 0;
    ds.DisableControls();
    // Each step here would signal by itself; between DisableControls and EnableControls none may
    // get out.
    for (ds.First(); !ds.Eof(); ds.Next()) {
        ds.Edit();
        ds.FieldByName("ok").SetAsBoolean(true);
        ds.Post();
    }
    ds.SetRecNo(1);
    EXPECT_EQ(reset + inserted + removed + changed + current, 0);
    ds.EnableControls();
    // The three posts and all the moves are gathered into one reset and one change of the current
    // row.
    EXPECT_EQ(reset, 1);
    EXPECT_EQ(current, 1);

    // Only the cursor moved: no reset.
    reset = current = 0;
    ds.DisableControls();
    ds.Last();
    ds.EnableControls();
    EXPECT_EQ(reset, 0);
    // With no data changed only the move is reported, so a view need not rebuild itself after a
    // mere walk.
    EXPECT_EQ(current, 1);
}

TEST(ClientDataSet, LookupDoesNotMove)
{
    TClientDataSet ds;
    ds.setData(goodsPacket());
    ds.SetRecNo(2);
    // One result field gives the bare value; several, as on the next line, give a list in the
    // order asked for, with the amount as a double.
    EXPECT_EQ(ds.Lookup("P_ID", QStringLiteral("004"), "P_Name").toString(), QStringLiteral("apple"));
    EXPECT_EQ(ds.Lookup("P_ID", QStringLiteral("004"), "qty;price").toList(), (QVariantList{qlonglong(5), 100.0}));
    // No match gives an invalid QVariant, so it can be told from a field that is empty.
    EXPECT_FALSE(ds.Lookup("P_ID", QStringLiteral("999"), "P_Name").isValid());
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_EQ(ds.FieldByName("P_Name").AsString(), QStringLiteral("Apple"));
}

TEST(ClientDataSet, ReadOnlyDataSetAndFields)
{
    TClientDataSet ds;
    ds.setData(goodsPacket());
    // The mark belongs to the data set's field and not to this handle, so a later lookup, in any
    // spelling, sees it.
    ds.FieldByName("P_ID").SetReadOnly(true);
    EXPECT_FALSE(ds.FieldByName("p_id").CanModify());
    EXPECT_TRUE(ds.FieldByName("P_Name").CanModify());
    // A read-only field does not stop Edit; only setting that one field is refused, and the others
    // can be changed.
    ds.Edit();
    EXPECT_EQ(errorText([&] { ds.FieldByName("P_ID").SetAsString("x"); }), "Field 'P_ID' cannot be modified");
    ds.FieldByName("P_Name").SetAsString("x");
    ds.Post();
    // On the whole data set the mark also blocks fields that are not read-only themselves, and
    // refuses Edit, Append and Delete before the state changes.
    ds.SetReadOnly(true);
    EXPECT_FALSE(ds.FieldByName("P_Name").CanModify());
    EXPECT_EQ(errorText([&] { ds.Edit(); }), "Cannot modify a read-only dataset");
    EXPECT_EQ(errorText([&] { ds.Append(); }), "Cannot modify a read-only dataset");
    EXPECT_EQ(errorText([&] { ds.Delete(); }), "Cannot modify a read-only dataset");
    EXPECT_EQ(ds.State(), dsBrowse);
    ds.SetReadOnly(false);
    ds.setData(goodsPacket()); // new fields: no read-only flags
    EXPECT_TRUE(ds.FieldByName("P_ID").CanModify());
}

TEST(ClientDataSet, ClosedDataSetRefusesEditing)
{
    TClientDataSet ds;
    ds.setData(goodsPacket());
    ds.Close();
    EXPECT_FALSE(ds.Active());
    EXPECT_TRUE(ds.IsEmpty());
    // A closed data set is reported in other words than an empty one, although IsEmpty is true for
    // both.
    EXPECT_EQ(errorText([&] { ds.Append(); }), "Cannot perform this operation on a closed dataset");
}

// Assign gives what the target's own setter gives for the source's value, whatever each side's type.
TEST(ClientDataSet, AssignConvertsAsTheTargetsSetterDoes)
{
    TClientDataSet from;
    from.setData(goodsPacket()); // "003", "cherry", 7, 3.5, ..., true, 0.5
    from.Append();
    from.FieldByName(QStringLiteral("P_ID")).SetAsString(QStringLiteral("009")); // the other fields null
    from.Post();
    TClientDataSet to;
    to.AddFieldDef(QStringLiteral("text"), FieldType::String, 50);
    to.AddFieldDef(QStringLiteral("count"), FieldType::Integer, 0);
    to.AddFieldDef(QStringLiteral("amount"), FieldType::Money, 0);
    to.AddFieldDef(QStringLiteral("number"), FieldType::Float, 0);
    to.AddFieldDef(QStringLiteral("flag"), FieldType::Boolean, 0);
    to.CreateDataSet();
    struct Case {
        const char *target, *source;
        // Record number counted from 1; row 5 is the appended one, where all but P_ID is null.
        int sourceRow;
        const char* expected; // AsString of the target; null: only compared with the setter's
    };
    // A null source gives "0" for the number targets. Count from rate has no expected text: 0.5
    // lies halfway between two integers, and the test only asks that Assign and the setter agree.
    const Case cases[] = {
        {"text", "P_Name", 1, "cherry"}, {"text", "qty", 1, "7"},       {"text", "price", 1, "3.5"},   {"text", "P_Name", 5, ""},
        {"count", "qty", 1, "7"},        {"count", "rate", 1, nullptr}, {"count", "qty", 5, "0"},      {"amount", "price", 1, "3.5"},
        {"amount", "qty", 1, "7"},       {"amount", "price", 5, "0"},   {"number", "rate", 1, "0.5"},  {"number", "price", 2, "12.3456"},
        {"number", "rate", 5, "0"},      {"flag", "ok", 1, "True"},     {"flag", "qty", 1, "True"},
    };
    for (const Case& c : cases) {
        from.SetRecNo(c.sourceRow);
        const TField source = from.FieldByName(QString::fromLatin1(c.source));
        const QString target = QString::fromLatin1(c.target);
        // What the setter of the target's own type makes of the source's value.
        to.Append();
        const TField bySetter = to.FieldByName(target);
        switch (bySetter.DataType()) {
        case FieldType::String: bySetter.SetAsString(source.AsString()); break;
        case FieldType::Integer: bySetter.SetAsInteger(source.AsLargeInt()); break;
        case FieldType::Money: bySetter.SetAsMoney(source.AsMoney()); break;
        case FieldType::Float: bySetter.SetAsFloat(source.AsFloat()); break;
        default: bySetter.SetAsBoolean(source.AsBoolean()); break;
        }
        // Kept as a raw value before Cancel throws the record away. It is the yardstick for
        // Assign.
        const engine::Value expected = bySetter.RawValue();
        to.Cancel();
        // A fresh record, so Assign cannot pass by leaving the setter's value in place.
        to.Append();
        to.FieldByName(target).Assign(source);
        // Comparing raw values also tells a null from a 0, which AsInteger alone would hide.
        EXPECT_EQ(to.FieldByName(target).RawValue(), expected) << c.target << " from " << c.source << " row " << c.sourceRow;
        if (c.expected) {
            EXPECT_EQ(to.FieldByName(target).AsString().toStdString(), c.expected) << c.target << " from " << c.source;
        }
        to.Cancel();
    }
}

// Fields found by name are found again when the data set's fields are defined anew, and not before.
TEST(ClientDataSet, FieldsByNameFollowANewDefinitionOfTheFields)
{
    // Fields are then asked for by their place in this list. "missing" does no harm until it is
    // asked for itself, in the last check.
    TFieldsByName fields{"P_Name", "rate", "missing"};
    TClientDataSet ds;
    ds.setData(goodsPacket());
    const quint64 first = ds.FieldsVersion();
    EXPECT_EQ(fields(ds, 0).AsString(), QStringLiteral("cherry"));
    EXPECT_EQ(fields(ds, 1).Index(), 6);
    ds.setData(goodsPacket()); // the same fields: the same version
    // Equal field definitions keep the version, so places already looked up stay valid when a
    // query is loaded again.
    EXPECT_EQ(ds.FieldsVersion(), first);
    Packet reordered = goodsPacket();
    std::swap(reordered.fields[1], reordered.fields[6]); // rate first, the name last
    // The values are swapped together with the definitions, so each still lies under its own
    // field.
    for (Row& row : reordered.rows) std::swap(row[1], row[6]);
    ds.setData(reordered);
    EXPECT_NE(ds.FieldsVersion(), first);
    // P_Name moved from place 1 to 6. A remembered old place would now read the rate instead of
    // the name.
    EXPECT_EQ(fields(ds, 0).Index(), 6);
    EXPECT_EQ(fields(ds, 0).AsString(), QStringLiteral("cherry"));
    EXPECT_DOUBLE_EQ(fields(ds, 1).AsFloat(), 0.5);
    EXPECT_EQ(errorText([&] { fields(ds, 2); }), "Field 'missing' not found");
}
