// The stock ledgers: Stock (quantity and average cost per product and warehouse)
// and StockChange (one row per document line and stock effect, kinds of StockChangeKind).
#include "server/store/schema.h"

namespace server::store {

// Lays down the stock tables the other stock ledger migrations build on, then the composition,
// relocation and cost-change tables, and last a correction of opening rows. That last step updates
// StockChange, so it has to come after stock-001.
void addStockMigrations(std::vector<Migration>& out)
{
    // SQLite derives a column's affinity from its type name: "money real" contains REAL and
    // "datetime text" contains TEXT, so amounts are held as floating point and dates as plain text
    // that compares in date order. The lengths in varchar are not enforced. Stock_by_product is
    // unique under nocase, so ids differing only in ASCII case are one row; an "insert or ignore"
    // into Stock relies on that index to notice a pair already present. StockChange has no such
    // key apart from Auto_ID, so inserting the same line twice gives two ledger rows.
    out.push_back({"stock-001", R"sql(
        -- Quantity on hand (in the main unit) and average unit cost of a product in a warehouse;
        -- at most one row per product and warehouse.
        create table if not exists Stock (
            id integer primary key autoincrement,
            P_ID varchar(50) collate nocase not null,
            W_Name varchar(50) collate nocase not null,
            Part_SL real default 0,
            Part_CB money real default 0,
            xssl real default 0
        );
        create unique index if not exists Stock_by_product on Stock (P_ID, W_Name);
        create index if not exists Stock_by_ware on Stock (W_Name);

        -- The stock ledger. Auto_ID increases in posting order (AUTOINCREMENT: never reused);
        -- id is the document number; Zt the movement kind (StockChangeKind 1-16); Sl is signed as
        -- the ledger rules state; T_SL is what is left of an incoming batch; Date_Time is the document
        -- date, text beginning "yyyy-mm-dd".
        create table if not exists StockChange (
            Auto_ID integer primary key autoincrement,
            id varchar(50) collate nocase default '',
            Zt integer default 0,
            Ztsm varchar(50) collate nocase default '',
            P_ID varchar(50) collate nocase default '',
            W_Name varchar(50) collate nocase default '',
            w_name_kcdb varchar(50) collate nocase default '',
            Dj money real default 0,
            dzl real default 1,
            Sl real default 0,
            Unit_SL real default 0,
            T_SL real default 0,
            Cb money real default 0,
            KC_sl real default 0,
            T_P_Unit varchar(50) collate nocase default '',
            T_P_Tm varchar(50) collate nocase default '',
            Useful_Life varchar(20) collate nocase default '',
            Date_Time datetime text default '',
            jrrq varchar(50) collate nocase default '',
            U_Name varchar(50) collate nocase default '',
            Personnel_Name varchar(50) collate nocase default '',
            DW_ID varchar(50) collate nocase default '',
            DW_Name varchar(200) collate nocase default '',
            Settlement varchar(50) collate nocase default '',
            InvoiceNO varchar(50) collate nocase default '',
            bz varchar(250) collate nocase default '',
            Chain_ID varchar(50) collate nocase default '',
            tcje money real default 0,
            yj money real default 0,
            sptj integer default 0,
            wx_zt integer default 0,
            Compare_ZW varchar(250) collate nocase default ''
        );
        -- A product's ledger, per warehouse and kind; also the batch choice (product, warehouse,
        -- incoming kinds, T_SL > 0).
        create index if not exists StockChange_by_product on StockChange (P_ID, W_Name, Zt);
        -- The lines of one document.
        create index if not exists StockChange_by_document on StockChange (id);
        -- Period sums by kind: readers compare substr(Date_Time,1,10) (or 1,7 / 1,4) with text;
        -- the expression index serves "substr(Date_Time,1,10) between ..." as written, the plain
        -- index serves "Date_Time >= ..." and prefix forms.
        create index if not exists StockChange_by_kind_day on StockChange (Zt, substr(Date_Time, 1, 10));
        create index if not exists StockChange_by_day on StockChange (substr(Date_Time, 1, 10));
        create index if not exists StockChange_by_time on StockChange (Date_Time);
        -- A warehouse's movements in a period.
        create index if not exists StockChange_by_ware_day on StockChange (W_Name, substr(Date_Time, 1, 10));
        -- A partner's movements (supplier, customer, member) by kind.
        create index if not exists StockChange_by_partner on StockChange (DW_ID, Zt);
    )sql"});

    // A bundle of two cans and one bib is two CfKb rows with the same P_ID_1 and zt 2: one with sl
    // 2, one with sl 1. The table does not stop a part from being listed twice for one target, so
    // keeping parts distinct is up to the writer. The lookup index takes P_ID_1 and zt together
    // because one product can be both a bundle and the whole of a split.
    out.push_back({"inventory-001", R"sql(
        -- The saved composition of a bundle (zt 2) or a split (zt 1): P_ID_1 the bundle or the whole,
        -- P_ID_2 one part, sl how many of the part go to one P_ID_1.
        create table if not exists CfKb (
            id integer primary key autoincrement,
            P_ID_1 varchar(50) collate nocase default '',
            P_ID_2 varchar(50) collate nocase default '',
            sl real default 0,
            zt integer default 0
        );
        create index if not exists CfKb_by_target on CfKb (P_ID_1, zt);
        -- The relocations of a whole warehouse into another.
        create table if not exists Stock_Yk (
            id integer primary key autoincrement,
            Date_Time datetime text default '',
            W_Name1 varchar(50) collate nocase default '',
            W_Name2 varchar(50) collate nocase default '',
            Kcsl real default 0,
            Kcje money real default 0,
            jbr varchar(50) collate nocase default '',
            bz varchar(100) collate nocase default '',
            U_Name varchar(50) collate nocase default ''
        );
        create index if not exists Stock_Yk_by_day on Stock_Yk (substr(Date_Time, 1, 10));
    )sql"});

    // Holding both costs and the quantity lets the change in stock value be worked out from the
    // row alone: 10 units going from 5.00 to 5.50 are worth 5.00 more. The Stock row cannot give
    // this later, since it keeps just the current cost.
    out.push_back({"stock-cost-001", R"sql(
        -- The average-cost adjustments: the cost of a product in a warehouse before (y_cb) and after
        -- (h_cb), and the quantity (sl) it applied to, as the Stock row held them at the change.
        create table if not exists CB_Change (
            id integer primary key autoincrement,
            P_ID varchar(50) collate nocase default '',
            W_Name varchar(50) collate nocase default '',
            U_Name varchar(50) collate nocase default '',
            Date_Time datetime text default '',
            y_cb money real default 0,
            h_cb money real default 0,
            sl real default 0
        );
        create index if not exists CB_Change_by_day on CB_Change (substr(Date_Time, 1, 10));
    )sql"});

    // The coalesce treats a null expiry like an empty one. T_SL <> 0 limits the update to rows
    // that need it, so a second run changes nothing; a null T_SL is not matched either, because
    // comparing null gives null.
    out.push_back({"stock-opening-batch-001", R"sql(
        -- Opening stock without an expiry date is no batch and has nothing left to draw.
        update StockChange set T_SL = 0 where Zt = 1 and coalesce(Useful_Life, '') = '' and T_SL <> 0;
    )sql"});
}

} // namespace server::store
