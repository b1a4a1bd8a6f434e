/*
 * Checks how a table model shows a TClientDataSet and writes back to it, with the same small
 * packet of three rows in most tests. A test loads the packet into a data set, puts a
 * TDataSetModel on it, then acts on one side and reads the result on the other. Edits, sorts and
 * footers go through the model; inserts, deletes, filters and cursor moves go through the data
 * set, and the model's signals carry them to the views. Model rows count from 0 while RecNo counts
 * from 1, so row 1 is record 2. The data set is declared before the model, and the model before
 * its view, so that they are destroyed in the reverse order.
 */
#include "common/data/data_set_model.h"

#include <QHeaderView>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using engine::FieldType;
using engine::Money;
using engine::Packet;
using engine::Row;

namespace {

Money modelMoney(const char* text)
{
    Money m;
    Money::parse(text, m);
    return m;
}

// P_ID, P_Name, sl (stock quantity, float), je (modelMoney), rq, P_SelectZt, n
Packet linesPacket()
{
    // The rows are deliberately out of P_ID order (003, 001, 002), so a sort visibly moves them.
    // The last row holds nulls in P_Name and rq, and -0.005 sits exactly on a rounding boundary
    // for two decimals.
    Packet p;
    p.fields = {{"P_ID", FieldType::String, 20}, {"P_Name", FieldType::String, 50}, {"sl", FieldType::Float, 0},
                {"je", FieldType::Money, 0},     {"rq", FieldType::DateTime, 0},    {"P_SelectZt", FieldType::Boolean, 0},
                {"n", FieldType::Integer, 0}};
    p.rows.push_back(Row{std::string("003"), std::string("奶粉"), 1.5, modelMoney("12.3456"), std::string("2024-03-01"), true, std::int64_t{3}});
    p.rows.push_back(Row{std::string("001"), std::string("尿裤"), 2.0, modelMoney("-0.005"), std::string("2024-01-02 08:00:00"), false, std::int64_t{-7}});
    p.rows.push_back(Row{std::string("002"), std::monostate{}, 0.125, modelMoney("100"), std::monostate{}, false, std::int64_t{0}});
    return p;
}

// A null field comes back as an empty text here, because toString() on an invalid QVariant gives
// an empty QString.
QString display(const TDataSetModel& m, int row, int column) { return m.data(m.index(row, column), Qt::DisplayRole).toString(); }

} // namespace

TEST(DataSetModel, DefaultColumnsAreAllFieldsTitledByName)
{
    TClientDataSet ds;
    ds.setData(linesPacket());
    TDataSetModel model(&ds);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 7);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("P_Name"));
    EXPECT_EQ(model.headerData(2, Qt::Vertical).toInt(), 3);
    // The lookup ignores case: "p_name" finds the field P_Name at column 1.
    EXPECT_EQ(model.ColumnOfField("p_name"), 1);

    // A packet with other fields resets the default columns.
    Packet other;
    other.fields = {{"DB_Name", FieldType::String, 50}};
    other.rows = {Row{std::string("a")}};
    // The model is already attached, so this load has to reach it through the data set. Seven
    // default columns shrink to one and three rows to one.
    ds.setData(other);
    EXPECT_EQ(model.columnCount(), 1);
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(display(model, 0, 0), QStringLiteral("a"));
}

