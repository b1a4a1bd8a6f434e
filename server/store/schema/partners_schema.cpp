// Guards of the master records that other rows name by text (branches, employees, warehouses and
// payment methods): a delete by SQL text is refused while rows still name the record. The remote
// methods check the same before they delete; these guards hold for every other way in.
#include "server/store/schema.h"

namespace server::store {

// Protects master records that other rows name by text, and brings the partner ledgers into line
// with the balances stored on the partners. The function here only builds SQL text; it is run as
// the last of the three steps appended below, so the gaps are worked out from the data present at
// that moment. The two steps before it install delete triggers, the second widening the set of
// tables that count as using a record. A refused delete aborts its whole statement, so a delete of
// several records removes none of them if one is still named.
std::string bookUnledgeredBalancesSql()
{
    // Builds one insert that books, for each partner, the gap between the stored balance and the
    // ledger's sum. A balance of 100 against a sum of 70 gives a gap of 30, booked as due 30 and
    // paid 0; 50 against 80 gives -30, booked as due 0 and paid 30. The parameter name serves
    // twice, as the column read from the partner table and the one written in the ledger, so both
    // tables must spell it alike. The names go into the SQL unquoted and must be plain
    // identifiers.
    const auto side = [](const char* ledger, const char* enteredAt, const char* partnerColumn, const char* due,
                         const char* paid, const char* partners, const char* id, const char* name, const char* balance) {
        // The partner id is qualified with its table because the ledger has a column of the same
        // name; unqualified, the inner query would compare that column with itself and sum every
        // partner's rows. A partner without ledger rows gets a null sum, which coalesce turns into
        // 0, so the whole balance is booked. The gap is rounded to four places, and the 0.00005
        // threshold drops what rounds to zero. The 'QC-' id marks the opening row, and a partner
        // that already has one gets no second. now_text() is not built into SQLite, so the
        // connection must provide it.
        const std::string l = ledger, p = partnerColumn;
        return "insert into " + l + " (id, Dj_zt, Date_Time, " + enteredAt + ", " + p + ", " + name + ", bz, sm, " + due +
               ", " + paid + ") select 'QC-' || pid, 3, now_text(), now_text(), pid, pname, '期初金额', '期初金额', "
               "max(gap, 0), max(-gap, 0) from (select " + id + " as pid, " + name + " as pname, round(coalesce(" + balance +
               ", 0) - coalesce((select sum(" + due + " - " + paid + " - YH_je - yfk_je) from " + l + " where " + p + " = " +
               partners + "." + id + "), 0), 4) as gap from " + partners + ") where abs(gap) > 0.00005 and not exists "
               "(select 1 from " + l + " where id = 'QC-' || pid);\n";
    };
    // The nine arguments are all strings, so a swapped pair still compiles; exchanging due and
    // paid would turn every opening around. Each part ends with its own semicolon, which lets the
    // two inserts run as one script.
    return side("PJ_CK", "ck_jrrq", "C_id", "YS_je", "SS_je", "CustomerBasic", "C_ID", "C_Name", "C_Money") +
           side("PJ_RK", "rk_jrrq", "Provide_id", "YF_je", "SF_je", "ProvideBasic", "Provide_id", "Provide_Name", "Provide_Money");
}

// The second step drops each guard before creating it again, since the narrower trigger of the
// same name would otherwise make the create fail. PersonnelBasic_drop_tiers is not repeated there
// and stays as the first step made it. A table that starts to name one of these records by text
// needs its own line in the matching trigger.
void addPartnersMigrations(std::vector<Migration>& out)
{
    // The when clause decides whether a delete is refused, and the case inside picks the message,
    // testing again because the body cannot tell which condition matched. Branch '01' is refused
    // even when nothing names it. The balance test treats null as 0 and rounds to four places, so
    // a remainder of 0.00004 does not block a payment method but 0.01 does. The tiers go in an
    // after trigger, so a refused delete of an employee leaves them in place.
    out.push_back({"partners-001", R"sql(
        create trigger if not exists Chain_keep_named before delete on Chain
        when old.Chain_ID = '01'
          or exists (select 1 from StockChange where Chain_ID = old.Chain_ID)
          or exists (select 1 from Users where Chain_ID = old.Chain_ID or Chain_Name = old.Chain_Name)
          or exists (select 1 from WareBasic where Chain_ID = old.Chain_ID)
          or exists (select 1 from PersonnelBasic where Chain_Name = old.Chain_Name)
          or exists (select 1 from Part_Money where Chain_ID = old.Chain_ID)
        begin
            select case when old.Chain_ID = '01' then raise(abort, '该分店为系统默认不能被删除！')
                        else raise(abort, '该分店已经在使用不能被删除！') end;
        end;

        create trigger if not exists PersonnelBasic_keep_named before delete on PersonnelBasic
        when exists (select 1 from StockChange where Personnel_Name = old.Personnel_Name)
          or exists (select 1 from CustomerBasic where C_Personnel_Name = old.Personnel_Name)
          or exists (select 1 from Users where mryg = old.Personnel_Name or Mobile_Myyg = old.Personnel_Name)
        begin select raise(abort, '该员工已经在使用，不能删除！'); end;

        create trigger if not exists PersonnelBasic_drop_tiers after delete on PersonnelBasic
        begin delete from Personnel_Tc where Personnel_id = old.Personnel_id; end;

        create trigger if not exists WareBasic_keep_named before delete on WareBasic
        when exists (select 1 from StockChange where W_Name = old.W_Name or w_name_kcdb = old.W_Name)
          or exists (select 1 from Stock where W_Name = old.W_Name)
        begin select raise(abort, '该仓库已经在使用，不能删除！'); end;

        create trigger if not exists Settlement_keep_named before delete on Settlement
        when exists (select 1 from StockChange where Settlement = old.Settlement)
          or round(coalesce(old.dqje, 0), 4) <> 0
        begin
            select case when exists (select 1 from StockChange where Settlement = old.Settlement)
                        then raise(abort, '该付款方式已经在使用，不能删除！')
                        else raise(abort, '该付款方式的余额不为零，不能删除！') end;
        end;
    )sql"});

    // Every row that names a branch, an employee, a warehouse or a payment method keeps it: the
    // ledgers, vouchers, temporary documents and member money records name them as the stock
    // movements do.
    out.push_back({"partners-002", R"sql(
        drop trigger if exists Chain_keep_named;
        create trigger Chain_keep_named before delete on Chain
        when old.Chain_ID = '01'
          or exists (select 1 from StockChange where Chain_ID = old.Chain_ID)
          or exists (select 1 from PJ_CK where Chain_ID = old.Chain_ID)
          or exists (select 1 from PJ_RK where Chain_ID = old.Chain_ID)
          or exists (select 1 from TempSheet where Chain_ID = old.Chain_ID)
          or exists (select 1 from Users where Chain_ID = old.Chain_ID or Chain_Name = old.Chain_Name)
          or exists (select 1 from WareBasic where Chain_ID = old.Chain_ID or Chain_Name = old.Chain_Name)
          or exists (select 1 from PersonnelBasic where Chain_Name = old.Chain_Name)
          or exists (select 1 from Part_Money where Chain_ID = old.Chain_ID)
          or exists (select 1 from Part_Money_mx where Chain_ID = old.Chain_ID)
          or exists (select 1 from Member where Chain_ID = old.Chain_ID)
          or exists (select 1 from M_Money where Chain_ID = old.Chain_ID)
          or exists (select 1 from M_Jckjf where Chain_ID = old.Chain_ID)
        begin
            select case when old.Chain_ID = '01' then raise(abort, '该分店为系统默认不能被删除！')
                        else raise(abort, '该分店已经在使用不能被删除！') end;
        end;

        drop trigger if exists PersonnelBasic_keep_named;
        create trigger PersonnelBasic_keep_named before delete on PersonnelBasic
        when exists (select 1 from StockChange where Personnel_Name = old.Personnel_Name)
          or exists (select 1 from PJ_CK where Personnel_Name = old.Personnel_Name)
          or exists (select 1 from PJ_RK where Personnel_Name = old.Personnel_Name)
          or exists (select 1 from TempSheet where Personnel_Name = old.Personnel_Name)
          or exists (select 1 from CustomerBasic where C_Personnel_Name = old.Personnel_Name)
          or exists (select 1 from Users where mryg = old.Personnel_Name or Mobile_Myyg = old.Personnel_Name)
        begin select raise(abort, '该员工已经发生过业务，不能删除！'); end;

        drop trigger if exists WareBasic_keep_named;
        create trigger WareBasic_keep_named before delete on WareBasic
        when exists (select 1 from StockChange where W_Name = old.W_Name or w_name_kcdb = old.W_Name)
          or exists (select 1 from Stock where W_Name = old.W_Name)
          or exists (select 1 from PJ_CK where W_Name = old.W_Name)
          or exists (select 1 from PJ_RK where W_Name = old.W_Name)
          or exists (select 1 from TempSheet where W_Name = old.W_Name or W_Name1 = old.W_Name)
        begin select raise(abort, '该仓库已经在使用，不能删除！'); end;

        drop trigger if exists Settlement_keep_named;
        create trigger Settlement_keep_named before delete on Settlement
        when exists (select 1 from StockChange where Settlement = old.Settlement)
          or exists (select 1 from PJ_CK where Settlement = old.Settlement)
          or exists (select 1 from PJ_RK where Settlement = old.Settlement)
          or exists (select 1 from KhFk where Settlement = old.Settlement)
          or exists (select 1 from GhsFk where Settlement = old.Settlement)
          or exists (select 1 from TempSheet where Settlement = old.Settlement)
          or exists (select 1 from M_Money where Settlement = old.Settlement)
          or exists (select 1 from M_Jckjf where Settlement = old.Settlement)
        begin select raise(abort, '该付款方式已经在使用，不能删除！'); end;

        create trigger if not exists Settlement_keep_balance before delete on Settlement
        when round(coalesce(old.dqje, 0), 4) <> 0
        begin select raise(abort, '该付款方式的余额不为零，不能删除！'); end;
    )sql"});

    // Balances stored before openings were booked get their opening rows.
    out.push_back({"partners-003", bookUnledgeredBalancesSql()});
}

} // namespace server::store
