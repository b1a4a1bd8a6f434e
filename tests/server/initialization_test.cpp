// Update_Initialization on the real server, after real postings: each mode clears what it says, and
// afterwards every stored balance equals the rows that remain (customers, suppliers, accounts, member
// cards, stock) and the open batches hold what they held when the stock is kept.
#include "server/master_record_calls.h"
#include "support/sale_packets.h"
#include "support/till_sale_packets.h"

#include <string>

using namespace master_record_testing;
using engine::FieldType;
using testing_support::ReceiptSpec;
using testing_support::SaleHeaderSpec;
using testing_support::SaleLineSpec;

namespace {

// The period is the same in the four modes, but only the checks of mode 4 look at dates; those of
// modes 1 to 3 count rows whatever their date.
struct ModeCase {
    const char* name;
    int mode;
    const char* from = "2026-11-01";
    const char* to = "2026-11-30";
};

// GoogleTest finds this through the namespace of ModeCase; without it a failure would show the
// parameter as raw bytes.
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

// SetUp builds the same books for each mode, and the three helpers at the end turn the state of
// those books into text, so a failed comparison shows which balance or batch moved.
class Initialization : public MasterRecordServer, public ::testing::WithParamInterface<ModeCase> {
protected:
    // The order matters: products and partners come first, then the receipt, so that the sales
    // have stock to draw on. A fatal failure in here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(server.started());
        logIn("admin");
        // The seeded rows already agree with each other: the card's 100 equals its one M_Money row
        // (100 + 0), and the account's 600 is its opening 500 plus that same 100. Changing one of
        // these numbers alone breaks the first balance check.
        sql("insert into PartBasic (P_ID, P_Name, P_Unit, P_Useful_Life) values ('P1', '奶粉', '罐', 365), ('P2', '湿巾', '包', 0);"
            "insert into Member (M_ID, M_Name, M_Type, M_Money) values ('M1', '李', '普通会员', 100);"
            "insert into M_Money (M_ID, M_DataTime, M_M_Money, M_Yh_Money, Settlement) values ('M1', '2026-11-03 10:00', 100, 0, '现金');"
            "update Settlement set S_Money = 500, dqje = 600 where Settlement = '现金';"
            "update Sys_Setup set Fkc = 1, PurchasePrice_TS = 0");
        // Balances count what is still owed as positive, so -50 is money K1 has paid in advance.
        // The November sale uses it up as its prepayment of 50.
        ASSERT_EQ(call("Update_Khxx", {"shop", "", packet({{"C_ID", FieldType::String}, {"C_Name", FieldType::String},
                                                            {"C_Type", FieldType::String}, {"Customer_Qcje", FieldType::Money}},
                                                           {{text("K1"), text("王芳"), text("00000001"), money(-50)}}),
                                       0})
                      .result,
                  0);
        ASSERT_EQ(call("Update_Ghsxx", {"shop", "", packet({{"Provide_id", FieldType::String}, {"Provide_Name", FieldType::String},
                                                             {"P_Type", FieldType::String}, {"Provide_Qcje", FieldType::Money}},
                                                            {{text("G1"), text("奶粉厂"), text("00000001"), money(30)}}),
                                        0})
                      .result,
                  0);

        ReceiptSpec r;
        r.date = "2026-11-05 09:00";
        r.paid = 100;
        // 20 x 10 for P1 plus 8 x 5 for P2 makes the 240 due, of which 100 is paid, so 140 stays
        // owed.
        post("Save_cgjh", {{"P1", 20, 10, 1, "", "2027-06-30"}, {"P2", 8, 5}}, testing_support::receiptHeaderPacket([&] {
                 r.due = 240;
                 return r;
             }()));
        SaleHeaderSpec november;
        november.customerId = "K1";
        november.customerName = "王芳";
        november.date = "2026-11-10 15:00";
        november.due = 150;
        november.paid = 100;
        november.prepayment = 50;
        post("Save_PfXs", {{"P1", 50, 3}}, testing_support::saleHeaderPacket(november));
        // The copy keeps the customer, but the date and the three amounts must be set again, or
        // the advance would be spent twice. 50 x 2 + 20 x 1 = 120 stays wholly unpaid, on a date
        // outside the cleared period.
        SaleHeaderSpec december = november;
        december.date = "2026-12-15 10:30";
        december.due = 120;
        december.paid = 0;
        december.prepayment = 0;
        post("Save_PfXs", {{"P1", 50, 2}, {"P2", 20, 1}}, testing_support::saleHeaderPacket(december));
        testing_support::TillHeaderSpec till;
        till.memberId = "M1";
        till.memberName = "李";
        // The whole sale is paid from the card, which takes M1 from 100 to 70.
        till.due = till.received = till.storedValue = 30;
        const auto atTill = testing_support::postTillSale(server.port(), {{"P2", 30, 1}}, till);
        ASSERT_EQ(atTill.result, 0) << atTill.message;
    }

