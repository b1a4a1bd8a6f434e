// Customers: the proposed id of a new customer and the save of the customer dialog.
#include "server/methods/masterdata_tools.h"
#include "server/methods/method_helpers.h"
#include "server/methods/record_helpers.h"
#include "server/methods/record_packet.h"
#include "server/store/account_sets.h"

#include <cmath>

namespace server::methods {

namespace {

// Used only for the proposed id; readCustomer takes an id of any length as long as it is not
// empty.
constexpr int kCustomerIdWidth = 4;

// The customer as the dialog sends it. The running balance has no field here: it is worked out
// from the opening amount and, on a change, the stored row.
struct CustomerRecord {
    std::string id, name, shortName, type, linkman, tel, address, note, salesman;
    bool stopped = false, isDefault = false;
    double opening = 0, discount = 1;
    long long priceKind = 0;
};

// Reads and checks the packet before the write is opened. The id, name, short name and type are
// trimmed first, so that one made of blanks alone fails the empty checks below.
CustomerRecord readCustomer(const engine::Packet& packet)
{
    RecordRow row(packet);
    CustomerRecord c;
    c.id = row.trimmedText("C_ID");
    c.name = row.trimmedText("C_Name");
    c.shortName = row.trimmedText("C_NameShort");
    c.type = row.trimmedText("C_Type");
    c.linkman = row.text("C_Linkman");
    c.tel = row.text("C_Tel");
    c.address = row.text("C_Address");
    c.note = row.text("C_BZ");
    c.salesman = row.text("C_Personnel_Name");
    c.stopped = row.flag("C_Stop");
    c.isDefault = row.flag("mr");
    c.opening = row.real("Customer_Qcje");
    c.discount = row.real("xszk");
    c.priceKind = row.integer("mrsj");
    if (c.id.empty()) throw rpc::Refusal(1, "客户编号不能为空！");
    if (c.name.empty()) throw rpc::Refusal(1, "客户名称不能为空！");
    if (c.type.empty()) throw rpc::Refusal(1, "客户类型不能为空！");
    // Written as a negation so that a NaN also falls back to 1. A discount of 0.85 is kept, while
    // 0, -0.1 or 85 becomes 1 without a refusal.
    if (!(c.discount > 0 && c.discount <= 1)) c.discount = 1;
    if (c.priceKind < 0 || c.priceKind > 4) throw rpc::Refusal(1, "默认售价类型不正确：" + std::to_string(c.priceKind));
    c.opening = openingAmount(c.opening);
    return c;
}

// balance and opening are filled only when the row is found; on false they keep what the caller
// put in them.
bool customerExists(store::Database& db, const std::string& id, double* balance = nullptr, double* opening = nullptr)
{
    store::Statement st(db.handle(), "select C_Money, Customer_Qcje from CustomerBasic where C_ID = ?");
    st.bind(1, id);
    if (!st.step()) return false;
    if (balance) *balance = st.real(0);
    if (opening) *opening = st.real(1);
    return true;
}

// Binds the columns the dialog owns to parameters 1 to 13, in the order both statements list them.
void bindOwned(store::Statement& st, const CustomerRecord& c)
{
    // The casts bind the two flags as integers 0 or 1. Parameters 14 and 15 belong to the callers
    // and differ: the insert has C_ID then C_Money, the update C_Money then C_ID.
    st.bind(1, c.name).bind(2, c.shortName).bind(3, c.type).bind(4, c.linkman).bind(5, c.tel).bind(6, c.address);
    st.bind(7, static_cast<long long>(c.stopped)).bind(8, c.note).bind(9, c.opening).bind(10, c.discount);
    st.bind(11, c.salesman).bind(12, static_cast<long long>(c.isDefault)).bind(13, c.priceKind);
}

void insertCustomer(store::Database& db, const CustomerRecord& c)
{
    if (customerExists(db, c.id)) throw rpc::Refusal(1, "客户编号已经存在：" + c.id);
    store::Statement st(db.handle(),
                        "insert into CustomerBasic (C_Name, C_NameShort, C_Type, C_Linkman, C_Tel, C_Address, C_Stop, C_BZ, "
                        "Customer_Qcje, xszk, C_Personnel_Name, mr, mrsj, C_ID, C_Money, C_ZT, C_Birthday, CarNO) "
                        "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', '', '')");
    bindOwned(st, c);
    st.bind(14, c.id).bind(15, c.opening); // a new customer's balance is its opening amount
    st.step();
    bookOpeningAmount(db, engine::posting::kSalesLedger, c.id, c.name, c.opening);
}

// A change never writes over the running balance: it moves by the change of the opening amount only.
void updateCustomer(store::Database& db, const CustomerRecord& c)
{
    double balance = 0, opening = 0;
    if (!customerExists(db, c.id, &balance, &opening)) throw rpc::Refusal(1, "该客户不存在：" + c.id);
    store::Statement st(db.handle(),
                        "update CustomerBasic set C_Name = ?, C_NameShort = ?, C_Type = ?, C_Linkman = ?, C_Tel = ?, "
                        "C_Address = ?, C_Stop = ?, C_BZ = ?, Customer_Qcje = ?, xszk = ?, C_Personnel_Name = ?, mr = ?, "
                        "mrsj = ?, C_Money = ? where C_ID = ?");
    bindOwned(st, c);
    // With a balance of 150 and an opening amount changed from 100 to 120, the balance becomes 170
    // and a difference of 20 is booked. Storing 120 instead would lose the other 50.
    st.bind(14, engine::roundMoney(balance + (c.opening - opening))).bind(15, c.id);
    st.step();
    bookOpeningAmount(db, engine::posting::kSalesLedger, c.id, c.name, c.opening - opening);
}

} // namespace

void registerCustomerMethods(rpc::Dispatcher& d)
{
    d.add("Get_AutoKhid", [](rpc::MethodCall& c) {
        auto db = c.accountSet()->connect();
        // The id is only a proposal: another save can take it before the dialog is sent, so
        // insertCustomer looks it up again.
        c.setText("C_id", nextNumericId(*db, "CustomerBasic", "C_ID", kCustomerIdWidth));
        c.setMessage("");
        return ok();
    });

    d.add("Update_Khxx", [](rpc::MethodCall& c) {
        const int mode = c.integer("zt");
        // The write below treats whatever is not kNewRecord as a change, so other modes must stop
        // here.
        if (mode != kNewRecord && mode != kChangeRecord) throw rpc::Refusal(1, "保存方式不正确：" + std::to_string(mode));
        // The connection is held only until the end of this statement, so the class lookup and the
        // checks of the record finish before the write begins.
        const CustomerRecord record = readCustomer(withClassFromName(*c.accountSet()->connect(), c.packet("khxx"), "C_Type", "NoteName", "Customer_Type", "客户类型"));
        c.accountSet()->write([&](store::Database& db) {
            if (mode == kNewRecord) insertCustomer(db, record);
            else updateCustomer(db, record);
            // There is one default customer: the one that new sales start with.
            if (record.isDefault) {
                // Runs in the same write as the save, so the flag moves together with the record.
                // The id condition spares the row just saved.
                store::Statement others(db.handle(), "update CustomerBasic set mr = 0 where mr <> 0 and C_ID <> ?");
                others.bind(1, record.id);
                others.step();
            }
        });
        c.setMessage("");
        return ok();
    });
}

} // namespace server::methods
