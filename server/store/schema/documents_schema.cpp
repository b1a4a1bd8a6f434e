// The document ledgers: the sales-side ledger PJ_CK with its allocations KhFk, the purchase-side
// ledger PJ_RK with its allocations GhsFk, the store of documents not yet posted (TempSheet), and
// the posting bookkeeping (document numbers per prefix and day, client document keys).
//
// Code sets kept in these tables (the C++ names are in engine/posting/document_codes.h):
//   PJ_CK.Dj_zt (SalesLedgerKind):     1 sale, 2 sales return, 3 customer receipt, 4 counted as a sale
//   PJ_RK.Dj_zt (PurchaseLedgerKind):  1 goods receipt, 2 purchase return, 3 supplier payment
//   KhFk.zt / GhsFk.zt:                the kind of the settling document, in the ledger's own code set
//   TempSheet.zt (TempSheetKind):      2 goods receipt, 3 purchase return, 4 sale, 5 sales return,
//                                      22 purchase order, 41 sale held at the till, 44 sales order,
//                                      78 transfer awaiting audit
//   TempSheet.SaveZT (TempSheetSaveState): 0 open, 1 done (posted, delivered, audited), 2 rejected
// Open amount of a ledger row: due - paid - discount - prepayment deducted (YS_je - SS_je - YH_je -
// yfk_je on the sales side, YF_je - SF_je - YH_je - yfk_je on the purchase side); negative is credit.
#include "server/store/schema.h"

