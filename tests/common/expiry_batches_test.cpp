// Expiry batches: the production date of goods coming in (Get_Yxq) and the batch of goods going out
// (Select_Yxq), driven through their dialogs against the real server.
#include "shop_connection.h"

#include "common/data/client_data_set.h"
#include "common/data/data_set_model.h"
#include "common/stock/batch_product_group.h"
#include "common/stock/f_select_yxq.h"
#include "common/stock/f_yxq.h"
#include "common/ui/controls.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using engine::FieldType;

namespace {

void product(TClientDataSet& cds, const QString& id, int shelfLifeDays)
{
    // The fields must be defined before CreateDataSet. Post leaves this single row current, and
    // that is the row the code under test reads its product from. A shelf life of 0 stands for a
    // product without expiry tracking.
    cds.AddFieldDef("P_ID", FieldType::String, 20);
    cds.AddFieldDef("P_name", FieldType::String, 100);
    cds.AddFieldDef("P_Type", FieldType::String, 50);
    cds.AddFieldDef("P_Brand", FieldType::String, 50);
    cds.AddFieldDef("P_Useful_Life", FieldType::Integer);
    cds.CreateDataSet();
    cds.Append();
    cds.FieldByName("P_ID").SetAsString(id);
    cds.FieldByName("P_name").SetAsString("飞鹤星飞帆婴儿配方奶粉1段");
    cds.FieldByName("P_Type").SetAsString("700g");
    cds.FieldByName("P_Brand").SetAsString("飞鹤");
    cds.FieldByName("P_Useful_Life").SetAsInteger(shelfLifeDays);
    cds.Post();
}

QString label(QDialog* d, const char* name) { return Control<QLabel>(d, name)->text(); }

class ExpiryBatches : public ShopConnection {
protected:
    // A batch row of StockChange: product, warehouse, kind, expiry date, quantity left.
    void batch(const char* productId, const char* ware, int kind, const char* expiry, double left)
    {
        // Writes straight into the shop's database, past any booking logic, so a test can create
        // rows of any kind. Every row gets the same id and an Sl of 10; only T_SL, the quantity
        // left, differs, and it decides whether a batch is still on offer.
        server.app().accounts().find("shop")->write([&](server::store::Database& db) {
            server::store::Statement ins(db.handle(), "insert into StockChange (id, Zt, P_ID, W_Name, Useful_Life, T_SL, Sl, "
                                                      "Date_Time) values ('RK1', ?, ?, ?, ?, ?, 10, '2024-06-01')");
            // The numbers follow the order of the question marks: Zt, P_ID, W_Name, Useful_Life,
            // T_SL. That is not the order of this method's parameters, where the kind comes third.
            ins.bind(1, static_cast<long long>(kind)).bind(2, productId).bind(3, ware).bind(4, expiry).bind(5, left);
            ins.step();
        });
    }
    // Three batches of 00001 in 主仓库, and rows that are no batch to offer there.
    void threeBatches()
    {
        // These three pass every condition of BatchQuery. They are inserted neither by expiry nor
        // by quantity, so a list in the order 06-30, 03-15, 09-01 shows that the query keeps the
        // order of entry.
        batch("00001", "主仓库", 2, "2025-06-30", 5);
        batch("00001", "主仓库", 10, "2025-03-15", 2);
        batch("00001", "主仓库", 16, "2025-09-01", 1.5);
        batch("00001", "主仓库", 2, "2025-01-01", 0);   // used up
        batch("00001", "主仓库", 4, "2025-02-01", 3);   // a sale line, not a batch
        batch("00001", "主仓库", 13, "2025-02-02", 3);  // bundles carry no batch
        batch("00001", "主仓库", 2, "", 7);             // no expiry date
        batch("00001", "分仓", 2, "2025-04-04", 9);     // another warehouse
        batch("00002", "主仓库", 2, "2025-05-05", 9);   // another product
    }
};

} // namespace

// --- goods coming in ---------------------------------------------------------------------------------

TEST(GetYxq, WithoutAShelfLifeNoDialogAndTheBatchStaysAsItWas)
{
    SetUiTestMode(true);
    TClientDataSet p;
    product(p, "00001", 0);
    TScriptedUiHandler ui; // any dialog would fail the test
    // A marker value: it would change if Get_Yxq wrote to its output although there is nothing to
    // ask.
    QString yxq = "untouched";
    EXPECT_TRUE(Get_Yxq(p, yxq));
    EXPECT_EQ(yxq, "untouched");
    EXPECT_TRUE(ui.dialogs().isEmpty());
}