TEST(DataSetModel, ChosenColumnsAndFormatting)
{
    TClientDataSet ds;
    ds.setData(linesPacket());
    TDataSetModel model(&ds);
    TGridColumn id;
    id.FieldName = "P_ID";
    id.Title = "商品编号";
    TGridColumn qty;
    qty.FieldName = "sl";
    qty.Title = "数量";
    qty.Decimals = 3;
    model.SetColumns({id, qty});
    // AddColumn appends after the two columns just set, so je becomes column 2, and P_Name, added
    // last, becomes column 6. The indexes below follow this order and not the order of the
    // packet's fields.
    model.AddColumn("je", "金额");
    model.AddColumn("rq", "日期");
    model.AddColumn("P_SelectZt", "选择");
    model.AddColumn("n", "件数");
    model.AddColumn("P_Name", "名称");
    ASSERT_EQ(model.columnCount(), 7);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("商品编号"));
    EXPECT_EQ(model.headerData(2, Qt::Horizontal, TDataSetModel::FieldNameRole).toString(), QStringLiteral("je"));

    EXPECT_EQ(display(model, 0, 0), QStringLiteral("003"));
    // Decimals = 3 pads 1.5 to three places; 0.125 below fills them exactly.
    EXPECT_EQ(display(model, 0, 1), QStringLiteral("1.500"));
    EXPECT_EQ(display(model, 2, 1), QStringLiteral("0.125"));
    // A money column without Decimals shows two places and rounds halves away from zero: 12.3456
    // gives 12.35 and -0.005 gives -0.01.
    EXPECT_EQ(display(model, 0, 2), QStringLiteral("12.35"));
    EXPECT_EQ(display(model, 1, 2), QStringLiteral("-0.01"));
    EXPECT_EQ(display(model, 2, 2), QStringLiteral("100.00"));
    EXPECT_EQ(display(model, 1, 3), QStringLiteral("2024-01-02 08:00:00"));
    EXPECT_EQ(display(model, 2, 3), QString());
    EXPECT_EQ(display(model, 1, 5), QStringLiteral("-7"));
    EXPECT_EQ(display(model, 0, 6), QStringLiteral("奶粉"));
    EXPECT_EQ(display(model, 2, 6), QString());
    // The Boolean column reports its value through the check state role, which a view draws as a
    // tick box.
    EXPECT_EQ(model.data(model.index(0, 4), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(model.data(model.index(1, 4), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    // The edit role must not round as the display does, or opening and closing an editor would
    // change the amount. It shows at least two places and more where the value has them: 12.3456
    // stays whole, 100 becomes 100.00.
    EXPECT_EQ(model.data(model.index(0, 2), Qt::EditRole).toString(), QStringLiteral("12.3456"));
    EXPECT_EQ(model.data(model.index(2, 2), Qt::EditRole).toString(), QStringLiteral("100.00"));
    EXPECT_TRUE(model.data(model.index(0, 2), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
    EXPECT_TRUE(model.data(model.index(0, 0), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignLeft);

    // Changing the decimals alters the display of the stored value, so the digits hidden by 12.35
    // come back as 12.3456. With 0 decimals the quantity 2.0 loses its point as well.
    model.SetColumnDecimals(2, 4);
    EXPECT_EQ(display(model, 0, 2), QStringLiteral("12.3456"));
    model.SetColumnDecimals(1, 0);
    EXPECT_EQ(display(model, 1, 1), QStringLiteral("2"));
}

TEST(DataSetModel, EditingWritesThroughAndReadOnlyColumnsRefuse)
{
    TClientDataSet ds;
    ds.setData(linesPacket());
    TDataSetModel model(&ds);
    model.SetColumnReadOnly(0, true);
    int changed = 0;
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&] { ++changed; });

    EXPECT_FALSE(model.flags(model.index(1, 0)) & Qt::ItemIsEditable);
    // The refusal has to come from setData itself as well as from the flags, since code can call
    // setData without asking for the flags first.
    EXPECT_FALSE(model.setData(model.index(1, 0), QStringLiteral("999")));
    EXPECT_EQ(display(model, 1, 0), QStringLiteral("001"));

    EXPECT_TRUE(model.flags(model.index(1, 3)) & Qt::ItemIsEditable);
    // One call does the whole edit: it makes the row current, changes the field and posts.
    // Afterwards the state is dsBrowse again and RecNo is 2 for model row 1, and the new value is
    // already in the packet's rows.
    EXPECT_TRUE(model.setData(model.index(1, 3), QStringLiteral("8.88")));
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_EQ(ds.FieldByName("je").AsMoney(), modelMoney("8.88"));
    EXPECT_EQ(ds.data().rows[1][3], engine::Value(modelMoney("8.88")));
    EXPECT_GE(changed, 1);

    EXPECT_TRUE(model.setData(model.index(0, 1), QStringLiteral("奶粉 900g")));
    EXPECT_EQ(ds.RecNo(), 1);
    EXPECT_EQ(ds.FieldByName("P_Name").AsString(), QStringLiteral("奶粉 900g"));

    // An unchanged commit of a four-decimal amount keeps it exact.
    EXPECT_TRUE(model.setData(model.index(0, 3), model.data(model.index(0, 3), Qt::EditRole)));
    EXPECT_EQ(ds.data().rows[0][3], engine::Value(modelMoney("12.3456")));

    // A value the field cannot hold is refused and leaves the data set browsing.
    EXPECT_FALSE(model.setData(model.index(2, 6), QStringLiteral("abc")));
    EXPECT_TRUE(model.LastError().contains(QStringLiteral("not a valid integer value")));
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(ds.data().rows[2][6], engine::Value(std::int64_t{0}));

    // The tick column is checked through the check state.
    EXPECT_TRUE(model.flags(model.index(2, 5)) & Qt::ItemIsUserCheckable);
    EXPECT_TRUE(model.setData(model.index(2, 5), Qt::Checked, Qt::CheckStateRole));
    // Record 3 is model row 2, the row just ticked; the field is read from the current record.
    ds.SetRecNo(3);
    EXPECT_TRUE(ds.FieldByName("P_SelectZt").AsBoolean());

    // A read-only field refuses through its column.
    ds.FieldByName("P_Name").SetReadOnly(true);
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(model.index(0, 1), QStringLiteral("x")));
    EXPECT_EQ(ds.data().rows[0][1], engine::Value(std::string("奶粉 900g")));

    // A read-only grid (tag 0) refuses every edit.
    model.SetReadOnly(true);
    EXPECT_FALSE(model.flags(model.index(1, 3)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(model.index(1, 3), QStringLiteral("1")));
    // Still 8.88 from the first edit, so the refused "1" left nothing behind.
    EXPECT_EQ(ds.data().rows[1][3], engine::Value(modelMoney("8.88")));
}

TEST(DataSetModel, FooterSumsFollowEdits)
{
    TClientDataSet ds;
    ds.setData(linesPacket());
    TDataSetModel model(&ds);
    model.SetColumnFooter(1, TFooterKind::Text, QStringLiteral("合计"));
    model.SetColumnFooter(2, TFooterKind::Sum);
    model.SetColumnDecimals(2, 3);
    model.SetColumnFooter(3, TFooterKind::Sum);
    model.SetColumnFooter(6, TFooterKind::Sum);
    model.SetColumnFooter(0, TFooterKind::Count);
    int footerSignals = 0;
    // Connected after the footers are set up, so the counter sees the signals of the later data
    // changes and not those of the configuration.
    QObject::connect(&model, &TDataSetModel::footerChanged, [&] { ++footerSignals; });

    EXPECT_TRUE(model.HasFooter());
    EXPECT_EQ(model.FooterText(1), QStringLiteral("合计"));
    EXPECT_EQ(model.FooterText(0), QStringLiteral("3"));
    // The sum is built from the stored values: 12.3456 - 0.005 + 100 = 112.3406. Adding the
    // displayed values 12.35, -0.01 and 100.00 would give the same two-decimal text here, but not
    // this exact amount.
    EXPECT_EQ(model.FooterMoney(3), modelMoney("112.3406"));
    EXPECT_EQ(model.FooterText(3), QStringLiteral("112.34"));
    // Float and integer columns are summed too: 1.5 + 2 + 0.125 = 3.625 with the three decimals
    // set above, and 3 - 7 + 0 = -4.
    EXPECT_EQ(model.FooterText(2), QStringLiteral("3.625"));
    EXPECT_EQ(model.FooterText(6), QStringLiteral("-4"));
    EXPECT_EQ(model.headerData(3, Qt::Horizontal, TDataSetModel::FooterRole).toString(), QStringLiteral("112.34"));
    // A column with no footer kind gives an empty text, not a zero.
    EXPECT_EQ(model.FooterText(4), QString());

    // Replaces 100 by 0.01, so the sum falls from 112.3406 to 12.3506.
    ASSERT_TRUE(model.setData(model.index(2, 3), QStringLiteral("0.01")));
    EXPECT_GE(footerSignals, 1);
    EXPECT_EQ(model.FooterMoney(3), modelMoney("12.3506"));
    EXPECT_EQ(model.FooterText(3), QStringLiteral("12.35"));

    ds.Append();
    ds.FieldByName("je").SetAsString("0.65");
    ds.FieldByName("n").SetAsInteger(10);
    // After Post the new row counts in the footers: 12.3506 + 0.65 = 13.0006, shown as 13.00, and
    // -4 + 10 = 6.
    ds.Post();
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.FooterText(3), QStringLiteral("13.00"));
    EXPECT_EQ(model.FooterText(6), QStringLiteral("6"));
    EXPECT_EQ(model.FooterText(0), QStringLiteral("4"));

    ds.First();
    // Removes the row with 12.3456, which leaves 13.0006 - 12.3456 = 0.655. Its display rounds the
    // half up to 0.66, while FooterMoney keeps the third decimal.
    ds.Delete();
    EXPECT_EQ(model.FooterMoney(3), modelMoney("0.655"));
    EXPECT_EQ(model.FooterText(3), QStringLiteral("0.66"));

    // Footers sum what the filter shows.
    ds.SetFilter([](const TClientDataSet& d) { return d.FieldByName("n").AsInteger() > 0; });
    ds.SetFiltered(true);
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.FooterText(3), QStringLiteral("0.65"));
}

TEST(DataSetModel, MoneyFooterIsExactOverManyRows)
{
    TClientDataSet ds;
    Packet p;
    p.fields = {{"je", FieldType::Money, 0}};
    // 0.01 has no exact binary form, so adding it 100000 times as a double would drift. A sum held
    // in Money must come to exactly 1000.
    p.rows.assign(100000, Row{modelMoney("0.01")});
    ds.setData(std::move(p));
    TDataSetModel model(&ds);
    model.SetColumnFooter(0, TFooterKind::Sum);
    EXPECT_EQ(model.FooterText(0), QStringLiteral("1000.00"));
    EXPECT_EQ(model.FooterMoney(0), Money::fromUnits(1000));
    EXPECT_EQ(display(model, 99999, 0), QStringLiteral("0.01"));
}

TEST(DataSetModel, SortByColumnTitle)
{
    TClientDataSet ds;
    ds.setData(linesPacket());
    TDataSetModel model(&ds);
    int resets = 0;
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::InitialSortOrderRole).toInt(), static_cast<int>(Qt::AscendingOrder));

    // The first toggle on a column sorts it ascending by giving the data set an index named "px";
    // a second toggle on the same column turns the order round.
    model.ToggleSort(0);
    EXPECT_EQ(ds.IndexName(), QStringLiteral("px"));
    EXPECT_EQ(model.SortColumn(), 0);
    EXPECT_EQ(model.SortOrder(), Qt::AscendingOrder);
    EXPECT_EQ(display(model, 0, 0), QStringLiteral("001"));
    EXPECT_EQ(display(model, 2, 0), QStringLiteral("003"));
    // A sort can move many rows at once, so the model announces it as a reset.
    EXPECT_GE(resets, 1);

    model.ToggleSort(0);
    EXPECT_EQ(model.SortOrder(), Qt::DescendingOrder);
    EXPECT_EQ(display(model, 0, 0), QStringLiteral("003"));

    model.sort(3, Qt::AscendingOrder);
    EXPECT_EQ(display(model, 0, 3), QStringLiteral("-0.01"));
    // Shows that amounts sort by value. As text, "100" would come before "12.3456"; by value the
    // order is -0.005, 12.3456, 100.
    EXPECT_EQ(display(model, 2, 3), QStringLiteral("100.00"));

    // The tick column does not sort.
    model.sort(5, Qt::AscendingOrder);
    EXPECT_EQ(model.SortColumn(), 3);
    EXPECT_FALSE(model.CanSort(5));

    // A reload as Select_SQL does it drops the sort.
    ds.SetIndexName(QString());
    ds.setData(linesPacket());
    EXPECT_EQ(model.SortColumn(), -1);
    EXPECT_EQ(display(model, 0, 0), QStringLiteral("003"));
}

