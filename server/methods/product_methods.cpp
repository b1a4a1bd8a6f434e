// Products: the proposed code, the save of the product dialog with its opening stock, delete, stop,
// class moves and pictures.
#include "engine/posting/opening_stock.h"
#include "engine/stock/stock_readers.h"
#include "server/methods/masterdata_tools.h"
#include "server/methods/method_helpers.h"
#include "server/methods/record_helpers.h"
#include "server/methods/record_packet.h"
#include "server/store/account_sets.h"

#include <string>
#include <vector>

namespace server::methods {

namespace {

// Decides which reader of RecordRow bindColumn calls and what is stored: a Flag goes in as 0 or 1,
// and a Money value is rounded before it is bound.
enum class ColumnKind { Text, Integer, Flag, Money };

// One field of the dialog and where it is stored. The two names can differ, as with "Tc" and "tc".
// Column names are joined into the SQL text, so they must be constants from this list and never
// come from a packet.
struct ProductColumn {
    const char* field;  // in the record packet
    const char* column; // in PartBasic
    ColumnKind kind;
};

// The columns the product dialog owns: written on every save. The latest purchase price, the label
// count, the points settings and the picture are not the dialog's and stay as they are on a change.
const std::vector<ProductColumn>& ownedColumns()
{
    using K = ColumnKind;
    // The order matters: insertProduct and updateProduct walk this list once to write the column
    // names and again to bind the values, so a value reaches its column by position. An entry
    // added here is written on both insert and change.
    static const std::vector<ProductColumn> columns = {
        {"P_Name", "P_Name", K::Text}, {"P_NameShort", "P_NameShort", K::Text}, {"P_Unit", "P_Unit", K::Text},
        {"P_A_Unit", "P_A_Unit", K::Text}, {"Unit_Connec", "Unit_Connec", K::Integer},
        {"Unit_Connec_BZ", "Unit_Connec_BZ", K::Text}, {"P_Type", "P_Type", K::Text},
        {"P_Specifications", "P_Specifications", K::Text}, {"P_Brand", "P_Brand", K::Text},
        {"P_Address", "P_Address", K::Text}, {"P_Costing", "P_Costing", K::Text},
        {"P_Useful_Life", "P_Useful_Life", K::Integer}, {"P_Tm", "P_Tm", K::Text}, {"P_Tm1", "P_Tm1", K::Text},
        {"P_PurchasePrice1", "P_PurchasePrice1", K::Money}, {"P_PurchasePrice2", "P_PurchasePrice2", K::Money},
        {"P_PurchasePrice3", "P_PurchasePrice3", K::Money}, {"P_TradePrice1", "P_TradePrice1", K::Money},
        {"P_TradePrice2", "P_TradePrice2", K::Money}, {"P_TradePrice3", "P_TradePrice3", K::Money},
        {"P_RetailPrice", "P_RetailPrice", K::Money}, {"P_MinimumPrice", "P_MinimumPrice", K::Money},
        {"P_Member_Price", "P_Member_Price", K::Money}, {"P_StockUp", "P_StockUp", K::Integer},
        {"P_StockDown", "P_StockDown", K::Integer}, {"P_BZ", "P_BZ", K::Text}, {"P_StopUse", "P_StopUse", K::Flag},
        {"Tc", "tc", K::Integer}, {"Tc_Money", "Tc_Money", K::Money}, {"Kc_SP", "Kc_SP", K::Integer},
        {"hjwz", "hjwz", K::Text}, {"P_Useful_Life_zt", "P_Useful_Life_zt", K::Integer},
        {"P_Useful_Life_bz", "P_Useful_Life_bz", K::Text}, {"P_A_RetailPrice", "P_A_RetailPrice", K::Money},
        {"P_A_Member_Price", "P_A_Member_Price", K::Money}, {"P_A_Purchase_Price", "P_A_Purchase_Price", K::Money},
    };
    return columns;
}

// The accepted values of P_Costing. readProduct wants an exact match after trimming, so an empty
// costing method is refused too.
const char* const kCostingMethods[] = {"加权平均法", "先进先出法", "手工指定法"};

// Read on every save, but booked only when the product is new; on a change these values are
// ignored.
struct OpeningStock {
    std::string warehouse, expiry, chainId, user;
    double quantity = 0, cost = 0;
};

// The checked form of one dialog save. It copies only what the checks and the opening stock need;
// the other columns are read from the row when they are bound.
struct ProductRecord {
    std::string id;
    // Borrowed, not owned: the RecordRow given to readProduct must outlive this record.
    // Update_Spxx keeps both as locals until its write has returned.
    const RecordRow* row = nullptr;
    OpeningStock opening;
    bool commissionForClass = false;
};

// Makes the checks that need no database, so a bad record is refused before the write begins. The
// first failed check throws. Whether the code is free or known is tested later, inside the write.
ProductRecord readProduct(const RecordRow& row)
{
    ProductRecord p;
    p.row = &row;
    p.id = row.trimmedText("P_ID");
    if (p.id.empty()) throw rpc::Refusal(1, "商品编码不能为空！");
    if (row.trimmedText("P_Name").empty()) throw rpc::Refusal(1, "商品名称不能为空！");
    if (row.trimmedText("P_Specifications").empty()) throw rpc::Refusal(1, "商品类别不能为空！");
    const std::string costing = row.trimmedText("P_Costing");
    bool known = false;
    for (const char* c : kCostingMethods) known = known || costing == c;
    if (!known) throw rpc::Refusal(1, "成本模式不正确：" + costing);
    // 0 to 3 are accepted; the shelf life itself may be 0 but not negative.
    const long long shelfKind = row.integer("P_Useful_Life_zt");
    if (shelfKind < 0 || shelfKind > 3) throw rpc::Refusal(1, "保质期类型不正确：" + std::to_string(shelfKind));
    if (row.integer("P_Useful_Life") < 0) throw rpc::Refusal(1, "保质期不能为负数！");
    p.commissionForClass = row.flag("Tclb");
    p.opening.warehouse = row.trimmedText("W_Name");
    p.opening.quantity = row.real("Part_SL");
    p.opening.cost = engine::roundMoney(row.real("Part_Cb"));
    p.opening.expiry = row.trimmedText("Useful_Life");
    p.opening.chainId = row.text("Chain_ID");
    p.opening.user = row.text("u_name");
    return p;
}

// The index is SQLite's, counted from 1. P_Name, first in the list, is bound at 2 on insert,
// because P_ID comes before it, and at 1 on update.
void bindColumn(store::Statement& st, int index, const RecordRow& row, const ProductColumn& c)
{
    switch (c.kind) {
    case ColumnKind::Text: st.bind(index, row.text(c.field)); break;
    case ColumnKind::Integer: st.bind(index, row.integer(c.field)); break;
    case ColumnKind::Flag: st.bind(index, static_cast<long long>(row.flag(c.field))); break;
    case ColumnKind::Money: st.bind(index, engine::roundMoney(row.real(c.field))); break;
    }
}

// Called within the write that goes on to change the product, so that the answer still holds when
// the next statement runs.
bool productExists(store::Database& db, const std::string& id)
{
    store::Statement st(db.handle(), "select 1 from PartBasic where P_ID = ?");
    st.bind(1, id);
    return st.step();
}

// Builds the statement from ownedColumns. With its 36 columns there are 38 markers: P_ID at 1, the
// list at 2 to 37 and Lately_PurchasePrice at 38.
void insertProduct(store::Database& db, const ProductRecord& p)
{
    if (productExists(db, p.id)) throw rpc::Refusal(1, "商品编码已经存在：" + p.id);
    std::string names = "P_ID", marks = "?";
    for (const auto& c : ownedColumns()) {
        names += std::string(", ") + c.column;
        marks += ", ?";
    }
    // Lately_PurchasePrice is set here only; as it is not in ownedColumns, a later save of the
    // dialog leaves it alone.
    store::Statement st(db.handle(), "insert into PartBasic (" + names + ", Lately_PurchasePrice) values (" + marks + ", ?)");
    st.bind(1, p.id);
    int index = 2;
    for (const auto& c : ownedColumns()) bindColumn(st, index++, *p.row, c);
    st.bind(index, engine::roundMoney(p.row->real("Lately_PurchasePrice")));
    st.step();
}

// P_ID is only the search key here and is not written. A new code for an existing product goes
// through changeProductCode, which also changes the other tables that hold it.
void updateProduct(store::Database& db, const ProductRecord& p)
{
    if (!productExists(db, p.id)) throw rpc::Refusal(1, "该商品不存在：" + p.id);
    std::string sets;
    for (const auto& c : ownedColumns()) sets += (sets.empty() ? "" : ", ") + std::string(c.column) + " = ?";
    store::Statement st(db.handle(), "update PartBasic set " + sets + " where P_ID = ?");
    int index = 1;
    for (const auto& c : ownedColumns()) bindColumn(st, index++, *p.row, c);
    // After the loop the index stands one past the last column, 37 for 36 columns, which is the
    // marker in the where clause.
    st.bind(index, p.id);
    st.step();
}

// The opening stock of a new product, booked as the opening stock screens book it.
void bookOpeningStock(store::Database& db, const ProductRecord& p)
{
    // Nothing is booked for a quantity of 0 or when Kc_SP is not 0. A negative quantity is not
    // stopped here and goes on to the posting engine.
    const OpeningStock& o = p.opening;
    if (o.quantity == 0 || p.row->integer("Kc_SP") != 0) return;
    engine::posting::OpeningStockEntry entry{o.warehouse, p.id, o.quantity, o.cost, p.row->trimmedText("P_Unit"),
                                             p.row->text("P_Tm"), o.expiry, o.user, o.chainId};
    // Wraps the handle the product was just inserted through, so product and opening stock belong
    // to the same transaction.
    engine::posting::SqliteConnection conn(db.handle());
    try {
        engine::posting::bookOpeningStock(conn, {entry}, {.requireExpiry = true}, engine::posting::PostingTime::now());
    } catch (const engine::posting::PostingRefused& refused) {
        // Turns the engine's refusal into the one the caller of a method gets, with its text kept.
        // Other exceptions pass through unchanged.
        throw rpc::Refusal(1, refused.what());
    }
}

// Copies this product's commission to the products whose class code is exactly the same; classes
// below it are not reached. The product itself matches too, as its row is already written.
void applyCommissionToClass(store::Database& db, const ProductRecord& p)
{
    if (!p.commissionForClass) return;
    store::Statement st(db.handle(), "update PartBasic set tc = ?, Tc_Money = ? where P_Specifications = ?");
    st.bind(1, p.row->integer("Tc")).bind(2, engine::roundMoney(p.row->real("Tc_Money"))).bind(3, p.row->trimmedText("P_Specifications"));
    st.step();
}

// The statement needs one marker and a number in its first column. That can be a count(*) or a
// condition, which SQLite returns as 1 or 0. No row counts as 0.
long long count(store::Database& db, const char* sql, const std::string& id)
{
    store::Statement st(db.handle(), sql);
    st.bind(1, id);
    return st.step() ? st.integer(0) : 0;
}

// Takes the bytes directly or, from a packet, the first cell of the first row that holds bytes.
// Anything else gives an empty string, which Update_Image treats as a request to remove the
// picture.
std::string pictureBytes(const engine::Variant& v)
{
    if (v.isBytes()) return *v.bytes;
    if (v.isPacket() && !v.packet->rows.empty())
        for (const engine::Value& cell : v.packet->rows.front())
            if (const auto* b = std::get_if<engine::Bytes>(&cell)) return b->data;
    return std::string();
}

} // namespace

// The changing methods here share one pattern: read the arguments, then do the database checks and
// the changes inside a single write, so that nothing can change between check and change.
void registerProductMethods(rpc::Dispatcher& d)
{
    d.add("Get_AutoSpid", [](rpc::MethodCall& c) {
        auto db = c.accountSet()->connect();
        const std::string width = db->scalar("select SPidws from Sys_Setup limit 1");
        // No setting means 5 digits; otherwise the number is held between 1 and 20. "30" gives 20,
        // and text that is no number gives 1, since atoi returns 0 for it.
        const int digits = width.empty() ? 5 : std::max(1, std::min(20, std::atoi(width.c_str())));
        // This is a proposal only; insertProduct tests the code again when the product is saved.
        c.setText("P_id", nextNumericId(*db, "PartBasic", "P_ID", digits));
        c.setMessage("");
        return ok();
    });

    d.add("Update_Spxx", [](rpc::MethodCall& c) {
        const int mode = c.integer("zt");
        if (mode != kNewRecord && mode != kChangeRecord) throw rpc::Refusal(1, "保存方式不正确：" + std::to_string(mode));
        // The connection is a temporary, given back at the end of this statement and so before the
        // write below asks for one.
        const engine::Packet packet = withClassFromName(*c.accountSet()->connect(), c.packet("spxx"), "P_Specifications", "splx", "Part_Class", "商品类型");
        const RecordRow row(packet);
        const ProductRecord record = readProduct(row);
        c.accountSet()->write([&](store::Database& db) {
            // The product row goes in before its opening stock is booked. The commission step
            // comes last in both cases, so it also covers the row just saved.
            if (mode == kNewRecord) {
                insertProduct(db, record);
                bookOpeningStock(db, record);
            } else {
                updateProduct(db, record);
            }
            applyCommissionToClass(db, record);
        });
        c.setMessage("");
        return ok();
    });

    d.add("Delete_Spxx", [](rpc::MethodCall& c) {
        const std::string id = c.text("p_id");
        c.accountSet()->write([&](store::Database& db) {
            if (!productExists(db, id)) throw rpc::Refusal(1, "该商品不存在：" + id);
            // Built once, on the first call, and shared by later ones. The numbered marker ?1 lets
            // the condition use the product code in several places with a single bind.
            static const std::string movedSql = "select " + engine::stock::sqlProductHasLedgerRows("?1");
            if (count(db, movedSql.c_str(), id) > 0)
                throw rpc::Refusal(1, "该商品已经有业务发生，不能删除！");
            // Removes what depends on the product first and the product last. Each statement has
            // one marker for the same code, so a table added here must follow that form.
            for (const char* sql : {"delete from Stock where P_ID = ?", "delete from Part_image where p_id = ?",
                                    "delete from Part_Money where P_ID = ?", "delete from Member_dzl where P_ID = ?",
                                    "delete from PartBasic where P_ID = ?"}) {
                store::Statement st(db.handle(), sql);
                st.bind(1, id);
                st.step();
            }
        });
        c.setMessage("");
        return ok();
    });

    d.add("jy_Spxx", [](rpc::MethodCall& c) {
        const std::string id = c.text("p_id");
        c.accountSet()->write([&](store::Database& db) {
            // Switches the state instead of setting it: 0 becomes 1, and any other number becomes
            // 0. A null also becomes 1, because the comparison is then not true. Calling it twice
            // restores a 0 or a 1.
            store::Statement st(db.handle(), "update PartBasic set P_StopUse = case when P_StopUse <> 0 then 0 else 1 end where P_ID = ?");
            st.bind(1, id);
            st.step();
            // SQLite counts the rows the update matched, so 0 means that no product has this code.
            // It must be read before another statement changes rows on this connection.
            if (sqlite3_changes(db.handle()) == 0) throw rpc::Refusal(1, "该商品不存在：" + id);
        });
        c.setMessage("");
        return ok();
    });

    d.add("Update_Spxx_lb", [](rpc::MethodCall& c) {
        const std::string classCode = c.text("lbid");
        const engine::Packet packet = c.packet("v0");
        const int field = packet.fieldIndex("P_ID");
        // A packet without the column is refused as a whole, before the write; the index is then
        // used for each row.
        if (field < 0) throw rpc::Refusal(1, "数据包中没有商品编码！");
        c.accountSet()->write([&](store::Database& db) {
            if (count(db, "select count(*) from Part_Class where Child_Num = ?", classCode) == 0)
                throw rpc::Refusal(1, "商品类型不存在：" + classCode);
            store::Statement st(db.handle(), "update PartBasic set P_Specifications = ? where P_ID = ?");
            for (const engine::Row& r : packet.rows) {
                const auto* id = std::get_if<std::string>(&r[static_cast<std::size_t>(field)]);
                // A cell that holds no text is skipped. A code that matches no product changes
                // nothing and does not stop the rest.
                if (!id) continue;
                st.bind(1, classCode).bind(2, *id);
                st.step();
                // SQLite accepts no new bindings on a statement that has been stepped until it is
                // reset, so the next row depends on this.
                st.reset();
            }
        });
        c.setMessage("");
        return ok();
    });

    d.add("Update_Image", [](rpc::MethodCall& c) {
        const std::string id = c.text("p_id");
        const std::string bytes = pictureBytes(c.variant("v1"));
        c.accountSet()->write([&](store::Database& db) {
            if (!productExists(db, id)) throw rpc::Refusal(1, "该商品不存在：" + id);
            // An empty picture removes the stored row instead of saving an empty one; removing a
            // picture that does not exist is no error.
            if (bytes.empty()) {
                store::Statement st(db.handle(), "delete from Part_image where p_id = ?");
                st.bind(1, id);
                st.step();
                return;
            }
            // One picture per product: the upsert replaces an earlier one, and relies on p_id
            // being unique in Part_image.
            store::Statement st(db.handle(), "insert into Part_image (p_id, p_image) values (?, ?) "
                                             "on conflict (p_id) do update set p_image = excluded.p_image");
            st.bind(1, id);
            // Bound through the raw handle as a blob, so zero bytes inside the picture are kept.
            // SQLITE_TRANSIENT makes SQLite take its own copy.
            sqlite3_bind_blob(st.handle(), 2, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
            st.step();
        });
        c.setMessage("");
        return ok();
    });
}

} // namespace server::methods
