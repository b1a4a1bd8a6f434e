// The amounts every document save checks on the real server (Save_PfXs, Save_cgjh, Save_HyXs): values
// beyond the range of money, a header that disagrees with its lines, discount rates and quantities
// that mean nothing are refused and leave nothing behind; the cost of goods sold from a warehouse
// that never held them; prepayments held as opening amounts, deducted on both sides.
#include "server/master_record_calls.h"
#include "support/sale_packets.h"
#include "support/shop_sql.h"
#include "support/till_sale_packets.h"

#include "server/store/schema.h"

#include <cctype>
#include <functional>
#include <string>
#include <vector>

using namespace master_record_testing;
using engine::FieldType;
using testing_support::ReceiptSpec;
using testing_support::SaleHeaderSpec;
using testing_support::SaleLineSpec;
using testing_support::SaveAnswer;
using testing_support::TillHeaderSpec;
using testing_support::TillLineSpec;

namespace {

// In range as a quantity on its own (about 6.9e12), but at a price of 200 the line comes to about
// 1.38e15, past the limit of 9.2e14. It therefore exercises the check on the product, where both
// factors are acceptable.
constexpr double kScannedBarcode = 6901234000177; // a barcode scanned into the quantity cell

class DocumentAmounts : public MasterRecordServer {
public: // the case tables of the tests post through the fixture
    // GoogleTest skips the test body when a fatal assertion fails in SetUp, so no case posts to a
    // server that did not start. The costing tests depend on the figures set here: 6 tins to the
    // case, and no stock row for P9.
    void SetUp() override
    {
        ASSERT_TRUE(server.started());
        logIn("admin");
        // 奶粉 by the tin or the case of 6, 100 tins in stock at 100; 湿巾 never held in any warehouse.
        sql("insert into PartBasic (P_ID, P_Name, P_Unit, P_A_Unit, Unit_Connec) values ('P1', '奶粉', '罐', '箱', 6),"
            " ('P9', '湿巾', '包', '', 0);"
            "insert into Stock (P_ID, W_Name, Part_SL, Part_CB) values ('P1', '主仓库', 100, 100);"
            "insert into ProvideBasic (Provide_id, Provide_Name) values ('G1', '贝贝母婴');"
            "update Sys_Setup set Fkc = 1, PurchasePrice_TS = 0");
    }

    // Posts an online sale. The lines' price times quantity times rate is added to whatever due
    // the caller set; passing false for addUpDue sends the due untouched, which the cases with a
    // deliberately wrong header need. The header is taken by value, so a caller can post the same
    // one twice without the first total carrying into the second.
    SaveAnswer sale(const std::vector<SaleLineSpec>& lines, SaleHeaderSpec h = {}, bool addUpDue = true)
    {
        if (addUpDue)
            for (const auto& l : lines) h.due += l.dj * l.sl * l.dzl;
        return testing_support::postSaleDocument(server.port(), lines, h);
    }
    // Posts a goods receipt. Unlike sale(), it has no flag: a negative due asks for the lines'
    // total, while zero or more is sent as given. A receipt with a negative due therefore cannot
    // be posted through this helper unless its lines add up to one.
    SaveAnswer receipt(const std::vector<SaleLineSpec>& lines, ReceiptSpec h = {})
    {
        if (h.due < 0) {
            h.due = 0;
            for (const auto& l : lines) h.due += l.dj * l.sl * l.dzl;
        }
        return testing_support::postDocumentSave(server.port(), "Save_cgjh", testing_support::saleLinePacket(lines),
                                                 testing_support::receiptHeaderPacket(h));
    }
    // Posts a till sale. The lines' total is added to the due in every case, so a test that wants
    // a particular due must pass the difference: 1 - 99 with one line of 99 sends 1.
    SaveAnswer tillSale(const std::vector<TillLineSpec>& lines, TillHeaderSpec h = {})
    {
        for (const auto& l : lines) h.due += l.dj * l.sl * l.dzl;
        // A received amount of 0 means paid exactly in cash. A caller that sets received must set
        // cash as well, because neither is filled in then.
        if (h.received == 0) h.received = h.cash = h.due;
        return testing_support::postTillSale(server.port(), lines, h);
    }

