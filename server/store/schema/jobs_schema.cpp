// The whole-table tools' jobs: a product code change runs in many short transactions, and what it has
// left to do is kept here until its last one, so that a stopped server finishes it when it opens the
// account set again.
#include "server/store/schema.h"

namespace server::store {

// Adds one step that creates the job table, the triggers guarding a running code change, and
// indexes for finding a product's rows. The ServerJob row is itself the lock: the triggers look
// for it on each guarded write, so inserting it closes the two codes and deleting it opens them
// again. Tables named after "on" must exist first, so this step comes after those that create
// PartBasic, Stock, Part_Money, Part_image and the indexed tables.
void addJobMigrations(std::vector<Migration>& out)
{
    // While A100 is being changed to B200, inserting product B200, renaming A100 and deleting A100
    // are refused, but new stock rows for A100 pass. An "update of P_ID" trigger fires when the
    // column is in the set list, even with an unchanged value, so a save of A100 that writes P_ID
    // is refused too, while one that sets just its prices goes through. The job's own writes meet
    // the same triggers: its ServerJob row has to go before the last transaction renames the
    // product. The abort undoes the refused statement and leaves the transaction open.
    out.push_back({"jobs-001", R"sql(
        create table if not exists ServerJob (
            id integer primary key,
            Kind varchar(40) collate nocase,
            Old_Code varchar(50) collate nocase,
            New_Code varchar(50) collate nocase,
            U_Name varchar(50) collate nocase,
            Stage integer default 0,
            Rows_Done integer default 0,
            Started datetime text
        );
        -- Until the job's last transaction, the old code is the product's and the new one is nobody's:
        -- nothing may take the new code for a product, its stock, its prices or its picture (the last
        -- transaction would find it taken), nor remove or rename the product that is being changed.
        create trigger if not exists PartBasic_code_being_changed_insert before insert on PartBasic
            when exists (select 1 from ServerJob where Kind = 'ChangeSpid' and New_Code = new.P_ID)
            begin select raise(abort, '该商品编号正在被另一个商品更换使用，请稍后再试'); end;
        create trigger if not exists PartBasic_code_being_changed_update before update of P_ID on PartBasic
            when exists (select 1 from ServerJob where Kind = 'ChangeSpid' and (New_Code = new.P_ID or Old_Code = old.P_ID))
            begin select raise(abort, '该商品正在更换商品编号，请稍后再试'); end;
        create trigger if not exists PartBasic_code_being_changed_delete before delete on PartBasic
            when exists (select 1 from ServerJob where Kind = 'ChangeSpid' and Old_Code = old.P_ID)
            begin select raise(abort, '该商品正在更换商品编号，不能删除，请稍后再试'); end;
        create trigger if not exists Stock_code_being_changed_insert before insert on Stock
            when exists (select 1 from ServerJob where Kind = 'ChangeSpid' and New_Code = new.P_ID)
            begin select raise(abort, '该商品正在更换商品编号，请稍后再试'); end;
        create trigger if not exists Stock_code_being_changed_update before update of P_ID on Stock
            when exists (select 1 from ServerJob where Kind = 'ChangeSpid' and New_Code = new.P_ID)
            begin select raise(abort, '该商品正在更换商品编号，请稍后再试'); end;
        create trigger if not exists Part_Money_code_being_changed_insert before insert on Part_Money
            when exists (select 1 from ServerJob where Kind = 'ChangeSpid' and New_Code = new.P_ID)
            begin select raise(abort, '该商品正在更换商品编号，请稍后再试'); end;
        create trigger if not exists Part_image_code_being_changed_insert before insert on Part_image
            when exists (select 1 from ServerJob where Kind = 'ChangeSpid' and New_Code = new.p_id)
            begin select raise(abort, '该商品正在更换商品编号，请稍后再试'); end;

        -- A code change finds a product's rows of these tables through them, not by reading every row.
        create index if not exists CB_Change_by_product on CB_Change (P_ID);
        create index if not exists TempSheet_by_product on TempSheet (P_ID);
        create index if not exists StockPD_by_product on StockPD (P_ID);
        create index if not exists M_JckjfMx_by_product on M_JckjfMx (P_ID);
        create index if not exists cxfamx_by_product on cxfamx (P_ID);
    )sql"});
}

} // namespace server::store
