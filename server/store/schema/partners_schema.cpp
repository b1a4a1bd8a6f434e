// Guards of the master records that other rows name by text (branches, employees, warehouses and
// payment methods): a delete by SQL text is refused while rows still name the record. The remote
// methods check the same before they delete; these guards hold for every other way in.
#include "server/store/schema.h"

namespace server::store {

void addPartnersMigrations(std::vector<Migration>& out)
{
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
}

} // namespace server::store
