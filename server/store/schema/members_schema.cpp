// Tables of the members area: member records (one per member card) and member types, with the
// balances the till and the back office keep on them.
#include "server/store/schema.h"

namespace server::store {

// Appends four schema steps that build the storage for members: types and cards, the points
// scheme, payments into cards, then bonus tiers, point adjustments and card changes. Rows refer to
// each other by plain text, such as the card number or the type name, with no foreign keys
// declared, so code that renames or removes one has to take care of the rows that name it.
// Balances sit on the Member row, while payments and adjustments are kept as rows of their own; no
// trigger here ties the two together, so a writer has to change both.
void addMemberMigrations(std::vector<Migration>& out)
{
    // The nocase collation makes 'vip' and 'VIP' the same type name under the unique index, and
    // 'a1' and 'A1' the same card number; it folds ASCII letters only. M_ID needs its explicit not
    // null because SQLite otherwise accepts nulls in a text primary key. The indexes on type,
    // phone and branch are not unique, so a lookup by phone can return several members. M_T_Jf
    // starts at 0, so code that divides by it has to deal with zero first.
    out.push_back({"members-001", R"sql(
        -- Member types. Members refer to their type by M_T_Name. Dzl is the discount rate
        -- (1 = none), M_T_Jf the yuan of spending per point; sx..xx is the automatic upgrade
        -- range (exclusive at both ends), sjbz its text as shown.
        create table if not exists Member_Type (
            id integer primary key autoincrement,
            M_T_Name varchar(50) collate nocase not null,
            Dzl float default 1,
            M_T_Jf float default 0,
            sx money real default 0,
            xx money real default 0,
            sjbz varchar(200) collate nocase default ''
        );
        create unique index if not exists Member_Type_by_name on Member_Type (M_T_Name);

        -- Members, keyed by card number. M_Pass holds an Argon2id hash of the consumption
        -- password, or '' for none; never the password itself. M_State 1 = disabled,
        -- zdsj 1 = moves with its spending between types, BirState 0 solar / 1 lunar birthday
        -- ("mm-dd"), End_Rq the time of the latest till sale, SrSMS_ZT the year of the latest
        -- birthday message.
        create table if not exists Member (
            M_ID varchar(50) collate nocase not null primary key,
            M_Name varchar(200) collate nocase not null default '',
            M_NameShort varchar(200) collate nocase default '',
            M_Type varchar(100) collate nocase not null default '',
            Add_RQ varchar(50) collate nocase default '',
            M_Integral integer default 0,
            M_Money money real default 0,
            M_Consume money real default 0,
            M_Pass varchar(128) collate nocase default '',
            M_State integer default 0,
            End_Data varchar(50) collate nocase default '',
            M_Sex varchar(10) collate nocase default '',
            BirState integer default 0,
            M_Birthday varchar(10) collate nocase default '',
            M_Tel varchar(50) collate nocase default '',
            M_Credentials varchar(50) collate nocase default '',
            M_Address varchar(250) collate nocase default '',
            M_Bz varchar(250) collate nocase default '',
            zdsj integer default 0,
            End_Rq varchar(50) collate nocase default '',
            Chain_ID varchar(100) collate nocase default '',
            SrSMS_ZT varchar(50) collate nocase default ''
        );
        create index if not exists Member_by_type on Member (M_Type);
        create index if not exists Member_by_tel on Member (M_Tel);
        create index if not exists Member_by_branch on Member (Chain_ID);
    )sql"});

    // The table has no key, so nothing in it stops a second row; the insert's "not exists" test
    // keeps the count at one by adding the starting row only when the table is empty. A second row
    // would be changed along with the first by the updates without a condition, and a plain select
    // would return both. The starting row has jf_zt at 1 and every amount and rate at 0.
    out.push_back({"members-002", R"sql(
        -- The points scheme, one row per account set (read with a plain select, changed by updates
        -- without a condition). jfxf is the value rate of points paid at the till.
        create table if not exists Member_JF (
            jf_zt integer default 1,
            jf_je money real default 0,
            jf_jf money real default 0,
            jf_Double integer default 0,
            jf_Double_zt integer default 0,
            rq1 varchar(50) collate nocase default '',
            rq2 varchar(50) collate nocase default '',
            rq3 varchar(50) collate nocase default '',
            jf_Double_sr integer default 0,
            jf_Double_sl integer default 0,
            jfxf money real default 0,
            jf_tjsp integer default 0
        );
        insert into Member_JF (jf_zt, jf_je, jf_jf, jf_Double, jf_Double_zt, rq1, rq2, rq3, jf_Double_sr, jf_Double_sl,
                               jfxf, jf_tjsp)
            select 1, 0, 0, 0, 0, '', '', '', 0, 0, 0, 0 where not exists (select 1 from Member_JF);
    )sql"});

    // A row with M_M_Money 500 and M_Yh_Money 50 stands for 550 on the card but 500 in the
    // account, so the two columns must not be merged. dqje is a figure stored with the row, not
    // one computed on reading. M_DataTime is indexed as it stands, so a range on the bare column
    // can use the index, while one wrapped in substr cannot. M_Money also names a column of
    // Member, which matters when the two are joined.
    out.push_back({"members-003", R"sql(
        -- Money paid into member cards, one row per payment (a top-up, or the opening balance of a
        -- new member). The card gained M_M_Money + M_Yh_Money; the account Settlement received
        -- M_M_Money and stood at dqje afterwards.
        create table if not exists M_Money (
            id integer primary key autoincrement,
            M_ID varchar(50) collate nocase not null,
            M_DataTime varchar(50) collate nocase default '',
            M_M_Money money real default 0,
            M_Yh_Money money real default 0,
            Settlement varchar(50) collate nocase default '',
            U_Name varchar(50) collate nocase default '',
            M_M_bz varchar(200) collate nocase default '',
            Chain_ID varchar(100) collate nocase default '',
            dqje money real default 0
        );
        create index if not exists M_Money_by_member on M_Money (M_ID);
        create index if not exists M_Money_by_time on M_Money (M_DataTime);
    )sql"});
    // With tiers of 100 giving 5 and 500 giving 60, a payment of 600 reaches both and 60 is
    // proposed. M_Integral is indexed on the first ten characters of Date_Time, so a search by day
    // has to use that same substr expression to profit from it. Old_ID is not unique, and one
    // row's New_ID can be another's Old_ID: after A became B and B became C, a search for A finds
    // B first. The last index needs TempSheet to exist already, or the step fails.
    out.push_back({"members-004", R"sql(
        -- Top-up bonus tiers: a payment of at least czje earns yhje on top; the largest bonus among
        -- the tiers reached is proposed. bz is the tier as the operator typed it.
        create table if not exists hyczyh (
            id integer primary key autoincrement,
            mc varchar(50) collate nocase default '',
            czje money real default 0,
            yhje money real default 0,
            bz varchar(200) collate nocase default ''
        );

        -- Points credited (positive Integral) or debited (negative) by hand, one row per adjustment.
        create table if not exists M_Integral (
            id integer primary key autoincrement,
            M_id varchar(100) collate nocase default '',
            Date_Time varchar(50) collate nocase default '',
            Integral money real default 0,
            U_Name varchar(50) collate nocase default '',
            Integral_bz varchar(250) collate nocase default ''
        );
        create index if not exists M_Integral_by_member on M_Integral (M_id);
        create index if not exists M_Integral_by_day on M_Integral (substr(Date_Time, 1, 10));

        -- Card changes: the member's number Old_ID became New_ID. Kept so that sales made offline
        -- under the old number still find the member, and a replaced card is never given out again.
        create table if not exists Member_Change (
            id integer primary key autoincrement,
            Old_ID varchar(50) collate nocase not null,
            New_ID varchar(50) collate nocase not null,
            U_Name varchar(50) collate nocase default '',
            Date_Time varchar(50) collate nocase default '',
            Bz varchar(250) collate nocase default ''
        );
        create index if not exists Member_Change_by_old on Member_Change (Old_ID);

        -- Held till sales name their member in Provide_id; a card change rewrites it.
        create index if not exists TempSheet_by_partner on TempSheet (Provide_id);
    )sql"});
}

} // namespace server::store
