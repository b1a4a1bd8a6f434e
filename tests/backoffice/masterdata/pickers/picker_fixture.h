/*
 * Fills the test database with four products and their history, and gives picker tests two helpers
 * for driving a product list and reading back the outcome. SetUp runs before each test, so a test
 * may change prices, ticks or globals without affecting the next one. A test then opens a picker,
 * calls tick() on the rows it wants, runs the picker's selection and compares lines() with an
 * expected string. Both helpers move the cursor of the data set they work on.
 */
#pragma once
// Products, classes, stock, a batch and a customer's past sales for the tests of the pickers.
#include "backoffice/masterdata/masterdata_fixture.h"

#include "backoffice/core/parameters.h"
#include "backoffice/masterdata/pickers/f_sl.h"
#include "backoffice/masterdata/pickers/f_select_sp.h"
#include "backoffice/masterdata/pickers/f_select_sp1.h"
#include "backoffice/masterdata/pickers/f_select_spck.h"
#include "common/data/client_data_set.h"
#include "common/grid/db_grid_eh.h"

#include <QLabel>

namespace backoffice_testing {

class PickerSession : public MasterDataSession {
protected:
    void SetUp() override
    {
        MasterDataSession::SetUp();
        htxsw = 2;
        // A global that the price cases switch on and off, so each test starts from a known value.
        Setup_Kcdb_Cbj = false;
        // 10001 carries a different number for each price source (78 latest purchase, 79 stock
        // cost, 120 retail, 95 second trade price, 99 last sale), so a wrong source shows in the
        // result. 10002 has a shelf life of 365 days and one batch, 10003 has a stock row of zero,
        // and 10004 has Kc_SP 1 and no stock row.
        sql(R"sql(
            insert into Part_Class (id, Father_Num, Child_Num, NoteName) values (2, '00000001', '00000002', '奶粉'),
                (3, '00000002', '00000003', '婴儿奶粉'), (4, '00000001', '00000004', '服务');
            insert into PartBasic (P_ID, P_Name, P_NameShort, P_Specifications, P_Type, P_Brand, P_Unit, P_A_Unit, Unit_Connec,
                Unit_Connec_BZ, P_Tm, P_Tm1, P_Useful_Life, P_PurchasePrice1, P_PurchasePrice2, P_PurchasePrice3, P_TradePrice1,
                P_TradePrice2, P_TradePrice3, P_RetailPrice, Lately_PurchasePrice, P_A_Purchase_Price, P_A_RetailPrice, Kc_SP) values
                ('10001', '奶粉A', 'nfa', '00000003', '900g', 'A1', '罐', '箱', 6, '1箱=6罐', '690001', '690011', 0, 80, 81, 82,
                 100, 95, 90, 120, 78, 460, 700, 0),
                ('10002', '奶粉B', 'nfb', '00000003', '800g', 'B1', '罐', '', 0, '', '690002', '', 365, 100, 101, 102, 140, 140,
                 130, 150, 110, 0, 0, 0),
                ('10003', '湿巾', 'sj', '00000002', '80片', '', '包', '', 0, '', '690003', '', 0, 5, 5, 5, 9.5, 9, 8.5, 10, 6, 0, 0, 0),
                ('10004', '理发服务', 'lffw', '00000004', '', '', '次', '', 0, '', '', '', 0, 0, 0, 0, 29, 28, 27, 30, 0, 0, 0, 1);
            insert into Stock (P_ID, W_Name, Part_SL, Part_CB) values ('10001', '主仓库', 50, 79), ('10002', '主仓库', 20, 105),
                ('10003', '主仓库', 0, 5);
            insert into StockChange (id, Zt, P_ID, W_Name, Sl, Unit_SL, T_SL, Useful_Life, Date_Time) values
                ('QC1', 1, '10002', '主仓库', 20, 20, 20, '2027-01-01', '2026-01-01 08:00:00');
            insert into CustomerBasic (C_ID, C_Name, C_Type) values ('0100', '老主顾', '00000001');
            insert into StockChange (id, Zt, P_ID, W_Name, DW_ID, Dj, dzl, Sl, Unit_SL, Date_Time) values
                ('CK1', 4, '10001', '主仓库', '0100', 99, 1, 1, 1, '2026-03-01 10:00:00'),
                ('CK2', 4, '10003', '主仓库', '0100', 8.5, 1, 1, 1, '2026-03-02 10:00:00');
            insert into StockChange (id, Zt, P_ID, W_Name, DW_ID, Dj, Sl, Unit_SL, Date_Time) values
                ('RK1', 2, '10003', '主仓库', '0001', 6, 10, 10, '2026-02-01 10:00:00');
        )sql");
    }

    // Ticks a list row as the check box of its "选择" cell does.
    static void tick(TProductPicker& picker, const QString& id)
    {
        TClientDataSet& list = picker.ActiveList();
        // A failed ASSERT leaves only this helper, and the test runs on. Locate also makes the row
        // current, so a test that needs another current row must locate it after ticking.
        ASSERT_TRUE(list.Locate(QStringLiteral("P_ID"), id));
        TDBGridEh* grid = picker.ActiveGrid();
        const QModelIndex cell = grid->Model()->index(list.CurrentRow(), grid->ColumnOfField(QStringLiteral("P_SelectZt")));
        ASSERT_TRUE(grid->Model()->setData(cell, Qt::Checked, Qt::CheckStateRole));
    }

    // Writes the selection as one string, rows split by commas and fields by bars. An empty expiry
    // leaves a closing bar, as in 10001|罐|690001|78|1|1|78|. The cursor ends past the last row, so
    // callers go back to First() before reading a field.
    static QString lines(TClientDataSet& selection)
    {
        QStringList rows;
        for (selection.First(); !selection.Eof(); selection.Next()) {
            QStringList cells;
            for (const char* f : {"P_ID", "T_P_Unit", "T_P_Tm", "dj", "sl", "dzl", "zje", "Useful_Life"})
                cells << selection.FieldByName(QString::fromLatin1(f)).AsString();
            rows << cells.join(QLatin1Char('|'));
        }
        return rows.join(QLatin1Char(','));
    }
};

} // namespace backoffice_testing