    // ASSERT_EQ needs a void function, so the answer is checked here and not returned. A refused
    // posting still counts as a fatal failure of SetUp.
    void post(const char* method, const std::vector<SaleLineSpec>& lines, const engine::Packet& header)
    {
        const auto a = testing_support::postDocumentSave(server.port(), method, testing_support::saleLinePacket(lines), header);
        ASSERT_EQ(a.result, 0) << method << ": " << a.message;
    }

    // The balances that disagree with their rows, one text per disagreement; empty when all agree.
    std::string balancesOutOfStepWithRows()
    {
        // In rows whose id starts with LS, C_id is matched to a member further down, so they must
        // not count towards a customer.
        const std::string partnerRows = "(select coalesce(sum(%due - %paid - YH_je - yfk_je), 0) from %ledger l where l.%partner = p.%id "
                                        "and l.id not like 'LS%')";
        const auto partners = [&](const char* what, const char* ledger, const char* partner, const char* due, const char* paid,
                                  const char* table, const char* id, const char* balance) {
            std::string rows = partnerRows;
            const auto put = [&rows](const std::string& key, const std::string& value) {
                // The loop ends because no value contains its own key. The % in 'LS%' survives, as
                // no key matches it.
                for (std::size_t at; (at = rows.find(key)) != std::string::npos;) rows.replace(at, key.size(), value);
            };
            put("%ledger", ledger), put("%partner", partner), put("%due", due), put("%paid", paid), put("%id", id);
            // The balance must equal the sum both with and without yfk_je, so a partner's yfk_je
            // has to cancel out over its rows. November's sale gives 150 - 100 = 50 without the
            // deduction and 0 with it, so another row of K1 must carry the opposite 50.
            std::string withoutDeductions = rows;
            withoutDeductions.replace(withoutDeductions.find(" - yfk_je"), 9, "");
            return scalar(std::string("select coalesce(group_concat('") + what + ":' || p." + id + "), '') from " + table +
                          " p where abs(p." + balance + " - " + rows + ") > 0.00005 or abs(p." + balance + " - " +
                          withoutDeductions + ") > 0.00005");
        };
        // An account is its opening S_Money plus SS, minus SF, plus card top-ups; a card is its
        // top-ups and bonuses minus the FK_Czk of till sales. Stock subtracts Unit_SL for Zt 4 and
        // 5 and adds it otherwise: P1 comes to 10 - 3 - 2 = 5.
        return partners("customer", "PJ_CK", "C_id", "YS_je", "SS_je", "CustomerBasic", "C_ID", "C_Money") +
               partners("supplier", "PJ_RK", "Provide_id", "YF_je", "SF_je", "ProvideBasic", "Provide_id", "Provide_Money") +
               scalar("select coalesce(group_concat('account:' || Settlement), '') from Settlement s where abs(dqje - S_Money - "
                      "coalesce((select sum(SS) from PJ_CK where Settlement = s.Settlement and id not like 'LS%'), 0) + "
                      "coalesce((select sum(SF) from PJ_RK where Settlement = s.Settlement), 0) - "
                      "coalesce((select sum(M_M_Money) from M_Money where Settlement = s.Settlement), 0)) > 0.00005") +
               scalar("select coalesce(group_concat('member:' || M_ID), '') from Member m where abs(M_Money - "
                      "coalesce((select sum(M_M_Money + M_Yh_Money) from M_Money where M_ID = m.M_ID), 0) + "
                      "coalesce((select sum(FK_Czk) from PJ_CK where C_id = m.M_ID and id like 'LS%'), 0)) > 0.00005") +
               scalar("select coalesce(group_concat('stock:' || P_ID || '@' || W_Name), '') from Stock s where abs(Part_SL - "
                      "coalesce((select sum(case when Zt in (4, 5) then -Unit_SL else Unit_SL end) from StockChange c "
                      "where c.P_ID = s.P_ID and c.W_Name = s.W_Name), 0)) > 0.0000001");
    }