TEST(GetYxq, ExpiryIsTheProductionDatePlusTheShelfLife)
{
    SetUiTestMode(true);
    TClientDataSet p;
    product(p, "00001", 30);
    // Each way of closing with OK: F5, the save button, Enter in the date picker.
    const std::function<void(QDialog*)> confirm[] = {
        [](QDialog* d) { QTest::keyClick(Control<QDateEdit>(d, "AdvDateTimePicker1"), Qt::Key_F5); },
        [](QDialog* d) { Control<QPushButton>(d, "Button1")->click(); },
        [](QDialog* d) { QTest::keyClick(Control<QDateEdit>(d, "AdvDateTimePicker1"), Qt::Key_Return); },
    };
    for (const auto& ok : confirm) {
        TScriptedUiHandler ui;
        // The callback runs while Get_Yxq is waiting for its dialog. All checks of the open dialog
        // must therefore come before ok(d), which closes it.
        ui.onDialog("F_Yxq", [&](QDialog* d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("商品保质期"));
            EXPECT_EQ(label(d, "Label_spbh"), QStringLiteral("00001"));
            EXPECT_EQ(label(d, "Label_spmc"), QStringLiteral("飞鹤星飞帆婴儿配方奶粉1段"));
            EXPECT_EQ(label(d, "Label_yxts"), QStringLiteral("30天"));
            EXPECT_EQ(label(d, "Label_ggxh"), QStringLiteral("700g 飞鹤"));
            auto* picker = Control<QDateEdit>(d, "AdvDateTimePicker1");
            EXPECT_EQ(picker->date(), QDate::currentDate());
            EXPECT_EQ(label(d, "Label_gqrq"), QDate::currentDate().addDays(30).toString("yyyy-MM-dd"));
            // Changing the date must update the expiry label at once, before OK. The shelf life is
            // counted in days, not months: 2024 is a leap year, so 31 January plus 29 days is 29
            // February and plus 30 days is 1 March.
            picker->setDate(QDate(2024, 1, 31));
            EXPECT_EQ(label(d, "Label_gqrq"), QStringLiteral("2024-03-01"));
            ok(d);
        });
        QString yxq;
        EXPECT_TRUE(Get_Yxq(p, yxq));
        EXPECT_EQ(yxq, QStringLiteral("2024-03-01"));
        // Confirms that the scripted dialog really came up; otherwise the checks inside the
        // callback could be skipped unnoticed.
        EXPECT_TRUE(ui.done());
    }
}

TEST(GetYxq, CancellingAddsNoLine)
{
    SetUiTestMode(true);
    TClientDataSet p;
    product(p, "00001", 30);
    const std::function<void(QDialog*)> cancel[] = {
        [](QDialog* d) { QTest::keyClick(Control<QDateEdit>(d, "AdvDateTimePicker1"), Qt::Key_Escape); },
        [](QDialog* d) { Control<QPushButton>(d, "Button2")->click(); },
    };
    for (const auto& way : cancel) {
        TScriptedUiHandler ui;
        ui.onDialog("F_Yxq", way);
        QString yxq;
        // False tells the caller to drop the line. That differs from true with an empty or
        // unchanged batch, where the line goes on without one.
        EXPECT_FALSE(Get_Yxq(p, yxq));
        EXPECT_TRUE(yxq.isEmpty());
        EXPECT_EQ(F_Yxq, nullptr); // freed
    }
}

// --- goods going out ---------------------------------------------------------------------------------

TEST_F(ExpiryBatches, WithoutAShelfLifeNeitherQueryNorDialog)
{
    TClientDataSet p;
    product(p, "00001", 0);
    sql("drop table StockChange"); // a query would fail loudly
    TScriptedUiHandler ui;
    QString yxq = "untouched";
    EXPECT_TRUE(Select_Yxq(p, yxq, "主仓库"));
    EXPECT_EQ(yxq, "untouched");
}