TEST(DataSetModel, ClickOnAColumnTitleSortsThenDescends)
{
    TClientDataSet ds;
    ds.setData(linesPacket());
    TDataSetModel model(&ds);
    QTableView view;
    view.setModel(&model);
    EnableTitleSort(&view);
    view.resize(800, 300);
    view.show();
    EXPECT_TRUE(ds.IndexName().isEmpty()); // enabling sorts nothing
    EXPECT_EQ(display(model, 0, 0), QStringLiteral("003"));

    QHeaderView* header = view.horizontalHeader();
    // Aims at the middle of the first title, because a press near a section's edge starts a column
    // resize instead of a click. The point is in viewport coordinates, matching the widget that
    // gets the click.
    const QPoint title(header->sectionViewportPosition(0) + header->sectionSize(0) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, title);
    EXPECT_EQ(ds.IndexName(), QStringLiteral("px"));
    EXPECT_EQ(model.SortOrder(), Qt::AscendingOrder);
    EXPECT_EQ(display(model, 0, 0), QStringLiteral("001"));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, title);
    EXPECT_EQ(model.SortOrder(), Qt::DescendingOrder);
    EXPECT_EQ(display(model, 0, 0), QStringLiteral("003"));
}

TEST(DataSetModel, RowSignalsForInsertAndDelete)
{
    TClientDataSet ds;
    ds.setData(linesPacket());
    TDataSetModel model(&ds);
    // They start at -1, so a signal that does not come cannot be mistaken for one about row 0.
    int inserted = -1, removed = -1;
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&](const QModelIndex&, int first, int) { inserted = first; });
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [&](const QModelIndex&, int first, int) { removed = first; });
    ds.SetRecNo(2);
    // Insert places the new record before the current one: with RecNo 2 it takes model row 1 and
    // pushes 001 to row 2.
    ds.Insert();
    ds.FieldByName("P_ID").SetAsString("000");
    ds.Post();
    EXPECT_EQ(inserted, 1);
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(display(model, 1, 0), QStringLiteral("000"));
    // The posted record is still current, so this removes row 1 again and 001 moves back up.
    ds.Delete();
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(display(model, 1, 0), QStringLiteral("001"));

    // Changes made with the controls disabled reach the model as one reset when they are enabled.
    int resets = 0, changes = 0;
    // Connected after the single-row checks above, so both counters start from zero for the batch.
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&] { ++changes; });
    // From here to EnableControls the model keeps its old picture. Otherwise the loop would send
    // signals for every posted row, and the view would follow the cursor through the whole table.
    ds.DisableControls();
    for (ds.First(); !ds.Eof(); ds.Next()) {
        ds.Edit();
        ds.FieldByName("P_SelectZt").SetAsBoolean(true);
        ds.Post();
    }
    ds.Append();
    ds.FieldByName("P_ID").SetAsString("009");
    ds.Post();
    ds.SetRecNo(2);
    EXPECT_EQ(model.rowCount(), 3); // unchanged until the controls are enabled
    EXPECT_EQ(resets + changes, 0);
    ds.EnableControls();
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(model.rowCount(), 4);
    // This row was unticked in the packet, so the tick proves that the loop's changes arrived with
    // the reset.
    EXPECT_EQ(model.data(model.index(2, 5), Qt::CheckStateRole).toInt(), Qt::Checked);
    ds.Last();
    // Removes the 009 record, so the following check starts again from the three original rows.
    ds.Delete();

    // While a record is edited its row shows the edit buffer.
    ds.SetRecNo(2);
    // The typed text lives in the edit buffer until Post. The model has to read the buffer for the
    // current row and the stored value again after Cancel, which brings 001 back.
    ds.Edit();
    ds.FieldByName("P_ID").SetAsString("EDIT");
    EXPECT_EQ(display(model, 1, 0), QStringLiteral("EDIT"));
    ds.Cancel();
    EXPECT_EQ(display(model, 1, 0), QStringLiteral("001"));
}