namespace server::store {

// Appends the SQL of the document tables to the caller's list as named steps and runs none of it
// here. A document that is not yet final sits in TempSheet, a posted one is a row of PJ_CK or
// PJ_RK, and KhFk or GhsFk records which document settled which. These links are plain document
// numbers without foreign keys, so deleting a ledger row leaves its allocations in place unless
// the deleting code removes them too. Order matters, because later steps add columns to tables
// that documents-001 and documents-003 create. The create statements tolerate a second run, while
// the alter statements do not.
void addDocumentMigrations(std::vector<Migration>& out)
{
    // The indexes by kind and day are built on the expression substr(Date_Time, 1, 10), so SQLite
    // uses the day part when a query writes that same expression; date(Date_Time) would not match
    // it. It relies on the text starting with a ten-character day: '2026-12-15 09:30:00' gives
    // '2026-12-15'. As an example of the open amount, a sale with YS_je 100, SS_je 60, YH_je 5 and
    // yfk_je 10 still has 25 open. Since id is compared without letter case, two numbers differing
    // just in case collide on the primary key.
    out.push_back({"documents-001", R"sql(
        -- The sales-side ledger: one row per posted sale, sales return, customer receipt (and kind 4).
        -- id begins with its DocIdPrefix: "CK" sale, "XT" sales return, "HH" exchange, "LS" till sale.
        create table if not exists PJ_CK (
            id varchar(50) collate nocase not null primary key,
            Dj_zt integer default 1,
            Date_Time datetime text default '',
            ck_jrrq varchar(50) collate nocase default '',
            C_id varchar(50) collate nocase default '',
            C_Name varchar(200) collate nocase default '',
            Chain_ID varchar(50) collate nocase default '',
            W_Name varchar(50) collate nocase default '',
            InvoiceNO varchar(50) collate nocase default '',
            Personnel_Name varchar(50) collate nocase default '',
            U_Name varchar(50) collate nocase default '',
            Settlement varchar(50) collate nocase default '',
            bz varchar(250) collate nocase default '',
            sm varchar(500) collate nocase default '',
            HK_Date_Time varchar(20) collate nocase default '',
            th_zt integer default 0,
            YS_je money real default 0,
            SS_je money real default 0,
            YH_je money real default 0,
            yfk_je money real default 0,
            XS_CB money real default 0,
            SS money real default 0,
            YH money real default 0,
            dqje money real default 0,
            FK_Xj money real default 0,
            FK_Czk money real default 0,
            FK_Xyk money real default 0,
            FK_Djq money real default 0,
            FK_jf money real default 0,
            FK_Zfb money real default 0,
            FK_Wx money real default 0,
            FK_Qt1 money real default 0,
            FK_Qt2 money real default 0,
            ZfbWx_ID varchar(50) collate nocase default '',
            jf money real default 0,
            xf_jf money real default 0,
            fk_zt integer default 0,
            T_YH_je money real default 0,
            T_SS_je money real default 0,
            POSXS_ZT integer default 0
        );
        -- A customer's rows (balance, open documents); period lists by kind; the account journal.
        create index if not exists PJ_CK_by_customer on PJ_CK (C_id, Dj_zt);
        create index if not exists PJ_CK_by_kind_day on PJ_CK (Dj_zt, substr(Date_Time, 1, 10));
        create index if not exists PJ_CK_by_time on PJ_CK (Date_Time);
        create index if not exists PJ_CK_by_settlement on PJ_CK (Settlement);
        create index if not exists PJ_CK_by_handler on PJ_CK (Personnel_Name);

        -- Allocations on the sales side: document Fk_ID settled Fk_je (and discount Yh_je) of FkTo_ID.
        create table if not exists KhFk (
            id integer primary key autoincrement,
            Fk_ID varchar(50) collate nocase default '',
            FkTo_ID varchar(50) collate nocase default '',
            Fk_je money real default 0,
            Yh_je money real default 0,
            zt integer default 0,
            Settlement varchar(50) collate nocase default '',
            Date_Time datetime text default '',
            fk_jrrq varchar(50) collate nocase default ''
        );
        create index if not exists KhFk_by_settled on KhFk (FkTo_ID);
        create index if not exists KhFk_by_settling on KhFk (Fk_ID);

        -- The purchase-side ledger: one row per goods receipt ("RK"), purchase return ("CT"), payment.
        create table if not exists PJ_RK (
            id varchar(50) collate nocase not null primary key,
            Dj_zt integer default 1,
            Date_Time datetime text default '',
            rk_jrrq varchar(50) collate nocase default '',
            Provide_id varchar(50) collate nocase default '',
            Provide_Name varchar(200) collate nocase default '',
            Chain_ID varchar(50) collate nocase default '',
            W_Name varchar(50) collate nocase default '',
            InvoiceNO varchar(50) collate nocase default '',
            Personnel_Name varchar(50) collate nocase default '',
            u_name varchar(50) collate nocase default '',
            Settlement varchar(50) collate nocase default '',
            bz varchar(250) collate nocase default '',
            sm varchar(500) collate nocase default '',
            TH_Zt integer default 0,
            YF_je money real default 0,
            SF_je money real default 0,
            YH_je money real default 0,
            yfk_je money real default 0,
            SF money real default 0,
            YH money real default 0,
            dqje money real default 0,
            fk_zt integer default 0
        );
        create index if not exists PJ_RK_by_supplier on PJ_RK (Provide_id, Dj_zt);
        create index if not exists PJ_RK_by_kind_day on PJ_RK (Dj_zt, substr(Date_Time, 1, 10));
        create index if not exists PJ_RK_by_time on PJ_RK (Date_Time);
        create index if not exists PJ_RK_by_settlement on PJ_RK (Settlement);

        -- Allocations on the purchase side, the same columns as KhFk.
        create table if not exists GhsFk (
            id integer primary key autoincrement,
            Fk_ID varchar(50) collate nocase default '',
            FkTo_ID varchar(50) collate nocase default '',
            Fk_je money real default 0,
            YH_JE money real default 0,
            zt integer default 0,
            Settlement varchar(50) collate nocase default '',
            Date_Time datetime text default '',
            fk_jrrq varchar(50) collate nocase default ''
        );
        create index if not exists GhsFk_by_settled on GhsFk (FkTo_ID);
        create index if not exists GhsFk_by_settling on GhsFk (Fk_ID);
    )sql"});

    // The number id is deliberately not unique here: a sales order of three lines is three rows
    // with the same id and zt 44. A change to the header or to SaveZT therefore has to reach every
    // row of that id, or the rows disagree. Summing a repeated header figure over the rows counts
    // it once per line, so 50 on three lines would give 150. Autoincrement does not reuse the
    // Auto_ID of a deleted row, which keeps lines added later behind the earlier ones.
    // TempSheet_by_kind puts zt and SaveZT before the day, so one kind in one state can be read as
    // a range of days.
    out.push_back({"documents-002", R"sql(
        -- Documents not posted: one row per line, the header repeated on every row, all rows of a
        -- document sharing its number id. Auto_ID keeps the lines in the order they were stored.
        -- DD_ID is the document this one was made from (the sales order of a temporary sale).
        -- zhj, hyj and T_Part_SL exist for the till's local copy of the table.
        create table if not exists TempSheet (
            Auto_ID integer primary key autoincrement,
            id varchar(50) collate nocase not null,
            zt integer default 0,
            SaveZT integer default 0,
            P_ID varchar(50) collate nocase default '',
            sl real default 0,
            dj money real default 0,
            dzl real default 1,
            bz varchar(150) collate nocase default '',
            T_P_Unit varchar(50) collate nocase default '',
            T_P_Tm varchar(50) collate nocase default '',
            Useful_Life varchar(20) collate nocase default '',
            W_Name varchar(50) collate nocase default '',
            W_Name1 varchar(50) collate nocase default '',
            Provide_id varchar(50) collate nocase default '',
            Provide_Name varchar(200) collate nocase default '',
            Date_Time datetime text default '',
            Personnel_Name varchar(50) collate nocase default '',
            Settlement varchar(50) collate nocase default '',
            dj_bz varchar(200) collate nocase default '',
            U_Name varchar(50) collate nocase default '',
            Chain_ID varchar(50) collate nocase default '',
            Temp_DateTime datetime text default '',
            JhRQ varchar(20) collate nocase default '',
            yfje money real default 0,
            InvoiceNO varchar(250) collate nocase default '',
            DD_ID varchar(50) collate nocase default '',
            sptj integer default 0,
            Jcxf integer default 0,
            zhj money real default 0,
            hyj money real default 0,
            T_Part_SL money real default 0
        );
        create index if not exists TempSheet_by_document on TempSheet (id);
        create index if not exists TempSheet_by_kind on TempSheet (zt, SaveZT, substr(Date_Time, 1, 10));
        create index if not exists TempSheet_by_order on TempSheet (DD_ID);
        create index if not exists TempSheet_by_operator on TempSheet (U_Name, Temp_DateTime);
    )sql"});

    // The primary key on Stem allows one counter per prefix and day, and a new day starts a new
    // row instead of resetting an old one. With Last_No 7 under "CK20261215" the next number is 8,
    // and a row created with the default 0 stands before the first number. In PostedDocumentKey
    // the primary key is what stops a second row for the same Doc_Key: a plain insert of a
    // repeated key fails. Both keys are compared without letter case, so keys that differ in case
    // alone count as one.
    out.push_back({"documents-003", R"sql(
        -- The last sequence number given per number stem (prefix and day, e.g. "CK20261215").
        create table if not exists DocumentSequence (
            Stem varchar(50) collate nocase not null primary key,
            Last_No integer default 0
        );

        -- Postings a client may send twice: the client's own key of the document and the number the
        -- first posting gave, so that a repeat answers that number and posts nothing.
        create table if not exists PostedDocumentKey (
            Doc_Key varchar(80) collate nocase not null primary key,
            Method varchar(50) collate nocase default '',
            Doc_ID varchar(50) collate nocase default '',
            Posted_At datetime text default ''
        );
    )sql"});

    // SQLite considers a partial index when the query's own condition implies the index's, so a
    // search for batches has to state T_SL > 0 to use it. Product and warehouse come first as the
    // equality part; within them the entries are ordered by Useful_Life and then Auto_ID, so
    // batches can be read in that order without a sort. SQLite keeps the membership itself: a
    // batch of 10 from which 10 are taken leaves the index, and giving 4 back puts it in again.
    // StockChange must exist before this step runs.
    out.push_back({"documents-004", R"sql(
        -- The batches of a product in a warehouse that still hold stock, which every outgoing line
        -- consumes: only rows with stock left are in it, so it stays small however long the ledger grows.
        create index if not exists StockChange_open_batches on StockChange (P_ID, W_Name, Useful_Life, Auto_ID)
            where T_SL > 0;
    )sql"});

    // One outgoing row can have several draws. If row 50 takes 12 pieces, 8 from batch 31 and 4
    // from batch 40, the table holds (50, 31, 8) and (50, 40, 4), and undoing row 50 returns 8 and
    // 4 to those two batches. No key makes the pair unique and no foreign key ties it to
    // StockChange, so the code that removes an outgoing row has to remove its draws as well. The
    // index serves the search by Out_ID, the direction needed when a document is taken back.
    out.push_back({"documents-005", R"sql(
        -- The batch rows each outgoing StockChange row drew on (Out_ID, Batch_ID: Auto_IDs) and how
        -- much, so that a document taken back gives its batches back exactly.
        create table if not exists StockBatchDraw (
            Out_ID integer not null,
            Batch_ID integer not null,
            Qty real default 0
        );
        create index if not exists StockBatchDraw_by_outgoing on StockBatchDraw (Out_ID);
    )sql"});

    // This has to follow documents-003, which creates the table. Keys stored before this step have
    // no fingerprint and read the column's default, so for them a differing hash does not show
    // that the packet differed. SQLite has no "if not exists" for a new column: running this step
    // again stops with a duplicate column error.
    out.push_back({"documents-006", R"sql(
        -- A fingerprint of what the first posting under a key was sent, so that a repeat carrying
        -- something else is refused instead of answered with the first posting's number.
        alter table PostedDocumentKey add column Packet_Hash varchar(20) collate nocase default '';
    )sql"});

    // The link sits on the return and the mark on the document returned: a return numbered "XT"
    // carries the number of its sale in TH_ID, while th_zt is set on the sale's row. Returns
    // posted before this step hold the default and so name no original. The two statements belong
    // together, because if just the first had taken effect, running the text again would stop at
    // it on the duplicate column.
    out.push_back({"documents-returns-001", R"sql(
        -- The document a posted return takes back (the sale of a sales return, the goods receipt of a
        -- purchase return), whose th_zt / TH_Zt it set: taking the return back clears that mark.
        alter table PJ_CK add column TH_ID varchar(50) collate nocase default '';
        alter table PJ_RK add column TH_ID varchar(50) collate nocase default '';
    )sql"});

    // The ledger number id stays the primary key, and POS_ID is a second name beside it. Nothing
    // in the table makes POS_ID unique, so a search by it may have to deal with more than one row.
    // Sales that did not come from an offline till keep the default. The comparison ignores letter
    // case, as it does for id.
    out.push_back({"documents-till-001", R"sql(
        -- The till's own number of a sale it made offline and uploaded later, printed on its receipt:
        -- returns, reprints and queries find the sale by it as by its number.
        alter table PJ_CK add column POS_ID varchar(50) collate nocase default '';
    )sql"});
}

} // namespace server::store