    // Stock must stay the last part, unrounded, because the keep-stock check cuts the text after
    // the last '|'. An empty table would make the whole text NULL, so this is read only where the
    // five tables still have rows.
    std::string storedBalances()
    {
        return scalar("select (select group_concat(C_ID || '=' || round(C_Money, 2)) from CustomerBasic) || '|' || "
                      "(select group_concat(Provide_id || '=' || round(Provide_Money, 2)) from ProvideBasic) || '|' || "
                      "(select group_concat(Settlement || '=' || round(dqje, 2)) from Settlement) || '|' || "
                      "(select group_concat(M_ID || '=' || round(M_Money, 2)) from Member) || '|' || "
                      "(select group_concat(P_ID || '=' || Part_SL) from Stock)");
    }

    // Quantities are summed per product, warehouse and Useful_Life, so one opening row may stand
    // in for several lines and still give the same text. The inner ordering keeps the text stable.
    std::string openBatches()
    {
        return scalar("select coalesce(group_concat(b), '') from (select P_ID || '@' || W_Name || '@' || Useful_Life || '=' || sum(T_SL) "
                      "as b from StockChange where T_SL > 0 group by P_ID, W_Name, Useful_Life order by 1)");
    }
};

TEST_P(Initialization, LeavesEveryBalanceEqualToTheRowsThatRemain)
{
    const ModeCase& c = GetParam();
    // This must hold before the call, or a mismatch afterwards could not be put down to the
    // initialization.
    ASSERT_EQ(balancesOutOfStepWithRows(), "") << "the postings themselves keep the books";
    const std::string balances = storedBalances(), batches = openBatches();
    ASSERT_EQ(call("Update_Initialization", {"shop", "", c.mode, c.from, c.to, "admin"}).result, 0);
    EXPECT_EQ(balancesOutOfStepWithRows(), "");

    switch (c.mode) {
    case 1:
    case 2:
        EXPECT_EQ(scalar("select (select count(*) from PJ_CK) + (select count(*) from PJ_RK) + (select count(*) from StockChange) + "
                         "(select count(*) from M_Money) + (select count(*) from Stock)"),
                  "0");
        // With no rows left to add to it, the account falls back from its running balance to
        // S_Money, 500.
        EXPECT_EQ(scalar("select group_concat(Settlement || '=' || dqje) from Settlement where Settlement = '现金'"), "现金=500.0");
        EXPECT_EQ(scalar("select count(*) from PartBasic"), c.mode == 1 ? "2" : "0");
        break;
    case 3:
        // Rows with Zt 1 may stay, since the kept stock still needs rows that add up to it.
        EXPECT_EQ(scalar("select count(*) from PJ_CK") + "/" + scalar("select count(*) from StockChange where Zt <> 1"), "0/0");
        EXPECT_EQ(scalar("select group_concat(P_ID || '=' || Part_SL) from Stock"),
                  balances.substr(balances.rfind('|') + 1)); // the stock as it stood
        EXPECT_EQ(openBatches(), batches);
        EXPECT_EQ(scalar("select round(C_Money, 2) || '/' || (select round(dqje, 2) from Settlement where Settlement = '现金') "
                         "from CustomerBasic where C_ID = 'K1'"),
                  "0.0/500.0");
        break;
    default:
        // What the cleared records left stays in the balances, held by opening rows dated at the end.
        EXPECT_EQ(storedBalances(), balances);
        EXPECT_EQ(openBatches(), batches);
        // Opening rows dated 2026-11-30 fall in the same month, so the QC ids here, and Zt 1 in
        // the next check, are left out of the count.
        EXPECT_EQ(scalar("select count(*) from PJ_CK where substr(Date_Time, 1, 7) = '2026-11' and id not like 'QC%'"), "0");
        EXPECT_EQ(scalar("select count(*) from StockChange where substr(Date_Time, 1, 7) = '2026-11' and Zt <> 1"), "0");
        // The sale of December and the till's sale of today stay.
        EXPECT_EQ(scalar("select count(*) from PJ_CK where substr(Date_Time, 1, 10) > '2026-11-30' and id not like 'QC%'"), "2")
            << "what follows the period stays";
        // Clearing the same period again keeps the books as they are.
        ASSERT_EQ(call("Update_Initialization", {"shop", "", c.mode, c.from, c.to, "admin"}).result, 0);
        // The second run meets the opening rows of the first inside its period and must neither
        // drop nor double them.
        EXPECT_EQ(storedBalances(), balances);
        EXPECT_EQ(balancesOutOfStepWithRows(), "");
        break;
    }
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Modes, Initialization,
                         ::testing::Values(ModeCase{"keep_master_data", 1}, ModeCase{"keep_admin_only", 2},
                                           ModeCase{"keep_stock", 3}, ModeCase{"clear_november", 4}),
                         [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

} // namespace
