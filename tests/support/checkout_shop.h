#pragma once
// The shop the checkout benchmarks sell in: products P00001.. in stock in 主仓库 and the member M1.
#include "server/store/database.h"

#include <string>

namespace testing_support {

inline void fillCheckoutShop(server::store::Database& db, int products)
{
    db.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < " + std::to_string(products) +
            ") insert into PartBasic (P_ID, P_Name, P_Unit, P_RetailPrice, P_Member_Price) select printf('P%05d', i), "
            "'商品' || i, '个', 10 + i % 90, 9 + i % 90 from n");
    db.exec("insert into Stock (P_ID, W_Name, Part_SL, Part_CB) select P_ID, '主仓库', 10000000, 5 from PartBasic");
    db.exec("insert into Member_Type (M_T_Name, Dzl, M_T_Jf, sx, xx) values ('普通会员', 1, 10, 0, 100000000)");
    db.exec("insert into Member (M_ID, M_Name, M_Type, M_Integral, M_Money, M_Consume, zdsj) "
            "values ('M1', '李娜', '普通会员', 0, 0, 0, 1)");
}

} // namespace testing_support
