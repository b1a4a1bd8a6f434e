#pragma once
// The accounts the money screens' tests book into: 现金 holding 1000 and an empty 银行.
inline constexpr const char* kCashAndBankSql = "insert or ignore into Settlement (Settlement) values ('现金');"
                                               "update Settlement set S_Money = 1000, dqje = 1000 where Settlement = '现金';"
                                               "insert into Settlement (Settlement, S_Money, dqje) values ('银行', 0, 0);";
// 张丽, the handler the money dialogs offer.
inline constexpr const char* kHandlerSql =
    "insert into PersonnelBasic (Personnel_id, Personnel_Name, Personnel_Stop, Chain_Name) values ('01', '张丽', 0, '总店');";