    // Everything a posting may change, to compare before and after a refused one.
    std::string books()
    {
        return scalar("select (select count(*) from PJ_CK) || '|' || (select count(*) from PJ_RK) || '|' || "
                      "(select count(*) from StockChange) || '|' || (select group_concat(P_ID || ':' || Part_SL || ':' || Part_CB) "
                      "from Stock) || '|' || (select group_concat(C_Money) from CustomerBasic) || '|' || "
                      "(select group_concat(Provide_Money) from ProvideBasic) || '|' || (select group_concat(dqje) from Settlement)");
    }
    // std::stod throws on text that does not start with a number, so a query that yields empty
    // text ends the test instead of passing as 0.
    double number(const std::string& query) { return std::stod(scalar(query)); }
};

// One refused document. The table is built when the tests are registered, before any fixture
// exists, so the save is held as a function that receives the running fixture later.
struct RefusedSave {
    const char* name;
    std::function<SaveAnswer(DocumentAmounts&)> save;
    // A fragment that must occur in the answer, not the whole text.
    const char* message;
};

// GoogleTest finds this through the type's namespace and prints the case by name in its output;
// without it the struct would be shown as raw bytes.
void PrintTo(const RefusedSave& c, std::ostream* os) { *os << c.name; }

// GoogleTest accepts only letters, digits and underscores in parameter names, and they must be
// unique within a suite. Other characters become underscores, so two names that differ only in
// punctuation would collide.
std::string caseName(const ::testing::TestParamInfo<RefusedSave>& info)
{
    std::string out;
    // The cast matters because std::isalnum is undefined for negative values, which a plain char
    // can hold for non-ASCII bytes.
    for (const char* p = info.param.name; *p; ++p) out += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return out;
}

// Public inheritance from the fixture lets the test hand itself to the functions of the case
// table.
class RefusedSaves : public DocumentAmounts, public ::testing::WithParamInterface<RefusedSave> {};

// Shared by the three tables below. A refusal is an ordinary answer with status 200: it shows in
// result 1, the message and the missing document number, not in a transport error.
TEST_P(RefusedSaves, AreRefusedWithTheirTextAndStoreNothing)
{
    // Taken before the post, since the table's function both builds and sends the document.
    const std::string before = books();
    const SaveAnswer a = GetParam().save(*this);
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(a.result, 1);
    // Searched for, not compared, because the server puts varying text around the fragment, such
    // as the field's name before the range message.
    EXPECT_NE(a.message.find(GetParam().message), std::string::npos) << a.message;
    EXPECT_TRUE(a.number.empty());
    EXPECT_EQ(books(), before);
}

// Amounts beyond the money range are refused by the server before the posting sees them, naming the
// field that carried them.
constexpr const char* kOutOfRange = "的数值超出范围（-920000000000000 至 920000000000000），不能保存！";
// The same text under a second name: the cases with a bad header amount use this one, those with a
// bad line use the other.
constexpr const char* kBadAmount = kOutOfRange;

// Each value lies outside ±9.2e14, in a line or in the header. The sale_quantity case isolates the
// quantity: 0.0001 times 1e15 is only 1e11, so its amount would pass and the quantity alone is out
// of range. With the scanned barcode it is the reverse, the factors pass and the amount does not.
INSTANTIATE_TEST_SUITE_P(
    MoneyRange, RefusedSaves,
    ::testing::Values(
        RefusedSave{"sale_quantity_times_price", [](DocumentAmounts& t) { return t.sale({{"P1", 200, kScannedBarcode}}); }, kOutOfRange},
        RefusedSave{"sale_price", [](DocumentAmounts& t) { return t.sale({{"P1", 1e15, 1}}); }, kOutOfRange},
        RefusedSave{"sale_quantity", [](DocumentAmounts& t) { return t.sale({{"P1", 0.0001, 1e15}}); }, kOutOfRange},
        RefusedSave{"sale_header_paid",
                    [](DocumentAmounts& t) {
                        SaleHeaderSpec h;
                        h.paid = 1e16;
                        return t.sale({{"P1", 200, 1}}, h);
                    },
                    kBadAmount},
        RefusedSave{"sale_header_due", [](DocumentAmounts& t) {
                        // The lower bound is tested here. Passing false keeps the lines' 200 from
                        // being added to the due.
                        SaleHeaderSpec h;
                        h.due = -1e17;
                        return t.sale({{"P1", 200, 1}}, h, false);
                    },
                    kBadAmount},
        RefusedSave{"receipt_quantity_times_price", [](DocumentAmounts& t) { return t.receipt({{"P1", 200, kScannedBarcode}}); },
                    kOutOfRange},
        RefusedSave{"receipt_header_discount",
                    [](DocumentAmounts& t) {
                        // This discount is also larger than the due, yet the range message is
                        // expected, so the range check has to come before the comparison of
                        // discount and due.
                        ReceiptSpec h;
                        h.discount = 1e16;
                        return t.receipt({{"P1", 200, 1}}, h);
                    },
                    kBadAmount},
        RefusedSave{"till_quantity_times_price", [](DocumentAmounts& t) { return t.tillSale({{"P1", 200, kScannedBarcode}}); },
                    kOutOfRange},
        RefusedSave{"till_header_received", [](DocumentAmounts& t) {
                        // Both are set because tillSale() leaves them alone once received is not
                        // 0; the due remains the ordinary 200.
                        TillHeaderSpec h;
                        h.received = h.cash = 1e16;
                        return t.tillSale({{"P1", 200, 1}}, h);
                    },
                    kBadAmount}),
    caseName);

// Every amount here is well inside the money range, so what is refused is the disagreement between
// header and lines. A due is wrong in either direction, and one cent is enough. The messages give
// amounts to two decimals, so a due of 1 reads 1.00.
INSTANTIATE_TEST_SUITE_P(
    HeaderAgainstLines, RefusedSaves,
    ::testing::Values(
        RefusedSave{"sale_due_below_its_lines", [](DocumentAmounts& t) {
                        // Sent as 1 only because sale() is told not to add up the lines.
                        SaleHeaderSpec h;
                        h.due = 1;
                        return t.sale({{"P1", 99, 1}}, h, false);
                    },
                    "应收金额1.00与商品金额合计99.00不符"},
        RefusedSave{"sale_due_above_its_lines", [](DocumentAmounts& t) {
                        SaleHeaderSpec h;
                        h.due = 99.01;
                        return t.sale({{"P1", 99, 1}}, h, false);
                    },
                    "与商品金额合计99.00不符"},
        RefusedSave{"sale_discount_above_the_due", [](DocumentAmounts& t) {
                        // sale() sets the due to 99 here, so header and lines agree and only the
                        // discount is too large, by 0.50.
                        SaleHeaderSpec h;
                        h.discount = 99.5;
                        return t.sale({{"P1", 99, 1}}, h);
                    },
                    "优惠金额不能大于应收金额"},
        RefusedSave{"receipt_due_below_its_lines", [](DocumentAmounts& t) {
                        // Not negative, so receipt() sends it as it stands.
                        ReceiptSpec h;
                        h.due = 1;
                        return t.receipt({{"P1", 99, 1}}, h);
                    },
                    "应付金额1.00与商品金额合计99.00不符"},
        RefusedSave{"till_due_below_its_lines", [](DocumentAmounts& t) {
                        TillHeaderSpec h;
                        h.due = 1 - 99; // the lines' 99 are added to it
                        return t.tillSale({{"P1", 99, 1}}, h);
                    },
                    "应收金额1.00与商品金额合计99.00不符"},
        RefusedSave{"till_due_a_cent_above_its_lines", [](DocumentAmounts& t) {
                        // tillSale() adds the lines' 99, which makes the due 99.01.
                        TillHeaderSpec h;
                        h.due = 0.01;
                        return t.tillSale({{"P1", 99, 1}}, h);
                    },
                    "应收金额99.01与商品金额合计99.00不符"},
        RefusedSave{"receipt_discount_above_the_due", [](DocumentAmounts& t) {
                        ReceiptSpec h;
                        h.discount = 100;
                        return t.receipt({{"P1", 99, 1}}, h);
                    },
                    "优惠金额不能大于应付金额"}),
    caseName);

// The fourth value of a line is its rate, which must be above 0 and at most 1. The sale and till
// helpers apply the same rate when they add up the due (99 at 1.2 gives 118.80), so the header
// matches and the rate or quantity is what gets refused. A till rate of 0 is absent because gift
// lines use it. In sale_negative_quantity the first line is valid, so the check has to reach the
// later lines too.
INSTANTIATE_TEST_SUITE_P(
    RatesAndQuantities, RefusedSaves,
    ::testing::Values(
        RefusedSave{"sale_rate_0", [](DocumentAmounts& t) { return t.sale({{"P1", 99, 1, 0}}); }, "折扣率必须大于0且不大于1"},
        RefusedSave{"sale_rate_above_1", [](DocumentAmounts& t) { return t.sale({{"P1", 99, 1, 1.2}}); }, "折扣率必须大于0且不大于1"},
        RefusedSave{"receipt_rate_0", [](DocumentAmounts& t) { return t.receipt({{"P1", 99, 1, 0}}); }, "折扣率必须大于0且不大于1"},
        RefusedSave{"receipt_rate_above_1", [](DocumentAmounts& t) { return t.receipt({{"P1", 99, 1, 1.5}}); },
                    "折扣率必须大于0且不大于1"},
        RefusedSave{"till_rate_above_1", [](DocumentAmounts& t) { return t.tillSale({{"P1", 99, 1, 1.5}}); }, "折扣率必须大于0且不大于1"},
        RefusedSave{"till_negative_rate", [](DocumentAmounts& t) { return t.tillSale({{"P1", 99, 1, -0.5}}); },
                    "折扣率必须大于0且不大于1"},
        RefusedSave{"sale_quantity_0", [](DocumentAmounts& t) { return t.sale({{"P1", 99, 0}}); }, "销售数量必须大于0"},
        RefusedSave{"sale_negative_quantity", [](DocumentAmounts& t) { return t.sale({{"P1", 99, 1}, {"P1", 99, -2}}); },
                    "销售数量必须大于0"},
        RefusedSave{"receipt_negative_quantity", [](DocumentAmounts& t) { return t.receipt({{"P1", 99, -2}}); },
                    "进货数量必须大于0"}),
    caseName);

TEST_F(DocumentAmounts, AHeaderWithinTheRoundingOfItsLinesIsPosted)
{
    // Three lines of 0.33335 are 0.3334 each to four decimals: 1.0002 in all; the
    // screen's 1.0001 is within the rounding of the lines.
    SaleHeaderSpec h;
    // The plain sum is 1.00005, which becomes 1.0001 when rounded once at the end, against 1.0002
    // when each line is rounded first. The due is passed without adding up, so the server sees
    // exactly this difference of 0.0001.
    h.due = 1.0001;
    const SaveAnswer a = sale({{"P1", 0.33335, 1}, {"P1", 0.33335, 1}, {"P1", 0.33335, 1}}, h, false);
    EXPECT_EQ(a.result, 0) << a.message;
}

// The till charges its lines' total to the cent: three lines of 12.3405 add up to 37.0215, due 37.02;
// its rounding may then charge more than that, with a negative discount.
TEST_F(DocumentAmounts, ATillSaleChargedToTheCentOfItsLinesIsPosted)
{
    TillHeaderSpec h;
    // tillSale() adds 37.0215 back, so the due that goes out is 37.02, 0.0015 below the lines'
    // total. Received and cash then follow the due.
    h.due = 37.02 - 3 * 12.3405;
    EXPECT_EQ(tillSale({{"P1", 12.3405, 3}}, h).result, 0);
    TillHeaderSpec roundedUp; // charged 37.10: the till's rounding gives a discount of -0.08
    roundedUp.due = 37.02 - 3 * 12.3405;
    // Set explicitly so that tillSale() does not replace it with the due. The three amounts have
    // to fit together: a due of 37.02 less a discount of -0.08 is 37.10.
    roundedUp.received = roundedUp.cash = 37.1;
    roundedUp.discount = -0.08;
    const SaveAnswer up = tillSale({{"P1", 12.3405, 3}}, roundedUp);
    EXPECT_EQ(up.result, 0) << up.message;
}

// The exception to the rule that a rate must be above 0: at the till a line may be given away
// beside a paid one. The due is 99 + 0 = 99.
TEST_F(DocumentAmounts, ATillGiftLineKeepsItsRateOf0)
{
    const SaveAnswer a = tillSale({{"P1", 99, 1}, {"P1", 99, 1, 0}});
    ASSERT_EQ(a.result, 0) << a.message;
    // The movement must keep the 0 as entered; a default of 1 put in its place would turn the gift
    // into a line at full price.
    EXPECT_EQ(scalar("select group_concat(dzl) from StockChange where id = '" + a.number + "'"), "1.0,0.0");
}

// Goods sold from a warehouse that never held them are costed at the line's price after its rate, per
// main unit in the stock, per unit of the line in the movement: online, at the till, by the case.
TEST_F(DocumentAmounts, AFirstSaleIntoAWarehouseWithoutStockIsCostedAtTheLinesPrice)
{
    // A new warehouse has no stock rows, so there is no held cost for the sale to take over.
    sql("insert into WareBasic (W_Name) values ('二号仓库')");
    SaleHeaderSpec h;
    h.warehouse = "二号仓库";
    const SaveAnswer a = sale({{"P9", 50, 3, 0.8}}, h);
    ASSERT_EQ(a.result, 0) << a.message;
    // 50 at a rate of 0.8 is 40 per unit; the three units make the document's cost 120.
    EXPECT_DOUBLE_EQ(number("select Part_CB from Stock where P_ID = 'P9' and W_Name = '二号仓库'"), 40);
    EXPECT_DOUBLE_EQ(number("select Cb from StockChange where id = '" + a.number + "'"), 40);
    EXPECT_DOUBLE_EQ(number("select XS_CB from PJ_CK where id = '" + a.number + "'"), 120);

    // One case of 6 tins at 300. The stock is kept in tins, so its cost is 300 / 6 = 50 and its
    // quantity falls from nothing to -6, while the movement keeps the unit sold and costs the case
    // at 300.
    const SaveAnswer byCase = sale({{"P1", 300, 1, 1, "箱"}}, h);
    ASSERT_EQ(byCase.result, 0) << byCase.message;
    EXPECT_DOUBLE_EQ(number("select Part_CB from Stock where P_ID = 'P1' and W_Name = '二号仓库'"), 50);
    EXPECT_DOUBLE_EQ(number("select Part_SL from Stock where P_ID = 'P1' and W_Name = '二号仓库'"), -6);
    EXPECT_DOUBLE_EQ(number("select Cb from StockChange where id = '" + byCase.number + "'"), 300);

    TillHeaderSpec till;
    till.warehouse = "二号仓库";
    // The first sale left a row for P9 with a cost of 40. It has to go, or the till sale would no
    // longer be the first into this warehouse.
    sql("delete from Stock where W_Name = '二号仓库'");
    const SaveAnswer atTill = tillSale({{"P9", 20, 2, 0.9}}, till);
    ASSERT_EQ(atTill.result, 0) << atTill.message;
    // 20 at a rate of 0.9 is 18 per unit, and two units make 36.
    EXPECT_DOUBLE_EQ(number("select Part_CB from Stock where P_ID = 'P9' and W_Name = '二号仓库'"), 18);
    EXPECT_DOUBLE_EQ(number("select XS_CB from PJ_CK where id = '" + atTill.number + "'"), 36);
}

// --- prepayments held as opening amounts ---------------------------------------------------------

json customerPacket(const char* id, double opening)
{
    // Columns and values are matched by position, so a new column needs its value at the same
    // place in the row. The opening is signed: a negative one is money the customer has paid in
    // advance.
    return packet({{"C_ID", FieldType::String}, {"C_Name", FieldType::String}, {"C_Type", FieldType::String},
                   {"Customer_Qcje", FieldType::Money}, {"xszk", FieldType::Money}},
                  {{text(id), text("王芳"), text("00000001"), money(opening), money(1)}});
}

// The supplier's counterpart, with the same sign: a negative opening is money the shop has
// prepaid.
json supplierPacket(const char* id, double opening)
{
    return packet({{"Provide_id", FieldType::String}, {"Provide_Name", FieldType::String}, {"P_Type", FieldType::String},
                   {"Provide_Qcje", FieldType::Money}},
                  {{text(id), text("奶粉厂"), text("00000001"), money(opening)}});
}

// What differs between customers and suppliers, so that one test can run on both. The strings are
// spliced into SQL by balances() and must be valid column names or expressions there.
struct OpeningSide {
    const char* name;
    const char* ledger, *partner, *due, *paid; // the ledger's columns
    // In parentheses, because it is used as a value inside round().
    const char* balance;                         // the partner's stored balance, as a query
    // Mode 0 enters the partner for the first time, mode 1 changes the one already stored.
    std::function<CallResult(DocumentAmounts&, double opening, int mode)> save;
    // Posts a document for one unit priced at the amount, with the deduction taken from the
    // prepayment.
    std::function<SaveAnswer(DocumentAmounts&, double amount, double deduction)> post;
};

void PrintTo(const OpeningSide& s, std::ostream* os) { *os << s.name; }

class OpeningDeductions : public DocumentAmounts, public ::testing::WithParamInterface<OpeningSide> {
protected:
    // The two balances of the partner's ledger and the stored one, "balance/receivable/stored".
    std::string balances()
    {
        const OpeningSide& s = GetParam();
        // The id is fixed here, so each row of the table has to save and post for K7.
        const std::string rows = std::string(" from ") + s.ledger + " where " + s.partner + " = 'K7'";
        return scalar("select round(coalesce(sum(" + std::string(s.due) + " - " + s.paid + " - YH_je - yfk_je), 0), 2)" + rows) + "/" +
               scalar("select round(coalesce(sum(" + std::string(s.due) + " - " + s.paid + " - YH_je), 0), 2)" + rows) + "/" +
               scalar(std::string("select round(") + s.balance + ", 2)");
    }
};

// Follows one partner through four steps that build on each other: opening, refused deduction,
// accepted deduction, changed opening. Each expected balance starts from the one before.
TEST_P(OpeningDeductions, UseTheOpeningAndKeepBothBalancesEqual)
{
    const OpeningSide& s = GetParam();
    ASSERT_EQ(s.save(*this, -99, 0).result, 0); // a prepayment of 99 entered with the partner
    EXPECT_EQ(balances(), "-99.0/-99.0/-99.0");

    // Taken after the opening is saved, so that the opening itself does not count as a change.
    const std::string before = books();
    // One more than the 99 available. The answer must also name the amount that can still be
    // deducted.
    const SaveAnswer tooMuch = s.post(*this, 150, 100);
    EXPECT_EQ(tooMuch.result, 1);
    EXPECT_NE(tooMuch.message.find("预付款扣除金额大于"), std::string::npos) << tooMuch.message;
    EXPECT_NE(tooMuch.message.find("99.00"), std::string::npos) << tooMuch.message;
    EXPECT_EQ(books(), before);

    // Exactly the available amount is accepted, so the limit is inclusive. The balance goes from
    // -99 to -99 + 150 = 51.
    const SaveAnswer a = s.post(*this, 150, 99);
    ASSERT_EQ(a.result, 0) << a.message;
    EXPECT_EQ(balances(), "51.0/51.0/51.0"); // 150 owed less the 99 deducted

    // A changed opening moves all three by the change.
    ASSERT_EQ(s.save(*this, -49, 1).result, 0);
    // From -99 to -49 is a change of +50, and 51 + 50 = 101. The document posted in between and
    // its deduction stay as they were.
    EXPECT_EQ(balances(), "101.0/101.0/101.0");
}

// The names serve directly as test names, so they must contain only letters, digits or
// underscores; caseName() is not applied here.
INSTANTIATE_TEST_SUITE_P(
    BothSides, OpeningDeductions,
    ::testing::Values(
        OpeningSide{"customer", "PJ_CK", "C_id", "YS_je", "SS_je", "(select C_Money from CustomerBasic where C_ID = 'K7')",
                    [](DocumentAmounts& t, double opening, int mode) {
                        return t.call("Update_Khxx", {"shop", "", customerPacket("K7", opening), mode});
                    },
                    [](DocumentAmounts& t, double amount, double deduction) {
                        SaleHeaderSpec h;
                        h.customerId = "K7";
                        h.customerName = "王芳";
                        h.prepayment = deduction;
                        return t.sale({{"P1", amount, 1}}, h);
                    }},
        OpeningSide{"supplier", "PJ_RK", "Provide_id", "YF_je", "SF_je", "(select Provide_Money from ProvideBasic where Provide_id = 'K7')",
                    [](DocumentAmounts& t, double opening, int mode) {
                        return t.call("Update_Ghsxx", {"shop", "", supplierPacket("K7", opening), mode});
                    },
                    [](DocumentAmounts& t, double amount, double deduction) {
                        ReceiptSpec h;
                        h.supplierId = "K7";
                        h.supplierName = "奶粉厂";
                        h.prepayment = deduction;
                        return t.receipt({{"P1", amount, 1}}, h);
                    }}),
    [](const ::testing::TestParamInfo<OpeningSide>& info) { return std::string(info.param.name); });

// An opening amount is stored as a row of the sales ledger, which the voucher deletion could
// otherwise reach by its id. It can be changed only through the partner's record.
TEST_F(DocumentAmounts, TheOpeningRowCannotBeDeletedAsAVoucher)
{
    ASSERT_EQ(call("Update_Khxx", {"shop", "", customerPacket("K7", -99), 0}).result, 0);
    // The customer has just been entered and has no documents, so this single row is the opening
    // one. Its id starts with QC.
    const std::string opening = scalar("select id from PJ_CK where C_id = 'K7'");
    EXPECT_EQ(opening.substr(0, 2), "QC");
    const CallResult r = call("Delete_Skd", {"shop", "", opening, "admin"});
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.message, "期初金额不能删除，请在往来单位资料中修改期初金额！");
}

