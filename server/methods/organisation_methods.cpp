// Branches, operators with their warehouses and rights, staff with their commission rules, warehouses,
// payment methods and the company. A rename is carried into every row that names the record by text,
// in the same transaction; a record that rows still name is not deleted.
#include "engine/common/password.h"
#include "engine/rights/rights_table.h"
#include "server/methods/method_helpers.h"
#include "server/methods/name_references.h"
#include "server/methods/record_helpers.h"
#include "server/store/account_sets.h"

#include <algorithm>
#include <vector>

namespace server::methods {

namespace {

using rpc::Refusal;
using store::Database;
using store::Statement;

// The branch with this id cannot be stopped: saveBranch refuses the flag for it, whether the
// branch is new or changed.
constexpr const char* kHeadOffice = "01";
// Compared with the stored operator name, so the account is known by its name and not by its id.
// That is why saveOperator refuses to rename it; saveRights and deleteOperator rely on the same
// text to leave its rights and its row alone.
constexpr const char* kAdmin = "admin";

// --- branches ----------------------------------------------------------------------------------------

void saveBranch(Database& db, const RecordRow& row)
{
    // One method adds and changes: `zt` 0 inserts, 1 updates the row with this id, anything else
    // is refused. The checks of id, name and head office come first because they hold for both.
    // The id itself cannot be changed here, since the update looks the row up by it.
    const std::string id = row.trimmedText("Chain_ID");
    const std::string name = row.trimmedText("Chain_Name");
    const bool stop = row.flag("Chain_Stop");
    const long long zt = row.integer("zt");
    if (id.empty()) throw Refusal(1, "分店编号不能为空，请重新输入！");
    if (name.empty()) throw Refusal(1, "分店名称不能为空，请重新输入！");
    if (id == kHeadOffice && stop) throw Refusal(1, "总店不能停止使用！");

    // Names must be unique because other rows refer to a branch by its text. The branch's own id
    // is left out, so saving branch 02 under its present name passes, while giving it the name of
    // branch 03 is refused.
    Statement sameName(db.handle(), "select 1 from Chain where Chain_Name = ? and Chain_ID <> ?");
    sameName.bind(1, name).bind(2, id);
    if (sameName.step()) throw Refusal(1, "分店名称已经存在：" + name);

    if (zt == 0) {
        if (rowExists(db, "Chain", "Chain_ID", id)) throw Refusal(1, "分店编号已经存在：" + id);
        Statement ins(db.handle(), "insert into Chain (Chain_ID, Chain_Name, Chain_Tel, Chain_Address, Chain_bz, Chain_Stop) "
                                   "values (?, ?, ?, ?, ?, ?)");
        ins.bind(1, id).bind(2, name).bind(3, row.trimmedText("Chain_Tel")).bind(4, row.trimmedText("Chain_Address"));
        ins.bind(5, row.trimmedText("Chain_bz")).bind(6, static_cast<long long>(stop));
        ins.step();
        return;
    }
    if (zt != 1) throw Refusal(1, "分店保存方式错误：" + std::to_string(zt));

    Statement old(db.handle(), "select Chain_Name from Chain where Chain_ID = ?");
    old.bind(1, id);
    if (!old.step()) throw Refusal(1, "分店不存在：" + id);
    // Read before the update below overwrites it; carryRename needs the old text to find the rows
    // that still hold it.
    const std::string oldName = old.text(0);
    Statement upd(db.handle(), "update Chain set Chain_Name = ?, Chain_Tel = ?, Chain_Address = ?, Chain_bz = ?, "
                               "Chain_Stop = ? where Chain_ID = ?");
    upd.bind(1, name).bind(2, row.trimmedText("Chain_Tel")).bind(3, row.trimmedText("Chain_Address"));
    upd.bind(4, row.trimmedText("Chain_bz")).bind(5, static_cast<long long>(stop)).bind(6, id);
    upd.step();
    // The branch table already has the new name at this point. This call reaches the copies of it
    // elsewhere, such as the Chain_Name that saveOperator and saveEmployee store in their own
    // rows.
    carryRename(db, NamedRecord::Branch, oldName, name);
}

// --- operators ---------------------------------------------------------------------------------------

std::string hashed(std::string password)
{
    // The parameter is this function's own string, which callers hand over with std::move. The
    // plain text is wiped once the hash exists, so the hash has to be held in a local until the
    // return.
    std::string hash = engine::hashPassword(password);
    engine::wipe(password);
    return hash;
}

// Makes the packet the operator's complete list of warehouses: the old rows are deleted first, so
// a warehouse absent from the packet is withdrawn. An unknown warehouse is refused after that
// delete, so the old list survives only if the caller's transaction is rolled back.
void replaceOperatorWarehouses(Database& db, const std::string& user, const engine::Packet& wares)
{
    Statement clear(db.handle(), "delete from U_Ware where U_Name = ?");
    clear.bind(1, user);
    clear.step();
    Statement ins(db.handle(), "insert or ignore into U_Ware (U_Name, w_name) values (?, ?)");
    for (std::size_t i = 0; i < wares.rows.size(); ++i) {
        // RecordRow is built from a packet, so each row is first cut out into a packet of its own.
        const engine::Packet one = onlyRow(wares, i);
        const std::string ware = RecordRow(one).trimmedText("W_Name");
        // Rows without a warehouse name are passed over, not refused.
        if (ware.empty()) continue;
        if (!rowExists(db, "WareBasic", "W_Name", ware)) throw Refusal(1, "仓库不存在：" + ware);
        ins.bind(1, user).bind(2, ware);
        ins.step();
        // SQLite does not accept new bindings on a statement that has been stepped until it is
        // reset; without this the second warehouse could not be bound.
        ins.reset();
    }
}

// A new operator starts with every right of the editor denied, each string at its module's full
// length with the kept positions at their value.
void denyEveryRight(Database& db, const std::string& id)
{
    // A column name cannot be a bound parameter, so it is joined into the SQL. It comes from the
    // rights table's module list, and only the value and the id are bound.
    const auto deny = [&](const engine::rights::RightsModule& m) {
        Statement st(db.handle(), std::string("update Users set ") + m.column + " = ? where id = ?");
        st.bind(1, engine::rights::nothingGranted(m)).bind(2, id);
        st.step();
    };
    for (const auto& m : engine::rights::backOfficeModules()) deny(m);
    deny(engine::rights::tillModule());
    for (const auto& m : engine::rights::mobileModules()) deny(m);
}

// Adds (`zt` 0) or changes (`zt` 1) an operator together with the warehouses it may use. The
// operator needs a branch that exists, at least one warehouse row and at least one of the three
// access flags. Rights strings are not taken from this packet: a new operator gets them from
// denyEveryRight, a changed one keeps what saveRights stored.
void saveOperator(Database& db, const RecordRow& row, const engine::Packet& wares)
{
    const std::string name = row.trimmedText("U_Name");
    const long long zt = row.integer("zt");
    const std::string chainId = row.trimmedText("Chain_ID");
    if (name.empty()) throw Refusal(1, "操作员名称不能为空！");
    if (chainId.empty()) throw Refusal(1, "请选择所属分店！");
    // The branch's name as the branch table holds it, whatever the packet says.
    Statement branch(db.handle(), "select Chain_Name from Chain where Chain_ID = ?");
    branch.bind(1, chainId);
    if (!branch.step()) throw Refusal(1, "分店不存在：" + chainId);
    const std::string chainName = branch.text(0);
    if (wares.rows.empty()) throw Refusal(1, "请选择可操作的仓库！");
    const bool ht = row.flag("U_Ht"), qt = row.flag("U_Qt"), mobile = row.flag("U_Mobile");
    if (!ht && !qt && !mobile) throw Refusal(1, "请选择操作权限！");
    std::string password = trimmed(row.text("U_Pass"));

    if (zt == 0) {
        if (rowExists(db, "Users", "U_Name", name)) throw Refusal(1, "操作员名称已经存在：" + name);
        // A new operator's id is assigned here; an id in the packet is read only for a change.
        const std::string id = nextNumericId(db, "Users", "id", 2);
        Statement ins(db.handle(), "insert into Users (id, U_Name, U_Pass, U_Ht, U_Qt, U_Mobile, Chain_ID, Chain_Name) "
                                   "values (?, ?, ?, ?, ?, ?, ?, ?)");
        ins.bind(1, id).bind(2, name).bind(3, hashed(std::move(password)));
        ins.bind(4, static_cast<long long>(ht)).bind(5, static_cast<long long>(qt)).bind(6, static_cast<long long>(mobile));
        ins.bind(7, chainId).bind(8, chainName);
        ins.step();
        // Has to follow the insert, because denyEveryRight updates the row it finds by this id. On
        // a missing row the updates would change nothing and the rights columns would stay as the
        // insert left them.
        denyEveryRight(db, id);
        replaceOperatorWarehouses(db, name, wares);
        return;
    }
    if (zt != 1) throw Refusal(1, "操作员保存方式错误：" + std::to_string(zt));

    const std::string id = row.trimmedText("id");
    Statement old(db.handle(), "select U_Name from Users where id = ?");
    old.bind(1, id);
    if (!old.step()) {
        // The plain password is not going to be hashed on this path, so it is wiped before the
        // exception leaves the method.
        engine::wipe(password);
        throw Refusal(1, "操作员不存在：" + id);
    }
    const std::string oldName = old.text(0);
    // The stored name decides, not the one sent. Saving admin with its name unchanged is allowed,
    // so its branch, flags, password and warehouses can still be edited.
    if (oldName == kAdmin && name != kAdmin) throw Refusal(1, "admin为系统管理员，不能修改名称！");
    Statement sameName(db.handle(), "select 1 from Users where U_Name = ? and id <> ?");
    sameName.bind(1, name).bind(2, id);
    if (sameName.step()) throw Refusal(1, "操作员名称已经存在：" + name);

    // U_Name is missing from this list on purpose: carryRename below writes the new name into the
    // operator's own row as well.
    Statement upd(db.handle(), "update Users set U_Ht = ?, U_Qt = ?, U_Mobile = ?, Chain_ID = ?, Chain_Name = ? where id = ?");
    upd.bind(1, static_cast<long long>(ht)).bind(2, static_cast<long long>(qt)).bind(3, static_cast<long long>(mobile));
    upd.bind(4, chainId).bind(5, chainName).bind(6, id);
    upd.step();
    // An empty password box keeps the stored password: the dialog never shows it.
    if (!password.empty()) {
        Statement pass(db.handle(), "update Users set U_Pass = ? where id = ?");
        pass.bind(1, hashed(std::move(password))).bind(2, id);
        pass.step();
    }
    // The rename comes before the warehouse list is replaced. U_Ware rows kept under the old name
    // are then already under the new one, where replaceOperatorWarehouses deletes them. In the
    // reverse order the delete would look for the new name and miss them.
    carryRename(db, NamedRecord::Operator, oldName, name);
    replaceOperatorWarehouses(db, name, wares);
}

// Stores the rights strings, one Users column per module, and then the operator's remaining
// limits. The operator is found by id, and the admin check uses the name stored under that id, so
// the packet cannot get round it by sending another name.
void saveRights(Database& db, const RecordRow& row)
{
    const std::string id = row.trimmedText("ID");
    Statement who(db.handle(), "select U_Name from Users where id = ?");
    who.bind(1, id);
    if (!who.step()) throw Refusal(1, "操作员不存在：" + id);
    if (who.text(0) == kAdmin) throw Refusal(1, "admin为系统管理员，已有所有权限，不能授权了！");

    const auto store = [&](const engine::rights::RightsModule& m) {
        Statement st(db.handle(), std::string("update Users set ") + m.column + " = ? where id = ?");
        // The string from the packet is passed through fullLength for its module, so the column is
        // stored at the length the rights table defines and not as it was sent.
        st.bind(1, engine::rights::fullLength(row.text(m.column), m)).bind(2, id);
        st.step();
    };
    for (const auto& m : engine::rights::backOfficeModules()) store(m);
    store(engine::rights::tillModule());
    for (const auto& m : engine::rights::mobileModules()) store(m);

    const engine::Money limit = amount(row, "yhje");
    // By now the rights columns have been updated; a refusal here counts on the caller's
    // transaction to undo them. Zero is accepted.
    if (limit < engine::Money()) throw Refusal(1, "前台最高优惠不能小于0！");
    Statement rest(db.handle(), "update Users set mryg = ?, yhje = ?, Mobile_Myyg = ? where id = ?");
    rest.bind(1, row.trimmedText("mryg")).bind(2, limit.toDouble()).bind(3, row.trimmedText("Mobile_Myyg")).bind(4, id);
    rest.step();
}

// Refuses admin, an unknown name and the operator this client is logged in as, comparing the last
// without regard to letter case. Then the operator's warehouse rows and the Users row are deleted,
// both by name.
void deleteOperator(Database& db, const std::string& name, const std::string& clientId)
{
    if (name == kAdmin) throw Refusal(1, "admin为系统管理员不能删除！");
    if (!rowExists(db, "Users", "U_Name", name)) throw Refusal(1, "操作员不存在：" + name);
    if (engine::equalsIgnoreCase(loggedInOperator(db, clientId), name))
        throw Refusal(1, "该操作员正在登录使用，不能删除！");
    for (const char* sql : {"delete from U_Ware where U_Name = ?", "delete from Users where U_Name = ?"}) {
        Statement st(db.handle(), sql);
        st.bind(1, name);
        st.step();
    }
}

// --- staff -------------------------------------------------------------------------------------------

void saveEmployee(Database& db, const RecordRow& row, long long zt)
{
    // Same pattern as saveBranch, with 0 to add and 1 to change, but here `zt` is an argument of
    // the call and not a field of the packet. The name must be unique among employees because
    // other rows store it as text; the employee's own id is left out of that check.
    const std::string id = row.trimmedText("Personnel_id");
    const std::string name = row.trimmedText("Personnel_Name");
    if (id.empty()) throw Refusal(1, "员工编号不能为空，请重新输入！");
    if (name.empty()) throw Refusal(1, "员工姓名不能为空，请重新输入！");
    Statement sameName(db.handle(), "select 1 from PersonnelBasic where Personnel_Name = ? and Personnel_id <> ?");
    sameName.bind(1, name).bind(2, id);
    if (sameName.step()) throw Refusal(1, "员工姓名已经存在：" + name);

    const long long stop = row.flag("Personnel_Stop") ? 1 : 0;
    if (zt == 0) {
        if (rowExists(db, "PersonnelBasic", "Personnel_id", id)) throw Refusal(1, "员工编号已经存在：" + id);
        // A new employee starts with commission mode 0 and amount 0. A rule is added afterwards
        // through saveCommission, which needs the employee to exist.
        Statement ins(db.handle(), "insert into PersonnelBasic (Personnel_id, Personnel_Name, Personnel_NameShort, "
                                   "Personnel_Section, Personnel_Stop, Personnel_Repair, Personnel_Group, Personnel_BZ, "
                                   "Personnel_Tc, Personnel_Tc_Je, Chain_Name) values (?, ?, ?, ?, ?, 0, '', ?, 0, 0, ?)");
        ins.bind(1, id).bind(2, name).bind(3, row.trimmedText("Personnel_NameShort")).bind(4, row.text("Personnel_Section"));
        ins.bind(5, stop).bind(6, row.text("Personnel_BZ")).bind(7, row.trimmedText("Chain_Name"));
        ins.step();
        return;
    }
    if (zt != 1) throw Refusal(1, "员工保存方式错误：" + std::to_string(zt));
    Statement old(db.handle(), "select Personnel_Name from PersonnelBasic where Personnel_id = ?");
    old.bind(1, id);
    if (!old.step()) throw Refusal(1, "员工不存在：" + id);
    const std::string oldName = old.text(0);
    // The commission rule is the commission dialog's: a change of the record keeps it.
    Statement upd(db.handle(), "update PersonnelBasic set Personnel_Name = ?, Personnel_NameShort = ?, Personnel_Section = ?, "
                               "Personnel_Stop = ?, Personnel_BZ = ?, Chain_Name = ? where Personnel_id = ?");
    upd.bind(1, name).bind(2, row.trimmedText("Personnel_NameShort")).bind(3, row.text("Personnel_Section"));
    upd.bind(4, stop).bind(5, row.text("Personnel_BZ")).bind(6, row.trimmedText("Chain_Name")).bind(7, id);
    upd.step();
    // `oldName` was read before the update. Rows outside PersonnelBasic that hold it, such as the
    // Personnel_Name of the commission tiers, are brought along here.
    carryRename(db, NamedRecord::Employee, oldName, name);
}

// One step of a commission scale. `from` and `to` both belong to the step, and `amount` is read
// according to the mode: a percentage in mode 2, a fixed sum in mode 4.
struct Tier {
    engine::Money from, to, amount;
    std::string note;
};

// Names a tier by its bounds in refusals, since tiers have no id or number the user could
// recognise.
std::string tierText(const Tier& t) { return t.from.toString(2) + "至" + t.to.toString(2); }

// Modes 2 (percentage of the sales amount) and 4 (fixed amount) keep tiers; the others keep none.
bool modeUsesTiers(long long mode) { return mode == 2 || mode == 4; }

// Reads the packet into tiers sorted by lower bound, refusing negative values, reversed bounds and
// overlaps. Gaps between tiers are allowed, and a packet without rows gives an empty list.
std::vector<Tier> checkedTiers(const engine::Packet& packet)
{
    std::vector<Tier> tiers;
    for (std::size_t i = 0; i < packet.rows.size(); ++i) {
        const engine::Packet one = onlyRow(packet, i);
        const RecordRow r(one);
        Tier t{amount(r, "Tc_SX"), amount(r, "Tc_XX"), amount(r, "Tc_JE"), r.text("Tc_bz")};
        if (t.from < engine::Money() || t.amount < engine::Money()) throw Refusal(1, "提成等级和提成金额不能小于0：" + tierText(t));
        if (t.to < t.from) throw Refusal(1, "等级上限不能大于等级下限！" + tierText(t));
        tiers.push_back(std::move(t));
    }
    // Sorting lets the loop below compare neighbours only, whatever order the rows came in. Tiers
    // 0 to 1000 and 1000 to 5000 are refused, because 1000 would fall in both; 0 to 999.99 and
    // 1000 to 5000 pass.
    std::sort(tiers.begin(), tiers.end(), [](const Tier& a, const Tier& b) { return a.from < b.from; });
    // A tier covers its bounds, both included: the next tier must start above the previous one's end.
    for (std::size_t i = 1; i < tiers.size(); ++i)
        if (tiers[i].from <= tiers[i - 1].to)
            throw Refusal(1, "提成等级不能重叠：" + tierText(tiers[i - 1]) + "与" + tierText(tiers[i]));
    return tiers;
}

// Replaces an employee's whole commission rule: mode and amount in PersonnelBasic, tiers in
// Personnel_Tc. Everything is checked before the first write.
void saveCommission(Database& db, const RecordRow& header, const engine::Packet& tierPacket)
{
    const std::string id = header.trimmedText("Personnel_id");
    const long long mode = header.integer("zt");
    if (mode < 0 || mode > 4) throw Refusal(1, "提成方式错误：" + std::to_string(mode));
    Statement who(db.handle(), "select Personnel_Name from PersonnelBasic where Personnel_id = ?");
    who.bind(1, id);
    if (!who.step()) throw Refusal(1, "员工不存在：" + id);
    const std::string name = who.text(0);

    // Only mode 3 keeps a single figure on the employee. The other modes store 0 there, even if
    // the packet carries a value.
    const engine::Money percent = mode == 3 ? amount(header, "Personnel_Tc_Je") : engine::Money();
    if (percent < engine::Money()) throw Refusal(1, "提成比例不能小于0！");
    // In modes without tiers the packet is not even read, so leftover rows in it cause no refusal.
    const std::vector<Tier> tiers = modeUsesTiers(mode) ? checkedTiers(tierPacket) : std::vector<Tier>{};

    Statement upd(db.handle(), "update PersonnelBasic set Personnel_Tc = ?, Personnel_Tc_Je = ? where Personnel_id = ?");
    upd.bind(1, mode).bind(2, percent.toDouble()).bind(3, id);
    upd.step();
    // Runs in every mode, so changing from a tiered mode to another one removes the old tiers.
    Statement clear(db.handle(), "delete from Personnel_Tc where Personnel_id = ?");
    clear.bind(1, id);
    clear.step();
    Statement ins(db.handle(), "insert into Personnel_Tc (Personnel_id, Personnel_Name, Tc_SX, Tc_XX, Tc_zt, Tc_JE, Tc_bz) "
                               "values (?, ?, ?, ?, ?, ?, ?)");
    for (const Tier& t : tiers) {
        ins.bind(1, id).bind(2, name).bind(3, t.from.toDouble()).bind(4, t.to.toDouble());
        // Tc_zt tells the two tiered modes apart in the tier row itself: 0 for mode 2, 1 for mode
        // 4.
        ins.bind(5, static_cast<long long>(mode == 2 ? 0 : 1)).bind(6, t.amount.toDouble()).bind(7, t.note);
        ins.step();
        ins.reset();
    }
}

// --- warehouses and payment methods ------------------------------------------------------------------

void saveWarehouse(Database& db, const std::string& name, const std::string& oldName, int zt, const std::string& clientId)
{
    // Here `zt` 1 adds and 2 renames, unlike branches, operators and staff, where 0 adds and 1
    // changes.
    if (name.empty()) throw Refusal(1, "仓库名称不能为空！");
    if (zt == 1) {
        if (rowExists(db, "WareBasic", "W_Name", name)) throw Refusal(1, "仓库名称已经存在：" + name);
        Statement ins(db.handle(), "insert into WareBasic (W_Name) values (?)");
        ins.bind(1, name);
        ins.step();
        // The operator who adds a warehouse may use it at once.
        const std::string user = loggedInOperator(db, clientId);
        // With no operator known for this client the warehouse is still added, just without a
        // grant.
        if (!user.empty()) {
            Statement grant(db.handle(), "insert or ignore into U_Ware (U_Name, w_name) values (?, ?)");
            grant.bind(1, user).bind(2, name);
            grant.step();
        }
        return;
    }
    if (zt != 2) throw Refusal(1, "仓库保存方式错误：" + std::to_string(zt));
    if (!rowExists(db, "WareBasic", "W_Name", oldName)) throw Refusal(1, "仓库不存在：" + oldName);
    // A name that is unchanged or differs only in letter case skips the duplicate check, which
    // could otherwise find the warehouse's own row.
    if (!engine::equalsIgnoreCase(name, oldName) && rowExists(db, "WareBasic", "W_Name", name))
        throw Refusal(1, "仓库名称已经存在：" + name);
    // No separate update is needed: carryRename also writes the name into the warehouse's own row.
    carryRename(db, NamedRecord::Warehouse, oldName, name);
}

void deleteWarehouse(Database& db, const std::string& name)
{
    if (!rowExists(db, "WareBasic", "W_Name", name)) throw Refusal(1, "仓库不存在：" + name);
    // whereNamed looks outside the warehouse's own tables. The operators' grants in U_Ware are
    // deleted below together with the warehouse.
    if (!whereNamed(db, NamedRecord::Warehouse, name).empty()) throw Refusal(1, "该仓库已经在使用，不能删除！");
    for (const char* sql : {"delete from U_Ware where w_name = ?", "delete from WareBasic where W_Name = ?"}) {
        Statement st(db.handle(), sql);
        st.bind(1, name);
        st.step();
    }
}

// Adds (`zt` 1) or changes (`zt` 2) a payment method. S_Money holds the opening balance and dqje
// the current one; they start out equal. A change finds its row by Old_Settlement, because the
// table is keyed here by the name itself.
void savePaymentMethod(Database& db, const RecordRow& row)
{
    const std::string name = row.trimmedText("Settlement");
    const long long zt = row.integer("zt");
    const engine::Money opening = amount(row, "S_Money");
    const long long jhqk = row.flag("jhqk") ? 1 : 0, xsqk = row.flag("xsqk") ? 1 : 0;
    if (name.empty()) throw Refusal(1, "付款方式不能为空！");
    if (zt == 1) {
        if (rowExists(db, "Settlement", "Settlement", name)) throw Refusal(1, "付款方式已经存在：" + name);
        Statement ins(db.handle(), "insert into Settlement (Settlement, S_Money, jhqk, xsqk, dqje) values (?, ?, ?, ?, ?)");
        ins.bind(1, name).bind(2, opening.toDouble()).bind(3, jhqk).bind(4, xsqk).bind(5, opening.toDouble());
        ins.step();
        return;
    }
    if (zt != 2) throw Refusal(1, "付款方式保存方式错误：" + std::to_string(zt));
    const std::string oldName = row.trimmedText("Old_Settlement");
    Statement old(db.handle(), "select S_Money from Settlement where Settlement = ?");
    old.bind(1, oldName);
    if (!old.step()) throw Refusal(1, "付款方式不存在：" + oldName);
    const engine::Money oldOpening = engine::Money::fromDouble(old.real(0));
    if (!engine::equalsIgnoreCase(name, oldName) && rowExists(db, "Settlement", "Settlement", name))
        throw Refusal(1, "付款方式已经存在：" + name);
    // Once another row names the method its opening balance is fixed, while the name and the two
    // flags can still change. The search uses the old name, since nothing has been renamed yet.
    if (opening != oldOpening && !whereNamed(db, NamedRecord::PaymentMethod, oldName).empty())
        throw Refusal(1, "该付款方式已经在使用，期初金额不能修改！");
    // The current balance moves with the opening balance; what documents booked stays in it.
    Statement upd(db.handle(), "update Settlement set S_Money = ?, jhqk = ?, xsqk = ?, dqje = round(coalesce(dqje, 0) + ?, 4) "
                               "where Settlement = ?");
    // With an opening balance of 100 changed to 150, the bound difference is 50, so a current
    // balance of 100 becomes 150. A null balance counts as 0. The row is still found by its old
    // name, so this must run before carryRename.
    upd.bind(1, opening.toDouble()).bind(2, jhqk).bind(3, xsqk).bind(4, (opening - oldOpening).toDouble()).bind(5, oldName);
    upd.step();
    carryRename(db, NamedRecord::PaymentMethod, oldName, name);
}

// --- company -----------------------------------------------------------------------------------------

bool isJpeg(const std::string& bytes)
{
    return bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xD8;
}

// Writes the company's details and logo. A `v0` that holds no bytes counts as no logo, and the
// column is then set to null, so a save without a picture removes the stored one.
void saveCompany(Database& db, const rpc::MethodCall& c)
{
    const engine::Variant logo = c.variant("v0");
    const std::string bytes = logo.isBytes() ? *logo.bytes : std::string();
    if (!bytes.empty() && !isJpeg(bytes)) throw Refusal(1, "企业标识只能保存JPEG图片！");
    // The update below has no condition and creates nothing, so an empty table first gets a row
    // for it to fill.
    if (db.scalar("select count(*) from Company") == "0") db.exec("insert into Company (C_Name) values ('')");
    Statement st(db.handle(), "update Company set C_Name = ?, C_Address = ?, C_PostalCode = ?, C_Fax = ?, C_Tel = ?, "
                              "C_Net = ?, C_Image = ?");
    st.bind(1, c.text("C_Name")).bind(2, c.text("C_Address")).bind(3, c.text("C_PostalCode"));
    st.bind(4, c.text("C_Fax")).bind(5, c.text("C_Tel")).bind(6, c.text("C_Net"));
    if (bytes.empty())
        st.bindNull(7);
    else
        sqlite3_bind_blob(st.handle(), 7, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    st.step();
}

} // namespace

// Connects the call names to the functions above. Most handlers take their arguments out of the
// call first and do the work inside `written`, which supplies the database; refusals are thrown
// from there.
void registerOrganisationMethods(rpc::Dispatcher& d)
{
    d.add("Update_Chain", [](rpc::MethodCall& c) {
        const engine::Packet packet = c.packet("v0");
        return written(c, [&](Database& db) { saveBranch(db, RecordRow(packet)); });
    });

    d.add("Update_User", [](rpc::MethodCall& c) {
        const engine::Packet header = c.packet("v0");
        const engine::Packet wares = c.packet("v1");
        return written(c, [&](Database& db) { saveOperator(db, RecordRow(header), wares); });
    });

    d.add("Update_User_qx", [](rpc::MethodCall& c) {
        const engine::Packet packet = c.packet("v0");
        return written(c, [&](Database& db) { saveRights(db, RecordRow(packet)); });
    });

    d.add("Delete_User", [](rpc::MethodCall& c) {
        const std::string name = trimmed(c.text("u_name"));
        return written(c, [&](Database& db) { deleteOperator(db, name, c.clientId()); });
    });

    d.add("Get_AutoYgid", [](rpc::MethodCall& c) {
        auto db = c.accountSet()->connect();
        // The id is a proposal for the dialog and nothing is stored. saveEmployee takes the id
        // from its packet and refuses one already in use.
        c.setText("YG_id", nextNumericId(*db, "PersonnelBasic", "Personnel_id", 4));
        c.setMessage("");
        return ok();
    });

    d.add("Update_ygxx", [](rpc::MethodCall& c) {
        const engine::Packet packet = c.packet("ygxx");
        const int zt = c.integer("zt");
        return written(c, [&](Database& db) { saveEmployee(db, RecordRow(packet), zt); });
    });

    d.add("Update_ygxx_tc", [](rpc::MethodCall& c) {
        const engine::Packet header = c.packet("v0");
        const engine::Variant tiers = c.variant("v1");
        // `v1` may be something other than a packet, as when a mode has no tiers; an empty packet
        // stands in. In modes 2 and 4 that leaves the employee without tiers.
        const engine::Packet tierPacket = tiers.isPacket() ? *tiers.packet : engine::Packet{};
        return written(c, [&](Database& db) { saveCommission(db, RecordRow(header), tierPacket); });
    });

    d.add("Update_Ware", [](rpc::MethodCall& c) {
        const std::string name = trimmed(c.text("Ware_Name"));
        const std::string oldName = trimmed(c.text("Ware_Name_Old"));
        const int zt = c.integer("zt");
        return written(c, [&](Database& db) { saveWarehouse(db, name, oldName, zt, c.clientId()); });
    });

    d.add("Delete_Ware", [](rpc::MethodCall& c) {
        const std::string name = trimmed(c.text("Ware_name"));
        return written(c, [&](Database& db) { deleteWarehouse(db, name); });
    });

    d.add("Update_Settlement", [](rpc::MethodCall& c) {
        const engine::Packet packet = c.packet("v0");
        return written(c, [&](Database& db) { savePaymentMethod(db, RecordRow(packet)); });
    });

    d.add("Update_Company", [](rpc::MethodCall& c) {
        // The company's fields are separate arguments of the call and not a packet row, so the
        // call itself is passed on.
        return written(c, [&](Database& db) { saveCompany(db, c); });
    });
}

} // namespace server::methods
