// Customers and suppliers: numbering, the supplier record, deletes and moves between partner types.
#include "server/methods/method_helpers.h"
#include "server/methods/record_helpers.h"
#include "server/store/account_sets.h"

#include <initializer_list>

namespace server::methods {

namespace {

using rpc::Refusal;
using store::Database;
using store::Statement;

// The rows that name a partner by its id, each with the kinds of row in which the id is this kind of
// partner (a supplier and a customer may share an id; a till sale names a member card in C_id).
struct NamingRows {
    const char* table;
    const char* idColumn;
    const char* condition;
};

struct PartnerTable {
    const char* table;
    const char* idColumn;
    const char* typeColumn;
    const char* balanceColumn;
    const char* ledger;         // the ledger holding the partner's opening rows
    const char* ledgerIdColumn;
    std::initializer_list<NamingRows> namedBy; // opening rows aside
    const char* typeTable;
    const char* noun; // 客户 or 供货商
};

const PartnerTable kCustomers{"CustomerBasic", "C_ID", "C_Type", "C_Money", "PJ_CK", "C_id",
                              {{"StockChange", "DW_ID", "Zt in (4, 5)"},
                               {"PJ_CK", "C_id", "id not like 'LS%' and id not like 'QC%'"},
                               {"TempSheet", "Provide_id", "zt in (4, 5, 44)"}},
                              "Customer_Type", "客户"};
const PartnerTable kSuppliers{"ProvideBasic", "Provide_id", "P_Type", "Provide_Money", "PJ_RK", "Provide_id",
                              {{"StockChange", "DW_ID", "Zt in (2, 3)"},
                               {"PJ_RK", "Provide_id", "id not like 'QC%'"},
                               {"TempSheet", "Provide_id", "zt in (2, 3, 22)"}},
                              "Provide_Type", "供货商"};

// A partner that documents, ledger rows or documents not yet posted name, or with an open balance,
// stays: its history and its debt would lose their owner.
void deletePartner(Database& db, const PartnerTable& t, const std::string& id)
{
    Statement row(db.handle(), std::string("select round(coalesce(") + t.balanceColumn + ", 0), 4) from " + t.table +
                                   " where " + t.idColumn + " = ?");
    row.bind(1, id);
    if (!row.step()) throw Refusal(1, std::string(t.noun) + "不存在：" + id);
    if (row.real(0) != 0) throw Refusal(1, std::string("该") + t.noun + "还有未结清的往来余额，不能删除！");
    for (const NamingRows& n : t.namedBy) {
        Statement used(db.handle(), std::string("select 1 from ") + n.table + " where " + n.idColumn + " = ? and " + n.condition +
                                        " limit 1");
        used.bind(1, id);
        if (used.step()) throw Refusal(1, std::string("该") + t.noun + "已经发生过业务，不能删除！");
    }
    // Opening rows that add up to the zero balance go with the partner.
    Statement openings(db.handle(), std::string("delete from ") + t.ledger + " where " + t.ledgerIdColumn + " = ? and id like 'QC%'");
    openings.bind(1, id);
    openings.step();
    Statement del(db.handle(), std::string("delete from ") + t.table + " where " + t.idColumn + " = ?");
    del.bind(1, id);
    del.step();
}

// Moves the partners listed in the packet (one id field) to the type `code`.
void movePartners(Database& db, const PartnerTable& t, const std::string& code, const engine::Packet& packet)
{
    if (!rowExists(db, t.typeTable, "Child_Num", code)) throw Refusal(1, std::string(t.noun) + "类型不存在：" + code);
    Statement upd(db.handle(), std::string("update ") + t.table + " set " + t.typeColumn + " = ? where " + t.idColumn + " = ?");
    for (std::size_t i = 0; i < packet.rows.size(); ++i) {
        const engine::Packet one = onlyRow(packet, i);
        const std::string id = RecordRow(one).trimmedText(t.idColumn);
        upd.bind(1, code).bind(2, id);
        upd.step();
        upd.reset();
    }
}

void saveSupplier(Database& db, const RecordRow& row, int zt)
{
    const std::string id = row.trimmedText("Provide_id");
    const std::string name = row.trimmedText("Provide_Name");
    const std::string type = row.trimmedText("P_Type");
    if (id.empty()) throw Refusal(1, "供货商编号不能为空，请重新输入！");
    if (name.empty()) throw Refusal(1, "供货商名称不能为空，请重新输入！");
    if (type.empty()) throw Refusal(1, "供货商类型不能为空，请重新输入！");
    if (!rowExists(db, "Provide_Type", "Child_Num", type)) throw Refusal(1, "供货商类型不存在：" + type);
    const engine::Money opening = engine::Money::fromDouble(openingAmount(row.real("Provide_Qcje")));
    const long long stop = row.flag("Provide_Stop") ? 1 : 0, isDefault = row.flag("mr") ? 1 : 0;

    if (zt == 0) {
        if (rowExists(db, "ProvideBasic", "Provide_id", id)) throw Refusal(1, "供货商编号已经存在：" + id);
        Statement ins(db.handle(), "insert into ProvideBasic (Provide_id, Provide_Name, Provide_NameShort, Provide_Linkman, "
                                   "Provide_Tel, Provide_Address, Provide_Money, Provide_BZ, Provide_Stop, Provide_Qcje, mr, P_Type) "
                                   "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        ins.bind(1, id).bind(2, name).bind(3, row.trimmedText("Provide_NameShort")).bind(4, row.trimmedText("Provide_Linkman"));
        ins.bind(5, row.trimmedText("Provide_Tel")).bind(6, row.trimmedText("Provide_Address")).bind(7, opening.toDouble());
        ins.bind(8, row.text("Provide_BZ")).bind(9, stop).bind(10, opening.toDouble()).bind(11, isDefault).bind(12, type);
        ins.step();
        bookOpeningAmount(db, engine::posting::kPurchaseLedger, id, name, opening.toDouble());
    } else if (zt == 1) {
        Statement old(db.handle(), "select Provide_Qcje from ProvideBasic where Provide_id = ?");
        old.bind(1, id);
        if (!old.step()) throw Refusal(1, "供货商不存在：" + id);
        const engine::Money oldOpening = engine::Money::fromDouble(old.real(0));
        // The running balance holds what documents booked since the opening: a changed opening debt
        // moves it by the difference and never replaces it.
        Statement upd(db.handle(), "update ProvideBasic set Provide_Name = ?, Provide_NameShort = ?, Provide_Linkman = ?, "
                                   "Provide_Tel = ?, Provide_Address = ?, Provide_BZ = ?, Provide_Stop = ?, Provide_Qcje = ?, "
                                   "Provide_Money = round(coalesce(Provide_Money, 0) + ?, 4), mr = ?, P_Type = ? "
                                   "where Provide_id = ?");
        upd.bind(1, name).bind(2, row.trimmedText("Provide_NameShort")).bind(3, row.trimmedText("Provide_Linkman"));
        upd.bind(4, row.trimmedText("Provide_Tel")).bind(5, row.trimmedText("Provide_Address")).bind(6, row.text("Provide_BZ"));
        upd.bind(7, stop).bind(8, opening.toDouble()).bind(9, (opening - oldOpening).toDouble()).bind(10, isDefault);
        upd.bind(11, type).bind(12, id);
        upd.step();
        bookOpeningAmount(db, engine::posting::kPurchaseLedger, id, name, (opening - oldOpening).toDouble());
    } else {
        throw Refusal(1, "供货商保存方式错误：" + std::to_string(zt));
    }
    // One default supplier: the one marked last.
    if (isDefault) {
        Statement others(db.handle(), "update ProvideBasic set mr = 0 where Provide_id <> ?");
        others.bind(1, id);
        others.step();
    }
}

} // namespace

void registerPartnerMethods(rpc::Dispatcher& d)
{
    d.add("Delete_KHxx", [](rpc::MethodCall& c) {
        const std::string id = trimmed(c.text("c_id"));
        return written(c, [&](Database& db) { deletePartner(db, kCustomers, id); });
    });

    d.add("Update_Khxx_lb", [](rpc::MethodCall& c) {
        const std::string code = trimmed(c.text("lbid"));
        const engine::Packet packet = c.packet("v0");
        return written(c, [&](Database& db) { movePartners(db, kCustomers, code, packet); });
    });

    d.add("Get_AutoGhsid", [](rpc::MethodCall& c) {
        auto db = c.accountSet()->connect();
        c.setText("P_id", nextNumericId(*db, "ProvideBasic", "Provide_id", 4));
        c.setMessage("");
        return ok();
    });

    d.add("Update_Ghsxx", [](rpc::MethodCall& c) {
        const engine::Packet packet = c.packet("ghsxx");
        const int zt = c.integer("zt");
        return written(c, [&](Database& db) { saveSupplier(db, RecordRow(packet), zt); });
    });

    d.add("Delete_Ghsxx", [](rpc::MethodCall& c) {
        const std::string id = trimmed(c.text("p_id"));
        return written(c, [&](Database& db) { deletePartner(db, kSuppliers, id); });
    });

    d.add("Update_Ghsxx_lb", [](rpc::MethodCall& c) {
        const std::string code = trimmed(c.text("lbid"));
        const engine::Packet packet = c.packet("v0");
        return written(c, [&](Database& db) { movePartners(db, kSuppliers, code, packet); });
    });
}

} // namespace server::methods