// Covers partners whose balance was stored without any ledger row behind it. The inserts go
// straight into the tables, bypassing the save calls that would have booked an opening.
TEST_F(DocumentAmounts, BalancesStoredWithoutLedgerRowsGetTheirOpeningRows)
{
    sql("insert into CustomerBasic (C_ID, C_Name, C_Money) values ('K8', '老客户', -120);"
        "insert into ProvideBasic (Provide_id, Provide_Name, Provide_Money) values ('G8', '老供货商', 30)");
    sql(server::store::bookUnledgeredBalancesSql());
    sql(server::store::bookUnledgeredBalancesSql()); // a second run books nothing more
    // The sign decides the column: -120 is booked as 120 received with nothing due, while the
    // supplier's 30 below is booked as due with nothing paid.
    EXPECT_EQ(scalar("select id || ':' || Dj_zt || ':' || YS_je || ':' || SS_je from PJ_CK where C_id = 'K8'"), "QC-K8:3:0.0:120.0");
    EXPECT_EQ(scalar("select id || ':' || YF_je || ':' || SF_je from PJ_RK where Provide_id = 'G8'"), "QC-G8:30.0:0.0");
    SaleHeaderSpec h;
    h.customerId = "K8";
    h.customerName = "老客户";
    // Within the 120 held, so the row booked above must count as a prepayment that can be
    // deducted.
    h.prepayment = 100;
    const SaveAnswer a = sale({{"P1", 100, 1}}, h);
    ASSERT_EQ(a.result, 0) << a.message;
    // -120 + 100 = -20, with and without yfk_je. A second opening row for the customer would show
    // here as -140.
    EXPECT_EQ(scalar("select round(sum(YS_je - SS_je - YH_je - yfk_je), 2) || '/' || round(sum(YS_je - SS_je - YH_je), 2) from PJ_CK "
                     "where C_id = 'K8'"),
              "-20.0/-20.0");
}

} // namespace