TEST(DataSetModel, CurrentRecordFollowsTheView)
{
    TClientDataSet ds;
    ds.setData(linesPacket());
    TDataSetModel model(&ds);
    QTableView view;
    view.setModel(&model);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    // Linking synchronizes at once: the view gets the data set's first record as its current row
    // before anything moves.
    LinkCurrentRecord(&view, &model);
    EXPECT_EQ(view.currentIndex().row(), 0);

    ds.SetRecNo(3);
    EXPECT_EQ(view.currentIndex().row(), 2);
    // The link works in the other direction too, whichever column is selected: row 1 makes record
    // 2 current.
    view.setCurrentIndex(model.index(1, 2));
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_EQ(ds.FieldByName("P_ID").AsString(), QStringLiteral("001"));

    // After a sort the same record stays current, at its new row.
    model.sort(0, Qt::AscendingOrder);
    EXPECT_EQ(ds.FieldByName("P_ID").AsString(), QStringLiteral("001"));
    EXPECT_EQ(view.currentIndex().row(), 0);
    // Appending moves both to the new record; deleting to the next one.
    ds.Append();
    ds.FieldByName("P_ID").SetAsString("0015");
    // With the sort in force the posted record goes to its sorted place and not to the end: "0015"
    // falls between 001 and 002, so RecNo is 2.
    ds.Post();
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_EQ(view.currentIndex().row(), 1);
    ds.Delete();
    EXPECT_EQ(view.currentIndex().row(), 1);
    EXPECT_EQ(ds.FieldByName("P_ID").AsString(), QStringLiteral("002"));
    view.setCurrentIndex(model.index(2, 0));
    EXPECT_EQ(ds.FieldByName("P_ID").AsString(), QStringLiteral("003"));

    // The link follows the model to another data set.
    TClientDataSet other;
    other.setData(linesPacket());
    // The view and the link stay as they are; from now on cursor moves pass between the view and
    // the new data set.
    model.SetDataSet(&other);
    other.SetRecNo(3);
    EXPECT_EQ(view.currentIndex().row(), 2);
    view.setCurrentIndex(model.index(0, 0));
    EXPECT_EQ(other.RecNo(), 1);
    // The old data set still stands on its last record, so selecting row 0 moved just the new one.
    EXPECT_EQ(ds.FieldByName("P_ID").AsString(), QStringLiteral("003"));
}

TEST(DataSetModel, SumFooterWidgetPaints)
{
    TClientDataSet ds;
    ds.setData(linesPacket());
    TDataSetModel model(&ds);
    model.SetColumnFooter(3, TFooterKind::Sum);
    // The host is declared before its children. They are then destroyed first and leave their
    // parent, so the host does not delete objects that live on the stack.
    QWidget host;
    QTableView view(&host);
    view.setModel(&model);
    TSumFooter footer(&view, &model, &host);
    view.setGeometry(0, 0, 600, 200);
    footer.setGeometry(0, 200, 600, footer.sizeHint().height());
    host.resize(600, 240);
    host.show();
    // grab() renders the widget and so runs its paint code. The checks look at the size of the
    // image, not at the drawn text.
    const QImage image = footer.grab().toImage();
    EXPECT_EQ(image.width(), 600);
    EXPECT_GT(footer.sizeHint().height(), 10);
}
