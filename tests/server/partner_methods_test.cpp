// Suppliers and customers on the real server: numbering, the supplier record with its balance,
// deletes and moves between partner types.
#include "server/master_record_calls.h"
#include "support/case_names.h"

using namespace master_record_testing;
using engine::FieldType;

namespace {

// The same amount goes into Provide_Money and Provide_Qcje, so a save carries a balance as well as
// an opening debt and the server has to decide which to keep. The contact name is sent with a
// blank on either side, and a later test expects it stored without them.
json supplierPacket(const char* id, const char* name, double opening, const char* type = "00000001", bool isDefault = false)
{
    // Names and cells are matched by position, so a new field needs its cell at the same place in
    // the row.
    return packet({{"Provide_id", FieldType::String}, {"Provide_Name", FieldType::String}, {"Provide_NameShort", FieldType::String},
                   {"Provide_Linkman", FieldType::String}, {"Provide_Tel", FieldType::String}, {"Provide_Address", FieldType::String},
                   {"Provide_Money", FieldType::Money}, {"Provide_BZ", FieldType::String}, {"Provide_Stop", FieldType::Boolean},
                   {"Provide_Qcje", FieldType::Money}, {"mr", FieldType::Boolean}, {"P_Type", FieldType::String},
                   {"u_name", FieldType::String}},
                  {{text(id), text(name), text("GYS"), text(" 老王 "), text("138"), text("路"), money(opening), text("备注"),
                    flag(false), money(opening), flag(isDefault), text(type), text("admin")}});
}

// One row per id under a single column, the form in which the move calls take their list of
// partners.
json idPacket(const char* field, std::initializer_list<const char*> ids)
{
    std::vector<engine::Row> rows;
    for (const char* id : ids) rows.push_back({text(id)});
    return packet({{field, FieldType::String}}, std::move(rows));
}

class Partners : public MasterRecordServer {};

TEST_F(Partners, SuppliersAreNumberedAfterTheLargestNumericId)
{
    EXPECT_EQ(call("Get_AutoGhsid", {"shop", "", ""}).answer[1], "0002"); // the default supplier is 0001
    // The last argument is 0 to add a supplier and 1 to change one: adding a taken id is refused,
    // and so is changing an unknown one.
    ASSERT_EQ(call("Update_Ghsxx", {"shop", "", supplierPacket("0099", "奶粉厂", 0), 0}).result, 0);
    // An id with a letter must be passed over when the next number is worked out, although as text
    // it sorts after 0099.
    ASSERT_EQ(call("Update_Ghsxx", {"shop", "", supplierPacket("A7", "字母编号", 0), 0}).result, 0);
    // The largest numeric id is 99, so the next is 100, filled up to four digits.
    EXPECT_EQ(call("Get_AutoGhsid", {"shop", "", ""}).answer[1], "0100");
    EXPECT_EQ(call("Update_Ghsxx", {"shop", "", supplierPacket("0099", "重复", 0), 0}).message, "供货商编号已经存在：0099");
}

TEST_F(Partners, TheOpeningDebtNeverOverwritesTheRunningBalance)
{
    ASSERT_EQ(call("Update_Ghsxx", {"shop", "", supplierPacket("0002", "纸尿裤厂", 150), 0}).result, 0);
    // The amounts are stored as reals, so SQLite joins them into text with a decimal: 150 reads as
    // 150.0.
    EXPECT_EQ(scalar("select Provide_Money || '/' || Provide_Qcje || '/' || Provide_Linkman from ProvideBasic where Provide_id='0002'"),
              "150.0/150.0/老王");

    // While no document moved it, a changed opening debt is the balance.
    ASSERT_EQ(call("Update_Ghsxx", {"shop", "", supplierPacket("0002", "纸尿裤厂", 120), 1}).result, 0);
    EXPECT_EQ(scalar("select Provide_Money || '/' || Provide_Qcje from ProvideBasic where Provide_id='0002'"), "120.0/120.0");

    // The balance becomes 120 + 80 = 200 while the opening debt stays 120. The two now differ,
    // which is how a save can tell that something moved the balance.
    sql("update ProvideBasic set Provide_Money = Provide_Money + 80 where Provide_id='0002'"); // a posted receipt
    // This packet still says 120 in Provide_Money. Storing that would lose the 80, so the balance
    // must stay at 200 while the new name is saved.
    ASSERT_EQ(call("Update_Ghsxx", {"shop", "", supplierPacket("0002", "纸尿裤一厂", 120), 1}).result, 0);
    EXPECT_EQ(scalar("select Provide_Money || '/' || Provide_Name from ProvideBasic where Provide_id='0002'"), "200.0/纸尿裤一厂");
}

TEST_F(Partners, SupplierSavesAreChecked)
{
    // Each packet breaks one field and leaves the others valid, so the message can come from that
    // field alone. A single blank counts as empty.
    const std::pair<json, const char*> cases[] = {
        {supplierPacket(" ", "x", 0), "供货商编号不能为空，请重新输入！"},
        {supplierPacket("0005", " ", 0), "供货商名称不能为空，请重新输入！"},
        {supplierPacket("0005", "x", 0, ""), "供货商类型不能为空，请重新输入！"},
        {supplierPacket("0005", "x", 0, "00000099"), "供货商类型不存在：00000099"},
    };
    for (const auto& [p, message] : cases) EXPECT_EQ(call("Update_Ghsxx", {"shop", "", p, 0}).message, message);
    EXPECT_EQ(call("Update_Ghsxx", {"shop", "", supplierPacket("0077", "x", 0), 1}).message, "供货商不存在：0077");
    // The one supplier left is the default 0001, so none of the five refused saves wrote a row.
    EXPECT_EQ(scalar("select count(*) from ProvideBasic"), "1");
}

TEST_F(Partners, MarkingADefaultSupplierClearsTheOtherMark)
{
    ASSERT_EQ(call("Update_Ghsxx", {"shop", "", supplierPacket("0002", "新默认", 0, "00000001", true), 0}).result, 0);
    // The query joins the ids of all marked suppliers, so a mark left on 0001 would show up beside
    // 0002.
    EXPECT_EQ(scalar("select group_concat(Provide_id) from ProvideBasic where mr <> 0"), "0002");
}

struct PartnerDeleteCase {
    const char* what;
    const char* method;
    const char* id;
    // SQL run after K1 and G1 are inserted, so it may update their rows; empty runs nothing.
    const char* prepare;
    const char* message; // empty: deleted
};

// GoogleTest finds this by the argument's type. Without it a failing case would be printed as the
// raw bytes of the struct.
void PrintTo(const PartnerDeleteCase& c, std::ostream* os) { *os << c.what; }

class PartnerDeletes : public Partners, public ::testing::WithParamInterface<PartnerDeleteCase> {};

TEST_P(PartnerDeletes, KeepPartnersWithDocumentsOrABalance)
{
    const PartnerDeleteCase& c = GetParam();
    // Both partners exist in every case, so the count afterwards also shows when a delete takes
    // more than the one asked for.
    sql("insert into CustomerBasic (C_ID, C_Name) values ('K1', '客户甲');"
        "insert into ProvideBasic (Provide_id, Provide_Name) values ('G1', '供货商甲')");
    if (*c.prepare) sql(c.prepare);
    const CallResult r = call(c.method, {"shop", "", c.id});
    // 2 means both partners are still there, 1 that one of them is gone.
    const std::string left = scalar("select (select count(*) from CustomerBasic where C_ID='K1') + "
                                    "(select count(*) from ProvideBasic where Provide_id='G1')");
    if (*c.message) {
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(left, "2");
    } else {
        EXPECT_EQ(r.result, 0) << r.message;
        EXPECT_EQ(left, "1");
        // This matters for the customer with QC1 and QC2: 10 owed and 10 paid leave nothing open,
        // so the delete goes through and must take both rows along.
        EXPECT_EQ(scalar("select count(*) from PJ_CK where id like 'QC%'"), "0") << "opening rows go with the customer";
    }
}

// Customers and suppliers may share an id, so the kind of document decides whom a row names.
// StockChange with Zt 2 and TempSheet with zt 22 hold back the supplier, while 4 and 44 hold back
// the customer. In PJ_CK a row CK1 blocks the customer but LS1 does not. A ledger row blocks even
// with zero amounts, as FK1 shows, and a balance of -5 is as unsettled as one of 10.
INSTANTIATE_TEST_SUITE_P(
    Deletes, PartnerDeletes,
    ::testing::Values(
        PartnerDeleteCase{"an unused customer", "Delete_KHxx", "K1", "", ""},
        PartnerDeleteCase{"an unused supplier", "Delete_Ghsxx", "G1", "", ""},
        PartnerDeleteCase{"a customer who owes", "Delete_KHxx", "K1", "update CustomerBasic set C_Money=10 where C_ID='K1'",
                          "该客户还有未结清的往来余额，不能删除！"},
        PartnerDeleteCase{"a customer with a sale", "Delete_KHxx", "K1", "insert into StockChange (id, Zt, P_ID, DW_ID) values ('X', 4, 'P', 'K1')",
                          "该客户已经发生过业务，不能删除！"},
        PartnerDeleteCase{"a customer whose id a receipt's supplier shares", "Delete_KHxx", "K1",
                          "insert into StockChange (id, Zt, P_ID, DW_ID) values ('X', 2, 'P', 'K1')", ""},
        PartnerDeleteCase{"a supplier with a receipt", "Delete_Ghsxx", "G1", "insert into StockChange (id, Zt, P_ID, DW_ID) values ('X', 2, 'P', 'G1')",
                          "该供货商已经发生过业务，不能删除！"},
        PartnerDeleteCase{"a supplier we owe", "Delete_Ghsxx", "G1", "update ProvideBasic set Provide_Money=-5 where Provide_id='G1'",
                          "该供货商还有未结清的往来余额，不能删除！"},
        PartnerDeleteCase{"an unknown customer", "Delete_KHxx", "K9", "", "客户不存在：K9"},
        PartnerDeleteCase{"a customer named only by a ledger row", "Delete_KHxx", "K1",
                          "insert into PJ_CK (id, Dj_zt, C_id, YS_je, SS_je) values ('CK1', 1, 'K1', 10, 10)",
                          "该客户已经发生过业务，不能删除！"},
        PartnerDeleteCase{"a customer with only an open sales order", "Delete_KHxx", "K1",
                          "insert into TempSheet (id, zt, SaveZT, Provide_id, P_ID, sl) values ('ZC1', 44, 0, 'K1', 'P', 1)",
                          "该客户已经发生过业务，不能删除！"},
        PartnerDeleteCase{"a customer with only a temporary sale", "Delete_KHxx", "K1",
                          "insert into TempSheet (id, zt, Provide_id, P_ID, sl) values ('ZC1', 4, 'K1', 'P', 1)",
                          "该客户已经发生过业务，不能删除！"},
        PartnerDeleteCase{"a customer whose id a member card shares at the till", "Delete_KHxx", "K1",
                          "insert into PJ_CK (id, Dj_zt, C_id, YS_je, SS_je) values ('LS1', 1, 'K1', 10, 10)", ""},
        PartnerDeleteCase{"a customer whose opening amounts add up to nothing", "Delete_KHxx", "K1",
                          "insert into PJ_CK (id, Dj_zt, C_id, YS_je, SS_je) values ('QC1', 3, 'K1', 10, 0), ('QC2', 3, 'K1', 0, 10)",
                          ""},
        PartnerDeleteCase{"a supplier named only by a ledger row", "Delete_Ghsxx", "G1",
                          "insert into PJ_RK (id, Dj_zt, Provide_id, YF_je, SF_je) values ('FK1', 3, 'G1', 0, 0)",
                          "该供货商已经发生过业务，不能删除！"},
        PartnerDeleteCase{"a supplier with only an open purchase order", "Delete_Ghsxx", "G1",
                          "insert into TempSheet (id, zt, Provide_id, P_ID, sl) values ('ZC1', 22, 'G1', 'P', 1)",
                          "该供货商已经发生过业务，不能删除！"},
        PartnerDeleteCase{"a customer whose id an open purchase order's supplier shares", "Delete_KHxx", "K1",
                          "insert into TempSheet (id, zt, Provide_id, P_ID, sl) values ('ZC1', 22, 'K1', 'P', 1)", ""}), testing_support::NamedBy<&PartnerDeleteCase::what>());

TEST_F(Partners, MovesListedPartnersToAnExistingType)
{
    sql("insert into Customer_Type (Father_Num, Child_Num, NoteName) values ('00000001', '00000002', '批发客户');"
        "insert into CustomerBasic (C_ID, C_Name) values ('K1', 'a'), ('K2', 'b'), ('K3', 'c')");
    // K2 is left out of the list and must keep its type, so the query below finds just K1 and K3.
    ASSERT_EQ(call("Update_Khxx_lb", {"shop", "", "00000002", idPacket("C_ID", {"K1", "K3"})}).result, 0);
    EXPECT_EQ(scalar("select group_concat(C_ID) from CustomerBasic where C_Type='00000002'"), "K1,K3");
    ASSERT_EQ(call("Update_Khxx_lb", {"shop", "", "00000001", idPacket("C_ID", {"K1"})}).result, 0);
    EXPECT_EQ(scalar("select C_Type from CustomerBasic where C_ID='K1'"), "00000001");
    EXPECT_EQ(call("Update_Khxx_lb", {"shop", "", "00000077", idPacket("C_ID", {"K2"})}).message, "客户类型不存在：00000077");

    // Suppliers have a type table of their own, so 00000002 has to be added here again before a
    // supplier can move to it.
    sql("insert into Provide_Type (Father_Num, Child_Num, NoteName) values ('00000001', '00000002', '厂家')");
    ASSERT_EQ(call("Update_Ghsxx_lb", {"shop", "", "00000002", idPacket("Provide_id", {"0001"})}).result, 0);
    EXPECT_EQ(scalar("select P_Type from ProvideBasic where Provide_id='0001'"), "00000002");
}

} // namespace
