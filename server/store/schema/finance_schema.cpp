// The shop's own money records: expense and income item names (Fy_Sr), the expense and other-income
// records (Fy_Sr_jl, zt 0 expense, 1 other income) and the direct movements of the cash and bank
// accounts (Xj_Yh_jl: deposits and withdrawals numbered "CR", the two rows of a transfer sharing one
// "ZZ" number). Each record keeps in dqje the balance of its account (Settlement.dqje) after it.
//
// The screens delete these records by SQL text; the after-delete triggers take the record's amount
// back off its account in the same statement, so the balance stays the sum of what remains. The
// stored dqje of later rows is history and stays as it was.
#include "server/store/schema.h"

namespace server::store {

void addFinanceMigrations(std::vector<Migration>& out)
{
    out.push_back({"finance-001", R"sql(
        create table if not exists Fy_Sr (
            id integer primary key autoincrement,
            mc varchar(50) collate nocase not null,
            zt varchar(10) collate nocase not null,
            bz varchar(100) collate nocase default ''
        );
        create unique index if not exists Fy_Sr_by_kind_name on Fy_Sr (zt, mc);

        create table if not exists Fy_Sr_jl (
            id integer primary key autoincrement,
            mc varchar(50) collate nocase default '',
            je money real default 0,
            rq varchar(20) collate nocase default '',
            Personnel_Name varchar(50) collate nocase default '',
            Settlement varchar(50) collate nocase default '',
            bz varchar(100) collate nocase default '',
            zt integer default 0,
            U_Name varchar(50) collate nocase default '',
            Chain_name varchar(100) collate nocase default '',
            jrrq datetime text default '',
            dqje money real default 0
        );
        create index if not exists Fy_Sr_jl_by_kind_day on Fy_Sr_jl (zt, substr(rq, 1, 10));
        create index if not exists Fy_Sr_jl_by_name on Fy_Sr_jl (mc);
        create index if not exists Fy_Sr_jl_by_settlement on Fy_Sr_jl (Settlement);

        create table if not exists Xj_Yh_jl (
            id integer primary key autoincrement,
            mc varchar(50) collate nocase default '',
            je money real default 0,
            rq varchar(20) collate nocase default '',
            jrrq datetime text default '',
            Personnel_Name varchar(50) collate nocase default '',
            sm varchar(100) collate nocase default '',
            bz varchar(100) collate nocase default '',
            T_ID varchar(20) collate nocase default '',
            U_Name varchar(50) collate nocase default '',
            Chain_name varchar(100) collate nocase default '',
            dqje money real default 0
        );
        create index if not exists Xj_Yh_jl_by_number on Xj_Yh_jl (T_ID);
        create index if not exists Xj_Yh_jl_by_account on Xj_Yh_jl (mc);
        create index if not exists Xj_Yh_jl_by_day on Xj_Yh_jl (substr(rq, 1, 10));

        create index if not exists Fy_Sr_jl_by_day on Fy_Sr_jl (substr(rq, 1, 10));

        -- The account figures and the profit statement read the ledgers by day over every kind.
        create index if not exists PJ_CK_by_day on PJ_CK (substr(Date_Time, 1, 10));
        create index if not exists PJ_RK_by_day on PJ_RK (substr(Date_Time, 1, 10));
        create index if not exists M_Money_by_day on M_Money (substr(M_DataTime, 1, 10));

        -- An expense took money out of its account, other income brought money in.
        create trigger if not exists Fy_Sr_jl_back_off_account after delete on Fy_Sr_jl
        begin
            update Settlement set dqje = round(coalesce(dqje, 0) - case when old.zt = 0 then -old.je else old.je end, 4)
            where Settlement = old.Settlement;
        end;

        create trigger if not exists Xj_Yh_jl_back_off_account after delete on Xj_Yh_jl
        begin
            update Settlement set dqje = round(coalesce(dqje, 0) - old.je, 4) where Settlement = old.mc;
        end;

        -- The movements name their account in mc, which the rename of a payment method (carried
        -- into every column called Settlement) does not reach, nor the delete guards.
        create trigger if not exists Settlement_rename_movements after update of Settlement on Settlement
        when old.Settlement is not new.Settlement
        begin
            update Xj_Yh_jl set mc = new.Settlement where mc = old.Settlement;
        end;

        create trigger if not exists Settlement_keep_movements before delete on Settlement
        when exists (select 1 from Xj_Yh_jl where mc = old.Settlement)
          or exists (select 1 from Fy_Sr_jl where Settlement = old.Settlement)
        begin select raise(abort, '该付款方式已经在使用，不能删除！'); end;
    )sql"});
    out.push_back({"finance-002", R"sql(
        -- The account summary sums each ledger per account over a range of days. With the account
        -- first, each account's sum is one range of the index, read without the table and without a
        -- sort, for all time as for a day.
        create index if not exists PJ_CK_by_account_day on PJ_CK
            (Settlement, substr(Date_Time, 1, 10), SS, FK_Czk, FK_JF, Date_Time);
        create index if not exists PJ_RK_by_account_day on PJ_RK (Settlement, substr(Date_Time, 1, 10), SF, Date_Time);
    )sql"});
}

} // namespace server::store