TEST_F(ExpiryBatches, NoBatchInTheWarehouseGoesOutWithoutOne)
{
    threeBatches();
    TClientDataSet p;
    product(p, "00001", 365);
    TScriptedUiHandler ui;
    // Here the old value must be cleared, unlike for a product without a shelf life, where the
    // text is left alone. Otherwise the line would go out under a batch this warehouse does not
    // have.
    QString yxq = "stale";
    EXPECT_TRUE(Select_Yxq(p, yxq, "后仓"));
    EXPECT_TRUE(yxq.isEmpty());
    EXPECT_TRUE(ui.dialogs().isEmpty());
}

TEST_F(ExpiryBatches, TheOnlyBatchIsTakenWithoutAsking)
{
    threeBatches();
    batch("00001", "王's仓", 8, "2025-12-12", 4); // the warehouse name goes in quoted
    TClientDataSet p;
    product(p, "00001", 365);
    TScriptedUiHandler ui;
    QString yxq;
    // 分仓 holds one row of 00001, so its expiry date is returned directly. The 00002 row and the
    // rows in 主仓库 must not count, or there would be several to choose from.
    EXPECT_TRUE(Select_Yxq(p, yxq, "分仓"));
    EXPECT_EQ(yxq, QStringLiteral("2025-04-04"));
    // yxq still holds the date from the call before and must be replaced. An undoubled quote in
    // the name would break the SQL text.
    EXPECT_TRUE(Select_Yxq(p, yxq, "王's仓"));
    EXPECT_EQ(yxq, QStringLiteral("2025-12-12"));
    EXPECT_TRUE(ui.dialogs().isEmpty());
}

TEST_F(ExpiryBatches, SeveralBatchesAreOfferedWithTheirProductionDates)
{
    threeBatches();
    TClientDataSet p;
    product(p, "00001", 365);
    TScriptedUiHandler ui;
    ui.onDialog("F_Select_Yxq", [](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("选择有效期批次"));
        EXPECT_EQ(label(d, "Label_yxts"), QStringLiteral("365天"));
        auto* grid = Control<QTableView>(d, "DBGridEh1");
        auto* model = grid->model();
        ASSERT_EQ(model->columnCount(), 4);
        EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("生产日期"));
        EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("保质期(天)"));
        EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("有效期至"));
        EXPECT_EQ(model->headerData(3, Qt::Horizontal).toString(), QStringLiteral("库存数量"));
        ASSERT_EQ(model->rowCount(), 3);
        // The production date is worked out, not stored: expiry minus the 365 days of the product.
        // None of the three spans contains a 29 February, so 2025-06-30 goes back to the same day
        // in 2024.
        struct Row {
            const char* scrq;
            const char* expiry;
            double left;
        } rows[] = {{"2024-06-30", "2025-06-30", 5}, {"2024-03-15", "2025-03-15", 2}, {"2024-09-01", "2025-09-01", 1.5}};
        for (int r = 0; r < 3; ++r) {
            EXPECT_EQ(model->index(r, 0).data().toString(), QString::fromUtf8(rows[r].scrq));
            EXPECT_EQ(model->index(r, 1).data().toString(), QStringLiteral("365"));
            EXPECT_EQ(model->index(r, 2).data().toString(), QString::fromUtf8(rows[r].expiry));
            // The quantity is compared as the raw number, so the way the grid formats 1.5 for
            // display does not matter.
            EXPECT_DOUBLE_EQ(model->index(r, 3).data(TDataSetModel::RawValueRole).toDouble(), rows[r].left);
        }
        EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);
        // The middle row is chosen on purpose: 2025-03-15 can only come back if the current row is
        // taken, not the first or the last.
        grid->setCurrentIndex(model->index(1, 0));
        QTest::keyClick(grid, Qt::Key_F5);
    });
    QString yxq;
    EXPECT_TRUE(Select_Yxq(p, yxq, "主仓库"));
    EXPECT_EQ(yxq, QStringLiteral("2025-03-15"));
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(F_Select_Yxq, nullptr);
}

TEST_F(ExpiryBatches, ATitleClickSortsAndEnterDoubleClickOrTheButtonTakeTheCurrentRow)
{
    threeBatches();
    TClientDataSet p;
    product(p, "00001", 365);
    // Sorting is ascending on the first click. By expiry (column 2) row 0 is 2025-03-15; by
    // quantity (column 3) it is the batch with 1.5 left, 2025-09-01. Unsorted, the order of entry
    // holds, so row 2 is 2025-09-01 and row 0 is 2025-06-30.
    struct Case {
        int sortColumn; // -1: no sort
        int row;
        std::function<void(QTableView*, QDialog*)> take;
        const char* expected;
    } cases[] = {
        {2, 0, [](QTableView* g, QDialog*) { QTest::keyClick(g, Qt::Key_Return); }, "2025-03-15"},
        {3, 0, [](QTableView* g, QDialog*) { QTest::keyClick(g, Qt::Key_Enter); }, "2025-09-01"},
        {-1, 2, [](QTableView* g, QDialog*) {
             // Mouse positions are relative to the viewport, not to the grid with its headers. The
             // double click lands on column 1, so any cell of the row will do, not just the date.
             const QRect cell = g->visualRect(g->model()->index(2, 1));
             QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
             QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cell.center());
         }, "2025-09-01"},
        {-1, 0, [](QTableView*, QDialog* d) { Control<QPushButton>(d, "Button1")->click(); }, "2025-06-30"},
    };
    for (const Case& c : cases) {
        TScriptedUiHandler ui;
        ui.onDialog("F_Select_Yxq", [&](QDialog* d) {
            auto* grid = Control<QTableView>(d, "DBGridEh1");
            if (c.sortColumn >= 0) {
                QHeaderView* header = grid->horizontalHeader();
                // A few pixels inside the title, so the click sorts and does not land on the
                // border between two titles.
                QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                                  QPoint(header->sectionViewportPosition(c.sortColumn) + 5, header->height() / 2));
            }
            // Must come after the sort, because c.row counts in the order then shown.
            grid->setCurrentIndex(grid->model()->index(c.row, 0));
            c.take(grid, d);
        });
        QString yxq;
        EXPECT_TRUE(Select_Yxq(p, yxq, "主仓库"));
        EXPECT_EQ(yxq, QString::fromUtf8(c.expected)) << "sort " << c.sortColumn << " row " << c.row;
    }
}

TEST_F(ExpiryBatches, CancellingTheChoiceAddsNoLine)
{
    threeBatches();
    TClientDataSet p;
    product(p, "00001", 365);
    const std::function<void(QDialog*)> cancel[] = {
        [](QDialog* d) { QTest::keyClick(Control<QTableView>(d, "DBGridEh1"), Qt::Key_Escape); },
        [](QDialog* d) { Control<QPushButton>(d, "Button2")->click(); },
    };
    for (const auto& way : cancel) {
        TScriptedUiHandler ui;
        ui.onDialog("F_Select_Yxq", way);
        // Cancelling leaves the caller's text as it was, whereas finding no batch clears it.
        QString yxq = "before";
        EXPECT_FALSE(Select_Yxq(p, yxq, "主仓库"));
        EXPECT_EQ(yxq, "before");
        EXPECT_TRUE(ui.done());
    }
}

TEST_F(ExpiryBatches, AFailedBatchQueryAddsNoLine)
{
    TClientDataSet p;
    product(p, "00001", 365);
    // The product has a shelf life, so Select_Yxq has to query, and without the table the server
    // answers with an error. This must not be mistaken for an empty result, which returns true and
    // lets the goods go out without a batch.
    sql("drop table StockChange");
    TScriptedUiHandler ui;
    ui.expectMessageContaining(QString(), "服务器返回错误！");
    QString yxq = "before";
    EXPECT_FALSE(Select_Yxq(p, yxq, "主仓库"));
    EXPECT_EQ(yxq, "before");
    EXPECT_TRUE(ui.done());
    EXPECT_TRUE(ui.dialogs().isEmpty());
}

TEST(BatchQuery, QuotesTheProductAndTheWarehouse)
{
    // Each quote inside a value is doubled: A'1 becomes 'A''1'. The shelf life goes in twice, as a
    // constant column for the grid and as the day offset that turns the expiry into the production
    // date. Kinds 4 and 13 are not in the list, so sale lines and bundles drop out.
    EXPECT_EQ(BatchQuery("A'1", 30, "王's仓"),
              QStringLiteral("select Useful_Life,30 as P_Useful_Life,date(Useful_Life,'-30 days') as scrq,t_sl from StockChange "
                             "where p_id='A''1' and Useful_Life<>'' and t_sl>0 and zt in (1,2,5,8,10,12,16) and w_name='王''s仓' "
                             "order by Auto_ID"));
}
