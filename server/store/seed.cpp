/*
 * Fills a database with its starting rows: seedNewAccountSet writes what an account set begins
 * with, and seedDemoData runs it first and then puts a sample shop on top. Rows go in through run,
 * whose count of changed rows tells a caller whether its row was new, while exists guards inserts
 * that have no key to collide with. The sample data lie in constant tables walked by the addDemo
 * functions, and a product's position in its table becomes its id, which the price rules then
 * refer to. No transaction is opened here, so one covering the whole seeding has to come from the
 * caller.
 */
#include "server/store/seed.h"

#include "engine/common/password.h"
#include "engine/common/pinyin_initials.h"
#include "engine/rights/rights_table.h"
#include "server/store/schema.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace server::store {

namespace {

// ---------------------------------------------------------------------------------------------
// Small statement helpers

using Arg = std::variant<std::nullptr_t, std::string, long long, double>;

// Runs one statement with its parameters; returns how many rows it changed.
int run(Database& db, std::string_view sql, std::initializer_list<Arg> args = {})
{
    // Values reach the statement as bound parameters, so quotes or Chinese text in them need no
    // escaping.
    Statement st(db.handle(), sql);
    // SQLite numbers parameters from 1, not 0.
    int index = 1;
    for (const Arg& arg : args) {
        // The variant's type picks the bind call; nullptr, the one alternative left over, ends in
        // bindNull.
        if (auto* s = std::get_if<std::string>(&arg)) st.bind(index, std::string_view(*s));
        else if (auto* i = std::get_if<long long>(&arg)) st.bind(index, *i);
        else if (auto* d = std::get_if<double>(&arg)) st.bind(index, *d);
        else st.bindNull(index);
        // The index moves on for a null too, so each argument keeps the place of its question
        // mark.
        ++index;
    }
    // Steps to the end, since a statement has finished its work only when no row is left; any rows
    // it returns are dropped.
    while (st.step()) {
    }
    // SQLite counts an insert skipped by "or ignore" as 0 changes, which is how addOpeningStock
    // and the gift scheme tell a new row from one already there. The count belongs to the last
    // insert, update or delete on the connection, so it means nothing after other kinds of
    // statement.
    return sqlite3_changes(db.handle());
}

// Answers whether the query yields at least one row; what the row contains does not matter, hence
// the "select 1" in the callers.
bool exists(Database& db, std::string_view sql, std::initializer_list<Arg> args = {})
{
    // Parameters are bound just as in run, in the order of the question marks.
    Statement st(db.handle(), sql);
    int index = 1;
    for (const Arg& arg : args) {
        if (auto* s = std::get_if<std::string>(&arg)) st.bind(index, std::string_view(*s));
        else if (auto* i = std::get_if<long long>(&arg)) st.bind(index, *i);
        else if (auto* d = std::get_if<double>(&arg)) st.bind(index, *d);
        else st.bindNull(index);
        ++index;
    }
    // One step is enough: it is true on the first row, and the rest of the result is never
    // fetched.
    return st.step();
}

// Makes an owning copy, so the argument stays valid until the call it is passed to has returned,
// even if the view came from a temporary.
Arg text(std::string_view s) { return std::string(s); }
// Gives int and bool one unambiguous type for the variant; a flag such as op.till is stored as 1
// or 0.
Arg num(long long v) { return v; }
// Rounds to four decimals so that floating-point residue does not reach the database: 0.1 + 0.2 is
// stored as 0.3 and not 0.30000000000000004.
Arg money(double v) { return std::round(v * 10000.0) / 10000.0; }

// Returns today's local date moved by a number of days, negative for the past; the format lets the
// same function give "yyyy-mm-dd" for columns and "yyyymmdd" for document numbers.
std::string localDate(long long offsetDays = 0, const char* format = "%Y-%m-%d")
{
    // A day is taken as 86400 seconds added to the present moment, and the sum is turned into a
    // local date afterwards.
    std::time_t t = std::time(nullptr) + static_cast<std::time_t>(offsetDays * 86400);
    std::tm local{};
    // The _r form writes into the caller's struct instead of a buffer shared by the whole process.
    localtime_r(&t, &local);
    // The formats used here need at most 10 characters and the closing zero; a longer one must
    // still fit in 32, as strftime does not give a usable string otherwise.
    char buffer[32];
    std::strftime(buffer, sizeof buffer, format, &local);
    return buffer;
}

// ---------------------------------------------------------------------------------------------
// Rights strings: one character a position, "1" allowed, "0" denied. The rights
// editor writes each string with exactly as many characters as its module has positions; the
// positions kept past them are added when an operator is stored.

constexpr int kSetupRights = 22;    // U_Setup    一、系统设置
// These counts give the lengths of the all-denied strings of the till-only operator in
// addDemoShop. They are the editor's lengths, which can be shorter than what is stored;
// addOperator makes up the difference.
constexpr int kPurchaseRights = 23; // U_Purchase 二、商品进货
constexpr int kSaleRights = 34;     // U_Sale     三、商品销售
constexpr int kStockRights = 20;    // U_Kc       四、库存管理
constexpr int kMoneyRights = 10;    // U_Money    五、钱流管理
constexpr int kOtherRights = 12;    // U_Other    六、其它操作
constexpr int kMemberRights = 12;   // U_Member   七、会员管理
constexpr int kPosRights = 9;       // U_POS      前台 一、操作权限
// The mobile modules have strings of their own, stored in columns of the same names as given here.
constexpr int kMobileSaleRights = 12;     // Mobile_Xsgl
constexpr int kMobilePurchaseRights = 7;  // Mobile_Jhgl
constexpr int kMobileStockRights = 7;     // Mobile_Kcgl
constexpr int kMobileBasicRights = 14;    // Mobile_Jbxx

// Every position of the module granted, the kept ones past the editor's included.
std::string allowAll(const char* column)
{
    // The module is looked up and used without a null check, so column has to be a name the rights
    // table knows. The length comes from that table and not from the constants above.
    return std::string(static_cast<std::size_t>(engine::rights::findModule(column)->storedLength()), '1');
}

// Starts with everything granted, so a new operator is described by what is taken away: the clerk
// below changes a single character, the cashier replaces whole strings.
struct Rights {
    std::string setup = allowAll("U_Setup");
    std::string purchase = allowAll("U_Purchase");
    std::string sale = allowAll("U_Sale");
    std::string stock = allowAll("U_Kc");
    std::string money = allowAll("U_Money");
    std::string other = allowAll("U_Other");
    std::string member = allowAll("U_Member");
    std::string pos = allowAll("U_POS");
    std::string mobileSale = allowAll("Mobile_Xsgl");
    std::string mobilePurchase = allowAll("Mobile_Jhgl");
    std::string mobileStock = allowAll("Mobile_Kcgl");
    std::string mobileBasic = allowAll("Mobile_Jbxx");
};

// Describes an operator before it is stored. Only addOperator turns it into a row, so changes made
// after that call have no effect on the database.
struct Operator {
    std::string id, name, password;
    // Back office and till are open unless switched off, mobile is closed unless switched on; the
    // cashier therefore only has to clear backOffice.
    bool backOffice = true, till = true, mobile = false;
    std::string chainId, chainName;
    Rights rights;
    // The name of a staff member, not an id; it goes to the mryg column.
    std::string defaultClerk;
    // Goes to the yhje column, rounded like an amount.
    double discountLimit = 100;
};

// Adds the operator when no operator of that id or name exists; the password is stored hashed.
void addOperator(Database& db, const Operator& op)
{
    // Either match is enough to stop, so seeding again never resets the password or rights of an
    // operator already present. The check also comes before the hashing, which would be wasted
    // work for an existing one.
    if (exists(db, "select 1 from Users where id = ? or U_Name = ?", {text(op.id), text(op.name)})) return;
    // op is const, so the hash is made from a local copy that can be wiped right afterwards.
    std::string password = op.password;
    std::string hash = engine::hashPassword(password);
    engine::wipe(password);
    // Every string at its module's stored length, the kept positions at their value.
    const auto stored = [](const std::string& rights, const char* column) {
        // Looks up the module by its column and has fullLength bring the string to the stored
        // length; as in allowAll, an unknown column name is not allowed.
        return engine::rights::fullLength(rights, *engine::rights::findModule(column));
    };
    // The strings are lengthened in a copy, which leaves the caller's operator unchanged.
    Rights r = op.rights;
    // The list's pairs are read-only, but they hold pointers to the strings in r, so writing
    // through the pointer changes r itself. A new rights module has to be added here as well as in
    // Rights and in the insert below, or its string is stored at whatever length it was given.
    for (auto [rights, column] : {std::pair{&r.setup, "U_Setup"}, {&r.purchase, "U_Purchase"}, {&r.sale, "U_Sale"}, {&r.stock, "U_Kc"},
                                  {&r.money, "U_Money"}, {&r.other, "U_Other"}, {&r.member, "U_Member"}, {&r.pos, "U_POS"},
                                  {&r.mobileSale, "Mobile_Xsgl"}, {&r.mobilePurchase, "Mobile_Jhgl"}, {&r.mobileStock, "Mobile_Kcgl"},
                                  {&r.mobileBasic, "Mobile_Jbxx"}})
        *rights = stored(*rights, column);
    // The 23 values are matched to the columns by position alone, so a column added to the list
    // needs its value at the same place. U_Ht takes backOffice and U_Qt takes till; the mobile
    // strings come after the discount limit, apart from the other rights.
    run(db,
        "insert or ignore into Users (id, U_Name, U_Pass, U_Ht, U_Qt, U_Mobile, Chain_ID, Chain_Name, U_Setup, "
        "U_Purchase, U_Sale, U_Kc, U_Money, U_Other, U_Member, U_POS, mryg, yhje, Mobile_Xsgl, Mobile_Jhgl, "
        "Mobile_Kcgl, Mobile_Jbxx, Mobile_Myyg) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {text(op.id), text(op.name), text(hash), num(op.backOffice), num(op.till), num(op.mobile), text(op.chainId),
         text(op.chainName), text(r.setup), text(r.purchase), text(r.sale), text(r.stock), text(r.money),
         text(r.other), text(r.member), text(r.pos), text(op.defaultClerk), money(op.discountLimit),
         text(r.mobileSale), text(r.mobilePurchase), text(r.mobileStock), text(r.mobileBasic), text("")});
}

// Links a user to a warehouse by their names, not their ids, so both must be spelled exactly as in
// their own tables.
void allowWarehouse(Database& db, std::string_view user, std::string_view ware)
{
    run(db, "insert or ignore into U_Ware (U_Name, w_name) values (?, ?)", {text(user), text(ware)});
}

// A class-tree row whose code is its id written with 8 digits, as the back office numbers them.
void addClass(Database& db, std::string_view table, long long id, std::string_view father, std::string_view caption)
{
    // Eight digits, the closing zero and room to spare; id 12 gives "00000012".
    char code[16];
    std::snprintf(code, sizeof code, "%08lld", id);
    // A table name cannot be a bound parameter, so it is joined into the text; callers pass fixed
    // names, never input. The rest is bound as usual.
    std::string sql = "insert or ignore into " + std::string(table) +
                      " (id, Father_Num, Child_Num, NoteName, Folder, FileType) values (?, ?, ?, ?, 0, 0)";
    run(db, sql, {num(id), text(father), text(code), text(caption)});
}

// Names and ids of what a new account set starts with.
namespace seed_ids {
// Stored as text with its leading zero; comparing it with the number 1 would not find the branch.
constexpr const char* kHeadChainId = "01";
constexpr const char* kHeadChainName = "总店";
constexpr const char* kAdminId = "01";
constexpr const char* kAdminName = "admin";
// The warehouse name serves as its key: Stock and U_Ware rows refer to it by this text.
constexpr const char* kMainWarehouse = "主仓库";
constexpr const char* kCash = "现金";
// The demo customers and suppliers start at "0002" so that this number stays with the defaults.
constexpr const char* kDefaultCustomerId = "0001";
constexpr const char* kDefaultCustomerName = "零售客户";
constexpr const char* kDefaultSupplierId = "0001";
constexpr const char* kDefaultSupplierName = "默认供货商";
// Must equal the code addClass writes for id 1, because the default customer and supplier are
// filed under it.
constexpr const char* kRootCode = "00000001";
} // namespace seed_ids

} // namespace

// Can be run on a set that already has data: each insert here is either "or ignore" or stands
// behind an exists check, so existing rows are kept and missing ones added. The database must
// already have its tables.
void seedNewAccountSet(Database& db)
{
    using namespace seed_ids;

    // Head office branch.
    run(db, "insert or ignore into Chain (Chain_ID, Chain_Name, Chain_Tel, Chain_Address, Chain_bz, Chain_Stop) "
            "values (?, ?, '', '', '', 0)",
        {text(kHeadChainId), text(kHeadChainName)});

    // The roots of the three class trees.
    addClass(db, "Part_Class", 1, "0", "所有商品");
    // Each tree has a table of its own, so id 1 can be the root in all three. Father "0" is the
    // code of no row and marks the top.
    addClass(db, "Customer_Type", 1, "0", "所有客户");
    addClass(db, "Provide_Type", 1, "0", "所有供货商");

    // The default warehouse and the cash payment method.
    run(db, "insert or ignore into WareBasic (W_Name, Chain_ID, Chain_Name) values (?, ?, ?)",
        {text(kMainWarehouse), text(kHeadChainId), text(kHeadChainName)});
    // Cash begins at zero; addDemoShop recognizes this untouched state before it sets an opening
    // amount.
    run(db, "insert or ignore into Settlement (Settlement, S_Money, jhqk, xsqk, dqje) values (?, 0, 0, 0, 0)", {text(kCash)});

    // The operator admin: empty password, every right, back office and till, head office.
    Operator admin;
    // The rights are not mentioned because Rights already grants everything by default.
    admin.id = kAdminId;
    admin.name = kAdminName;
    admin.password = "";
    // Mobile access is switched on too, which the default of Operator leaves off.
    admin.backOffice = admin.till = admin.mobile = true;
    admin.chainId = kHeadChainId;
    admin.chainName = kHeadChainName;
    admin.discountLimit = 1000000; // the till's limit for admin
    addOperator(db, admin);
    // The warehouse permission is a separate row in U_Ware; the rights strings do not include it.
    allowWarehouse(db, kAdminName, kMainWarehouse);

    // The default customer of new sales and the default supplier of new purchases.
    if (!exists(db, "select 1 from CustomerBasic where mr <> 0"))
        run(db, "insert or ignore into CustomerBasic (C_ID, C_Name, C_NameShort, C_Type, C_Stop, C_Money, Customer_Qcje, "
                "xszk, mr, mrsj, C_BZ) values (?, ?, 'LSKH', ?, 0, 0, 0, 1, 1, 0, '系统默认客户')",
            {text(kDefaultCustomerId), text(kDefaultCustomerName), text(kRootCode)});
    // The test is on the flag mr and not on the id: once the shop has made another supplier its
    // default, no second default is added.
    if (!exists(db, "select 1 from ProvideBasic where mr <> 0"))
        run(db, "insert or ignore into ProvideBasic (Provide_id, Provide_Name, Provide_NameShort, Provide_Stop, "
                "Provide_Money, Provide_Qcje, mr, P_Type, Provide_BZ) values (?, ?, 'MRGHS', 0, 0, 0, 1, ?, '系统默认供货商')",
            {text(kDefaultSupplierId), text(kDefaultSupplierName), text(kRootCode)});

    // One parameter row with the defaults, one company row, one text-message settings row.
    if (!exists(db, "select 1 from Sys_Setup"))
        run(db, "insert into Sys_Setup (PurchasePrice_TS, P_MinimumPrice_TS, Fkc, CK_TS, SelectMH, POSws, POSws_zt, SPid, "
                "SPidws, MemberID, SMS_TX, hysk, htxsw, set_xscb, Setup_ygxx, Setup_Kcdb, Setup_Kcdb_Cbj, Tm_lx, IC, IC_LX, "
                "IC_DK, IC_MM, jfbz_add, jfbz_dec, Tel) values (0, 1, 1, 1, 1, 2, 0, 1, 5, 1, 1, 0, 2, 0, 0, 0, 0, 2, 0, 0, "
                "0, '', '', '', '')");
    // The company row starts blank, and addDemoShop uses the empty C_Name to tell that nobody has
    // filled it in yet.
    if (!exists(db, "select 1 from Company"))
        run(db, "insert into Company (C_Name, C_Address, C_PostalCode, C_Tel, C_Fax, C_Net, C_Image) "
                "values ('', '', '', '', '', '', null)");
    // Neither this table nor the two before it gets its row through "or ignore", so without the
    // check each run would add another settings row.
    if (!exists(db, "select 1 from SMS_SYS"))
        run(db, "insert into SMS_SYS (SMS_Name, SMS_Pass, Net, Auto_dl, hysr, hyxf, hyjf, dhjf, khxf) "
                "values ('', '', 0, 0, 0, 0, 0, 0, 0)");
}

// =============================================================================================
// Demo data

namespace {

// EAN-13: the check digit of the first twelve digits.
char ean13CheckDigit(const std::string& twelve)
{
    // Digits at even indexes weigh 1 and those at odd indexes 3. For "690123400001" that is 12 + 3
    // * 14 = 54.
    int sum = 0;
    for (std::size_t i = 0; i < 12; ++i) sum += (twelve[i] - '0') * (i % 2 == 0 ? 1 : 3);
    // The digit fills the sum up to the next ten: 54 gives 6. The outer % 10 is for sums that
    // already end in 0, where 10 - 0 would otherwise step past the character '9'.
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

// Expects a seven-digit company and an item of at most five digits, which make the twelve digits
// ean13CheckDigit reads. Company 6901234 and item 1 give 6901234000016.
std::string ean13(const char* company, int item)
{
    char twelve[16];
    std::snprintf(twelve, sizeof twelve, "%s%05d", company, item);
    std::string code = twelve;
    return code + ean13CheckDigit(code);
}

// Rounds to one decimal, halves away from zero, so the derived demo prices look like shelf prices:
// 203.36 becomes 203.4.
double round1(double v) { return std::round(v * 10.0) / 10.0; }

// Both numbers are plain ids; classCode turns the father into the code that links the rows.
struct DemoClass {
    long long id;
    // Has to be the id of a row in the same tree, 1 being the root that seedNewAccountSet adds.
    long long father;
    const char* caption;
};

// Product classes under the root (codes = ids written with 8 digits).
constexpr DemoClass kProductClasses[] = {
    {2, 1, "奶粉"},       {3, 1, "纸尿裤"},      {4, 1, "喂养用品"},   {5, 1, "童装"},
    {6, 1, "玩具"},       {7, 1, "洗护用品"},    {8, 1, "辅食营养"},   {9, 1, "孕产用品"},
    {10, 2, "婴儿配方奶粉"}, {11, 2, "幼儿成长奶粉"}, {12, 3, "拉拉裤"}, {13, 1, "服务项目"},
};
constexpr DemoClass kCustomerTypes[] = {
    {2, 1, "零售客户"}, {3, 1, "批发客户"}, {4, 1, "VIP客户"}, {5, 1, "单位客户"},
};
constexpr DemoClass kSupplierTypes[] = {
    {2, 1, "奶粉供应商"}, {3, 1, "纸品供应商"}, {4, 1, "服装玩具供应商"}, {5, 1, "综合批发商"},
};

// Uses the same eight-digit format as addClass; if the two differed, products and partners would
// point at classes that do not exist.
std::string classCode(long long id)
{
    char code[16];
    std::snprintf(code, sizeof code, "%08lld", id);
    return code;
}

// One line of the demo range. Prices other than retail, the stock limits, the barcodes and the id
// are not listed but worked out in addDemoProducts.
struct DemoProduct {
    const char* name;
    const char* shortName; // pinyin initials
    long long classId;
    const char* spec;  // P_Type 规格
    const char* brand; // P_Brand 型号
    const char* unit;
    const char* auxUnit; // "" when none
    // Counts only together with auxUnit: addDemoProducts needs both a unit name and a ratio above
    // 0 to treat the product as sold by the case.
    int ratio;           // main units per auxiliary unit
    double retail;
    // Also says how lifeNumber is to be read: kind 2 with 18 is eighteen months, kind 3 with 2 is
    // two years.
    int lifeKind; // ShelfLifeUnit: 0 none, 1 days, 2 months, 3 years
    int lifeNumber;
    const char* costing;
    const char* origin;
    const char* shelf;
    // 1 marks a service, which gets no barcode, no stock limits and no opening stock.
    int nonStock;  // Kc_SP
    int stockMain; // opening quantity in the main warehouse
    // May be 0 while the main warehouse has stock, as for product 00009; no Stock row is then
    // written for the branch.
    int stockBranch; // opening quantity in the branch warehouse
    int commissionKind; // tc
    double commission;  // Tc_Money
};

// The costing method is stored in P_Costing as this text, so the spelling is part of the data.
constexpr const char* kAverage = "加权平均法";
constexpr const char* kFifo = "先进先出法";

// The order matters: the first line becomes product 00001, the next 00002 and so on. The price
// rules, the gift scheme and kSoonExpiringItem name products by these numbers, so a line inserted
// in the middle would shift them onto other goods; new ones belong at the end.
constexpr DemoProduct kProducts[] = {
    // 奶粉
    {"飞鹤星飞帆婴儿配方奶粉1段", "FHXFFYEPFNF1D", 10, "700g", "飞鹤", "罐", "箱", 6, 328, 3, 2, kFifo, "黑龙江齐齐哈尔", "A1-奶粉区", 0, 36, 12, 1, 5},
    {"飞鹤星飞帆较大婴儿配方奶粉2段", "FHXFFJDYEPFNF2D", 10, "700g", "飞鹤", "罐", "箱", 6, 318, 3, 2, kFifo, "黑龙江齐齐哈尔", "A1-奶粉区", 0, 36, 12, 1, 5},
    {"飞鹤星飞帆幼儿配方奶粉3段", "FHXFFYEPFNF3D", 11, "700g", "飞鹤", "罐", "箱", 6, 298, 3, 2, kFifo, "黑龙江齐齐哈尔", "A1-奶粉区", 0, 30, 12, 1, 5},
    {"美赞臣蓝臻婴儿配方奶粉1段", "MZCLZYEPFNF1D", 10, "900g", "美赞臣", "罐", "箱", 6, 458, 3, 2, kFifo, "广东广州", "A1-奶粉区", 0, 18, 6, 1, 8},
    {"惠氏启赋较大婴儿配方奶粉2段", "HSQFJDYEPFNF2D", 10, "810g", "惠氏", "罐", "箱", 6, 428, 3, 2, kFifo, "江苏苏州", "A1-奶粉区", 0, 18, 6, 1, 8},
    {"爱他美卓萃幼儿配方奶粉3段", "ATMZCYEPFNF3D", 11, "900g", "爱他美", "罐", "箱", 6, 398, 3, 2, kFifo, "德国", "A2-奶粉区", 0, 12, 6, 1, 8},
    {"君乐宝乐纯卓冠婴儿配方奶粉1段", "JLBLCZGYEPFNF1D", 10, "800g", "君乐宝", "罐", "箱", 6, 238, 3, 2, kFifo, "河北石家庄", "A2-奶粉区", 0, 24, 12, 1, 3},
    {"伊利金领冠珍护幼儿配方奶粉3段", "YLJLGZHYEPFNF3D", 11, "900g", "伊利", "罐", "箱", 6, 268, 3, 2, kFifo, "内蒙古呼和浩特", "A2-奶粉区", 0, 24, 12, 1, 3},
    {"佳贝艾特悦白较大婴儿配方羊奶粉2段", "JBATYBJDYEPFYNF2D", 10, "800g", "佳贝艾特", "罐", "箱", 6, 398, 3, 2, kFifo, "荷兰", "A2-奶粉区", 0, 12, 0, 1, 8},
    // 纸尿裤、拉拉裤
    {"帮宝适一级帮纸尿裤NB码", "BBSYJBZNKNBM", 3, "NB 84片", "帮宝适", "包", "箱", 4, 169, 3, 3, kAverage, "天津", "B1-纸品区", 0, 40, 16, 2, 3},
    {"帮宝适一级帮纸尿裤M码", "BBSYJBZNKMM", 3, "M 62片", "帮宝适", "包", "箱", 4, 169, 3, 3, kAverage, "天津", "B1-纸品区", 0, 40, 16, 2, 3},
    {"花王妙而舒纸尿裤L码", "HWMESZNKLM", 3, "L 54片", "花王", "包", "箱", 4, 139, 3, 3, kAverage, "日本", "B1-纸品区", 0, 32, 12, 2, 3},
    {"好奇心钻装纸尿裤S码", "HQXZZZNKSM", 3, "S 70片", "好奇", "包", "箱", 4, 159, 3, 3, kAverage, "江苏南京", "B1-纸品区", 0, 32, 12, 2, 3},
    {"好奇铂金装成长裤XL码", "HQBJZCZKXLM", 12, "XL 38片", "好奇", "包", "箱", 4, 129, 3, 3, kAverage, "江苏南京", "B2-纸品区", 0, 28, 12, 2, 3},
    {"大王光羽拉拉裤L码", "DWGYLLKLM", 12, "L 38片", "大王", "包", "箱", 4, 119, 3, 3, kAverage, "日本", "B2-纸品区", 0, 24, 8, 2, 3},
    {"babycare Air pro拉拉裤XXL码", "BABYCAREAIRPROLLKXXLM", 12, "XXL 28片", "babycare", "包", "箱", 4, 99, 3, 3, kAverage, "浙江杭州", "B2-纸品区", 0, 24, 8, 2, 3},
    // 喂养用品
    {"贝亲宽口径玻璃奶瓶240ml", "BQKKJBLNP240ML", 4, "240ml", "贝亲", "个", "", 0, 129, 0, 0, kAverage, "上海", "C1-喂养区", 0, 20, 6, 2, 5},
    {"贝亲自然实感宽口径奶嘴M号", "BQZRSGKKJNZMH", 4, "M号 2只装", "贝亲", "盒", "", 0, 59, 0, 0, kAverage, "上海", "C1-喂养区", 0, 30, 10, 2, 5},
    {"NUK宽口径PP奶瓶300ml", "NUKKKJPPNP300ML", 4, "300ml", "NUK", "个", "", 0, 99, 0, 0, kAverage, "德国", "C1-喂养区", 0, 15, 5, 2, 5},
    {"可优比宝宝硅胶辅食碗勺套装", "KYBBBGJFSWSTZ", 4, "碗+勺", "可优比", "套", "", 0, 79, 0, 0, kAverage, "广东深圳", "C1-喂养区", 0, 20, 6, 2, 5},
    {"小白熊智能恒温暖奶器", "XBXZNHWNNQ", 4, "HL-0607", "小白熊", "台", "", 0, 169, 0, 0, kAverage, "浙江宁波", "C2-喂养区", 0, 10, 3, 2, 5},
    {"世喜婴儿重力球吸管杯240ml", "SXYEZLQXGB240ML", 4, "240ml", "世喜", "个", "", 0, 89, 0, 0, kAverage, "广东东莞", "C2-喂养区", 0, 20, 6, 2, 5},
    {"贝亲婴儿防溢乳垫132片", "BQYEFYRD132P", 9, "132片", "贝亲", "盒", "", 0, 79, 3, 3, kAverage, "上海", "H1-孕产区", 0, 20, 6, 2, 5},
    // 童装
    {"童泰婴儿纯棉连体衣66cm", "TTYECMLTY66CM", 5, "66cm", "童泰", "件", "", 0, 89, 0, 0, kAverage, "浙江杭州", "D1-童装区", 0, 30, 10, 2, 8},
    {"童泰婴儿纯棉连体衣73cm", "TTYECMLTY73CM", 5, "73cm", "童泰", "件", "", 0, 89, 0, 0, kAverage, "浙江杭州", "D1-童装区", 0, 30, 10, 2, 8},
    {"巴拉巴拉儿童针织外套100cm", "BLBLETZZWT100CM", 5, "100cm", "巴拉巴拉", "件", "", 0, 199, 0, 0, kAverage, "浙江温州", "D1-童装区", 0, 12, 4, 2, 8},
    {"英氏婴儿纱布口水巾6条装", "YSYESBKSJ6TZ", 5, "6条装", "英氏", "包", "", 0, 49, 0, 0, kAverage, "湖南长沙", "D2-童装区", 0, 40, 10, 2, 8},
    {"全棉时代婴儿纱布浴巾", "QMSDYESBYJ", 5, "105×105cm", "全棉时代", "条", "", 0, 119, 0, 0, kAverage, "广东深圳", "D2-童装区", 0, 15, 5, 2, 8},
    {"南极人婴儿袜子5双装", "NJRYEWZ5SZ", 5, "0-1岁", "南极人", "包", "", 0, 39, 0, 0, kAverage, "浙江义乌", "D2-童装区", 0, 40, 10, 2, 8},
    // 玩具
    {"费雪声光安抚海马", "FXSGAFHM", 6, "蓝色", "费雪", "个", "", 0, 149, 0, 0, kAverage, "广东东莞", "E1-玩具区", 0, 10, 4, 2, 6},
    {"澳贝婴儿手摇铃牙胶套装", "ABYESYLYJTZ", 6, "6件套", "澳贝", "套", "", 0, 59, 0, 0, kAverage, "广东汕头", "E1-玩具区", 0, 20, 6, 2, 6},
    {"乐高得宝大颗粒积木10913", "LGDBDKLJM10913", 6, "65块", "乐高", "盒", "", 0, 299, 0, 0, kAverage, "浙江嘉兴", "E1-玩具区", 0, 8, 2, 2, 6},
    {"贝恩施儿童早教益智拼图", "BESETZJYZPT", 6, "6合1", "贝恩施", "盒", "", 0, 49, 0, 0, kAverage, "广东汕头", "E2-玩具区", 0, 20, 6, 2, 6},
    {"伟易达多功能学步车", "WYDDGNXBC", 6, "80-1120", "伟易达", "台", "", 0, 399, 0, 0, kAverage, "广东东莞", "E2-玩具区", 0, 5, 2, 2, 6},
    // 洗护用品
    {"强生婴儿润肤露200ml", "QSYERFL200ML", 7, "200ml", "强生", "瓶", "", 0, 39, 3, 3, kAverage, "上海", "F1-洗护区", 0, 30, 10, 2, 3},
    {"红色小象婴儿洗发沐浴二合一", "HSXXYEXFMYEHY", 7, "530ml", "红色小象", "瓶", "", 0, 69, 3, 3, kAverage, "上海", "F1-洗护区", 0, 24, 8, 2, 3},
    {"全棉时代婴儿棉柔巾100抽", "QMSDYEMRJ100C", 7, "100抽×6包", "全棉时代", "提", "", 0, 59, 3, 3, kAverage, "广东深圳", "F1-洗护区", 0, 30, 10, 2, 3},
    {"青蛙王子婴儿护臀膏25g", "QWWZYEHTG25G", 7, "25g", "青蛙王子", "支", "", 0, 29, 3, 3, kAverage, "福建漳州", "F2-洗护区", 0, 40, 10, 2, 3},
    // 辅食营养
    {"亨氏婴儿高铁米粉400g", "HSYEGTMF400G", 8, "400g", "亨氏", "盒", "箱", 12, 45, 2, 18, kFifo, "广东广州", "G1-辅食区", 0, 36, 12, 2, 3},
    {"小皮有机大米粉160g", "XPYJDMF160G", 8, "160g", "小皮", "盒", "", 0, 49, 2, 18, kFifo, "英国", "G1-辅食区", 0, 24, 8, 2, 3},
    {"嘉宝苹果泥113g", "JBPGN113G", 8, "113g", "嘉宝", "瓶", "箱", 24, 12.9, 2, 24, kFifo, "美国", "G1-辅食区", 0, 48, 24, 2, 3},
    {"合生元益生菌冲剂26袋", "HSYYSJCJ26D", 8, "26袋", "合生元", "盒", "", 0, 218, 3, 2, kFifo, "广东广州", "G2-辅食区", 0, 12, 4, 1, 10},
    // 孕产用品
    {"十月结晶孕产妇卫生巾M码", "SYJJYCFWSJMM", 9, "M码 10片", "十月结晶", "包", "", 0, 39, 3, 3, kAverage, "广东广州", "H1-孕产区", 0, 20, 6, 2, 3},
    {"袋鼠妈妈孕妇氨基酸洗面奶", "DSMMYFAJSXMN", 9, "120g", "袋鼠妈妈", "支", "", 0, 69, 3, 3, kAverage, "广东广州", "H1-孕产区", 0, 15, 5, 2, 3},
    // 服务项目 (不计库存)
    {"婴儿游泳洗澡服务", "YEYYXZFW", 13, "单次", "店内服务", "次", "", 0, 58, 0, 0, kAverage, "本店", "", 1, 0, 0, 1, 10},
};

// Seven digits are needed here, as ean13 adds five to reach twelve.
const char* kBarcodeCompany = "6901234"; // with a five-digit item number: twelve digits
// A prefix different from the single item's keeps the two barcodes of one product apart although
// they share the item number.
const char* kCaseBarcodeCompany = "6901235";
// Used for the warehouse row, the permissions and the opening stock alike, so that these agree on
// the name.
const char* kBranchWarehouse = "万达店仓库";
constexpr int kSoonExpiringItem = 41; // 嘉宝苹果泥113g

// The roots must come from seedNewAccountSet; without them these classes would hang under a code
// that has no row.
void addDemoClasses(Database& db)
{
    for (const auto& c : kProductClasses) addClass(db, "Part_Class", c.id, classCode(c.father), c.caption);
    for (const auto& c : kCustomerTypes) addClass(db, "Customer_Type", c.id, classCode(c.father), c.caption);
    for (const auto& c : kSupplierTypes) addClass(db, "Provide_Type", c.id, classCode(c.father), c.caption);
}

// Works for lookup tables whose one text column has the table's own name, such as P_Unit. The
// check before the insert keeps a unit shared by many products to a single entry.
void addLookupText(Database& db, std::string_view table, std::string_view value)
{
    // Skips products without the property, such as the service that has no shelf position.
    if (value.empty()) return;
    // The name is used both as table and as column and is joined into the SQL, so it has to be a
    // fixed name from the code.
    std::string t(table);
    if (exists(db, "select 1 from " + t + " where " + t + " = ?", {text(value)})) return;
    run(db, "insert into " + t + " (" + t + ") values (?)", {text(value)});
}

// Opening stock of one product in one warehouse: the Stock row and its kind-1 ledger row.
void addOpeningStock(Database& db, const std::string& productId, const DemoProduct& p, const char* warehouse,
                     const char* chainId, int quantity, double cost, int shelfDays, const std::string& documentId)
{
    // A warehouse that starts without the product gets neither a stock row nor a ledger row.
    if (quantity <= 0) return;
    // The Stock insert comes first because its result decides about the ledger: StockChange has no
    // key that would reject a repeat, so a second seeding would otherwise book the opening
    // quantity again.
    if (run(db, "insert or ignore into Stock (P_ID, W_Name, Part_SL, Part_CB, xssl) values (?, ?, ?, ?, 0)",
            {text(productId), text(warehouse), static_cast<double>(quantity), money(cost)}) == 0)
        return; // already there: leave stock and ledger as they are
    // Batches expire 120 days before a full shelf life from today; one product's batch expires
    // within a month, so that the expiry alerts have something to show.
    const int item = std::stoi(productId);
    // A shelf life of two years is 730 days, so the batch expires 610 days from now. Product 41
    // would come to 600 days and gets 25 instead. Goods without a shelf life get an empty date.
    std::string expiry = shelfDays <= 0 ? std::string() : localDate(item == kSoonExpiringItem ? 25 : shelfDays - 120);
    // Built from the same prefix and item as P_Tm in addDemoProducts, so the ledger line carries
    // the product's own barcode.
    std::string barcode = ean13(kBarcodeCompany, item);
    // Dj, Cb and yj all take the cost, as the opening price is the cost itself. The document date
    // is today at 08:00:00, while jrrq comes from now_text(), which is not built into SQLite and
    // must be registered on the connection.
    run(db,
        "insert into StockChange (id, Zt, Ztsm, P_ID, W_Name, w_name_kcdb, Dj, dzl, Sl, Unit_SL, T_SL, Cb, KC_sl, T_P_Unit, "
        "T_P_Tm, Useful_Life, Date_Time, jrrq, U_Name, Personnel_Name, DW_ID, DW_Name, Settlement, InvoiceNO, bz, "
        "Chain_ID, tcje, yj, sptj, wx_zt, Compare_ZW) values (?, 1, '期初建账', ?, ?, '', ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, now_text(), 'admin', '', '', '', '', '', '演示期初库存', ?, 0, ?, 0, 0, '')",
        {text(documentId), text(productId), text(warehouse), money(cost), static_cast<double>(quantity),
         static_cast<double>(quantity), static_cast<double>(quantity), money(cost), static_cast<double>(quantity),
         text(p.unit), text(barcode), text(expiry), text(localDate() + " 08:00:00"), text(chainId), money(cost)});
}

void addDemoProducts(Database& db)
{
    // All products of a warehouse share one opening document: "QC", the day as yyyymmdd, then 0001
    // for the main warehouse and 0002 for the branch.
    const std::string mainDoc = "QC" + localDate(0, "%Y%m%d") + "0001";
    const std::string branchDoc = "QC" + localDate(0, "%Y%m%d") + "0002";
    int item = 0;
    for (const auto& p : kProducts) {
        // Counted up before use, so numbering starts at 1 and the first product is 00001.
        ++item;
        char idText[16];
        std::snprintf(idText, sizeof idText, "%05d", item);
        const std::string id = idText;

        // The other prices are fixed shares of retail. For 328 they are 311.6 for members, 288.6,
        // 278.8 and 269 for trade, 262.4 as the minimum, and 203.4, 196.8 and 190.2 for purchase.
        const double retail = p.retail;
        const double member = round1(retail * 0.95);
        const double trade1 = round1(retail * 0.88), trade2 = round1(retail * 0.85), trade3 = round1(retail * 0.82);
        // At 80 percent the minimum lies under the lowest trade price and well above the purchase
        // price, so the demo prices do not contradict one another.
        const double minimum = round1(retail * 0.80);
        const double purchase1 = round1(retail * 0.62), purchase2 = round1(retail * 0.60), purchase3 = round1(retail * 0.58);
        // The name is tested by its first character, since the table marks a missing unit with an
        // empty string and not with a null pointer.
        const bool hasAux = p.auxUnit[0] != '\0' && p.ratio > 0;
        const int ratio = hasAux ? p.ratio : 0;
        // Gives text such as "1箱=6罐", one auxiliary unit spelled out in main units.
        const std::string relation =
            hasAux ? "1" + std::string(p.auxUnit) + "=" + std::to_string(p.ratio) + std::string(p.unit) : std::string();
        // shelfDays is the length used for calculation and shelfText the wording for display; kind
        // 0 leaves them at 0 and "无".
        int shelfDays = 0;
        std::string shelfText = "无";
        if (p.lifeKind == 1) {
            shelfDays = p.lifeNumber;
            shelfText = std::to_string(p.lifeNumber) + "天";
        } else if (p.lifeKind == 2) {
            // A month counts as 30 days, so 18 months are 540 days.
            shelfDays = p.lifeNumber * 30;
            shelfText = std::to_string(p.lifeNumber) + "月";
        } else if (p.lifeKind == 3) {
            // A year counts as 365 days, so two years are 730, slightly more than 24 months at 30
            // days each.
            shelfDays = p.lifeNumber * 365;
            shelfText = std::to_string(p.lifeNumber) + "年";
        }
        const std::string barcode = p.nonStock ? std::string() : ean13(kBarcodeCompany, item);
        // Products without a case get an empty second barcode.
        const std::string caseBarcode = hasAux ? ean13(kCaseBarcodeCompany, item) : std::string();
        // From 20 pieces in the main warehouse the lower limit is 6, under that 2: opening stock
        // of 36 gives 6, opening stock of 18 gives 2.
        const int stockDown = p.nonStock ? 0 : (p.stockMain >= 20 ? 6 : 2);
        // The upper limit is three times the opening quantity, 108 for 36, so no demo product
        // starts above it.
        const int stockUp = p.nonStock ? 0 : p.stockMain * 3;

        // Case prices for purchase and trade are the single price times the ratio, while retail
        // and member get 3 percent off: with 6 to a case, 203.4 becomes 1220.4 and 328 becomes
        // 1909. Without a case they are 0. The last purchase price starts as the first purchase
        // price.
        run(db,
            "insert or ignore into PartBasic (P_ID, P_Name, P_NameShort, P_Specifications, P_Type, P_Brand, P_Unit, P_A_Unit, "
            "Unit_Connec, Unit_Connec_BZ, P_Tm, P_Tm1, P_Address, P_Costing, P_Useful_Life, P_Useful_Life_zt, "
            "P_Useful_Life_bz, P_PurchasePrice1, P_PurchasePrice2, P_PurchasePrice3, P_TradePrice1, P_TradePrice2, "
            "P_TradePrice3, P_RetailPrice, P_MinimumPrice, P_Member_Price, Lately_PurchasePrice, P_A_Purchase_Price, "
            "P_A_TradePrice, P_A_RetailPrice, P_A_Member_Price, P_StockUp, P_StockDown, P_BZ, P_StopUse, Kc_SP, hjwz, tc, "
            "Tc_Money, TM_sl, P_jf, P_jf_zt, P_Pz, P_Gn, P_SelectZt) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', 0, ?, ?, ?, ?, 0, 0, 0, '', '', 0)",
            {text(id), text(p.name), text(p.shortName), text(classCode(p.classId)), text(p.spec), text(p.brand),
             text(p.unit), text(hasAux ? p.auxUnit : ""), num(ratio), text(relation), text(barcode), text(caseBarcode),
             text(p.origin), text(p.costing), num(shelfDays), num(p.lifeKind), text(shelfText), money(purchase1),
             money(purchase2), money(purchase3), money(trade1), money(trade2), money(trade3), money(retail),
             money(minimum), money(member), money(purchase1), money(hasAux ? purchase1 * ratio : 0),
             money(hasAux ? trade1 * ratio : 0), money(hasAux ? round1(retail * ratio * 0.97) : 0),
             money(hasAux ? round1(member * ratio * 0.97) : 0), num(stockUp), num(stockDown), num(p.nonStock),
             text(p.shelf), num(p.commissionKind), money(p.commission)});

        // These run even if the product row was already there, and so put back lookup entries that
        // are missing.
        addLookupText(db, "P_Unit", p.unit);
        if (hasAux) addLookupText(db, "P_Unit", p.auxUnit);
        addLookupText(db, "P_Type", p.spec);
        addLookupText(db, "P_Brand", p.brand);
        addLookupText(db, "hjwz", p.shelf);

        // Both warehouses start at the same cost, purchase1, which is also the product's first
        // purchase price.
        if (!p.nonStock) {
            addOpeningStock(db, id, p, seed_ids::kMainWarehouse, seed_ids::kHeadChainId, p.stockMain, purchase1, shelfDays, mainDoc);
            addOpeningStock(db, id, p, kBranchWarehouse, "02", p.stockBranch, purchase1, shelfDays, branchDoc);
        }
    }

    // Price rules at the till and one buy-and-get-gifts scheme.
    run(db, "insert or ignore into Part_Money (P_ID, dzl, sptj, tjje, hytjje, rq_zt, rq1, rq2, rq3, dxzk, Chain_ID, zsz_zt) "
            "values ('00010', 0.95, 0, 0, 0, 0, '', '', '', 0, '01', 0)");
    // The dates are bound and relative to today, from 7 days ago to 60 days ahead, so the offer is
    // running on the day the data are written. Product 00035 has a list price of 39 against 35
    // here and 32.9 for members.
    run(db, "insert or ignore into Part_Money (P_ID, dzl, sptj, tjje, hytjje, rq_zt, rq1, rq2, rq3, dxzk, Chain_ID, zsz_zt) "
            "values ('00035', 1, 1, 35, 32.9, 1, ?, ?, '', 0, '01', 1)",
        {text(localDate(-7)), text(localDate(60))});
    run(db, "insert or ignore into Part_Money (P_ID, dzl, sptj, tjje, hytjje, rq_zt, rq1, rq2, rq3, dxzk, Chain_ID, zsz_zt) "
            "values ('00039', 1, 1, 39.9, 36.9, 2, '', '', '1000001', 0, '01', 0)");
    // The gift line depends on the scheme being new: cxfamx is filled without "or ignore", and a
    // second run would otherwise add another gift. Two of product 00001 bring one of 00027.
    if (run(db, "insert or ignore into cxfa (id, rq, P_ID, ksrq, jzrq, zt, xssl, zsfs, u_name, bz) "
                "values ('CX0001', ?, '00001', '', '', 1, 2, '买2送1', 'admin', '买两罐1段奶粉送口水巾一包')",
            {text(localDate())}) > 0)
        run(db, "insert into cxfamx (cxfa_id, P_ID, zssl, bz) values ('CX0001', '00027', 1, '赠品')");
}

// A customer as the partner table needs it; what is not listed, such as the birthday, is written
// empty.
struct DemoCustomer {
    const char* id;
    const char* name;
    const char* shortName;
    // An id from kCustomerTypes, turned into its code when stored.
    long long type;
    const char* linkman;
    const char* tel;
    const char* address;
    // A multiplier on the price: 0.95 takes off 5 percent and 1 nothing.
    double discount;
    // Refers to a staff member by name, so it must match kStaff; empty means none is assigned.
    const char* salesman;
    int priceKind;
    // Written both as the current balance and as the opening one, since nothing has been booked in
    // between.
    double opening;
    const char* note;
};

constexpr DemoCustomer kCustomers[] = {
    {"0002", "王丽华", "WLH", 4, "王丽华", "13812345678", "南京市鼓楼区中山北路88号", 0.95, "陈静", 0, 0, "宝宝8个月"},
    {"0003", "李晓梅", "LXM", 2, "李晓梅", "13951762345", "南京市玄武区珠江路120号", 1, "", 0, 0, ""},
    {"0004", "张伟", "ZW", 2, "张伟", "13705189876", "南京市秦淮区太平南路56号", 1, "刘洋", 0, 0, "二胎家庭"},
    {"0005", "阳光幼儿园", "YGYEY", 5, "周园长", "025-84567890", "南京市建邺区江东中路300号", 1, "刘洋", 1, 2600, "每月集中采购"},
    {"0006", "贝贝母婴店(城东店)", "BBMYDCDD", 3, "孙老板", "13601593322", "南京市栖霞区仙林大道18号", 1, "陈静", 1, 1200, "批发客户，月结"},
    {"0007", "乐乐母婴连锁", "LLMYLS", 3, "钱经理", "13914725836", "南京市江宁区双龙大道1200号", 1, "陈静", 2, 0, ""},
    {"0008", "刘芳", "LF", 4, "刘芳", "18951678899", "南京市鼓楼区湖南路9号", 0.9, "周婷", 0, 0, "老顾客"},
    {"0009", "陈思琪", "CSQ", 2, "陈思琪", "15850671234", "南京市雨花台区软件大道66号", 1, "", 0, 0, ""},
    {"0010", "赵敏", "ZM", 2, "赵敏", "17712983456", "南京市浦口区江浦街道文德路5号", 1, "郑小雨", 0, 0, ""},
    {"0011", "爱婴月子会所", "AYYZHS", 5, "何经理", "025-86661234", "南京市玄武区龙蟠路168号", 0.98, "刘洋", 3, 800, "月子中心"},
};

// Differs from DemoCustomer in having no discount, salesman or price kind; the type is an id from
// kSupplierTypes.
struct DemoSupplier {
    const char* id;
    const char* name;
    const char* shortName;
    long long type;
    const char* linkman;
    const char* tel;
    const char* address;
    double opening;
    const char* note;
};

constexpr DemoSupplier kSuppliers[] = {
    {"0002", "南京飞鹤乳品经销部", "NJFHRPJXB", 2, "吴经理", "025-85321234", "南京市鼓楼区福建路32号", 8500, "飞鹤全系列"},
    {"0003", "江苏美赞臣营养品代理商", "JSMZCYYPDLS", 2, "郑经理", "025-84789012", "南京市秦淮区中华路210号", 0, ""},
    {"0004", "苏州宝洁纸品批发中心", "SZBJZPPFZX", 3, "冯先生", "0512-65234567", "苏州市姑苏区人民路888号", 3200, "帮宝适"},
    {"0005", "上海花王日用品经销公司", "SHHWRYPJXGS", 3, "陆小姐", "021-64123456", "上海市徐汇区漕溪北路398号", 0, ""},
    {"0006", "杭州童泰服饰有限公司", "HZTTFSYXGS", 4, "沈经理", "0571-86543210", "杭州市余杭区星桥街道", 0, "童装、口水巾"},
    {"0007", "义乌贝乐玩具批发行", "YWBLWJPFH", 4, "楼老板", "0579-85123456", "义乌市国际商贸城二区", 1500, "玩具"},
    {"0008", "南京孕婴综合批发市场", "NJYYZHPFSC", 5, "韩经理", "025-52345678", "南京市白下区光华路1号", 0, "辅食、洗护"},
};

// Staff are separate from operators: these rows carry commission, the Operator rows carry logins,
// and the two meet only through a name in defaultClerk.
struct DemoStaff {
    const char* id;
    const char* name;
    const char* shortName;
    const char* section;
    const char* chain;
    // Decides which figures matter: percent has a value only with mode 3, and the staff with modes
    // 2 and 4 have their figures in kTiers.
    int mode;       // CommissionMode
    double percent; // mode 3
    const char* note;
};

constexpr DemoStaff kStaff[] = {
    {"0001", "陈静", "CJ", "销售部", "总店", 1, 0, "店长助理"},
    {"0002", "刘洋", "LY", "销售部", "总店", 3, 5, "大客户销售"},
    {"0003", "孙悦", "SY", "收银台", "总店", 0, 0, "收银员"},
    {"0004", "周婷", "ZT", "导购", "万达分店", 2, 0, ""},
    {"0005", "吴磊", "WL", "仓库", "总店", 0, 0, "仓库管理"},
    {"0006", "郑小雨", "ZXY", "导购", "万达分店", 4, 0, ""},
};

// One step of a commission scale; the staff member is named by id here, unlike in the customer
// table.
struct DemoTier {
    const char* staffId;
    double from, to;
    int kind; // CommissionTierKind: 0 percentage, 1 fixed amount
    double value;
};

// Each range starts 0.01 above the end of the one before, so a sum in two decimals falls into one
// step: 10000.00 belongs to the first, 10000.01 to the second. The large last bound stands for no
// upper end.
constexpr DemoTier kTiers[] = {
    {"0004", 0, 10000, 0, 1}, {"0004", 10000.01, 30000, 0, 2}, {"0004", 30000.01, 9999999, 0, 3},
    {"0006", 0, 5000, 1, 100}, {"0006", 5000.01, 20000, 1, 300}, {"0006", 20000.01, 9999999, 1, 600},
};

// Writes an amount without needless decimals for the commission notes: 10000 gives "10000" and
// 10000.01 stays whole.
std::string plainAmount(double v)
{
    char buffer[32];
    // Two decimals are always printed, so there is a point at which the removal of zeros stops;
    // the zeros of 10000 itself are not touched.
    std::snprintf(buffer, sizeof buffer, "%.2f", v);
    std::string s = buffer;
    while (!s.empty() && s.back() == '0') s.pop_back();
    // After whole numbers the bare point is left and goes too: "0.00" becomes "0." and then "0".
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

// Adds customers and suppliers, books their opening amounts, then adds the staff and their
// commission steps. The booking statement has to come after both partner lists, or amounts
// inserted later would have no ledger rows.
void addDemoPartners(Database& db)
{
    for (const auto& c : kCustomers)
        run(db,
            "insert or ignore into CustomerBasic (C_ID, C_Name, C_NameShort, C_Type, C_Linkman, C_Tel, C_Address, C_ZT, C_Stop, "
            "C_Money, C_Birthday, C_BZ, CarNO, Customer_Qcje, xszk, C_Personnel_Name, mr, mrsj) "
            "values (?, ?, ?, ?, ?, ?, ?, '', 0, ?, '', ?, '', ?, ?, ?, 0, ?)",
            {text(c.id), text(c.name), text(c.shortName), text(classCode(c.type)), text(c.linkman), text(c.tel),
             text(c.address), money(c.opening), text(c.note), money(c.opening), money(c.discount), text(c.salesman),
             num(c.priceKind)});
    // The opening amount goes to Provide_Money and Provide_Qcje alike, as with the customers.
    for (const auto& s : kSuppliers)
        run(db,
            "insert or ignore into ProvideBasic (Provide_id, Provide_Name, Provide_NameShort, Provide_Linkman, Provide_Tel, "
            "Provide_Address, Provide_Money, Provide_BZ, Provide_Stop, Provide_Qcje, mr, P_Type) "
            "values (?, ?, ?, ?, ?, ?, ?, ?, 0, ?, 0, ?)",
            {text(s.id), text(s.name), text(s.shortName), text(s.linkman), text(s.tel), text(s.address),
             money(s.opening), text(s.note), money(s.opening), text(classCode(s.type))});
    // The demo partners' opening amounts are rows of their ledgers, as the partner dialogs book them.
    db.exec(bookUnledgeredBalancesSql());
    // The branch is stored by name in Chain_Name, so the table holds names here and not ids such
    // as "02".
    for (const auto& e : kStaff)
        run(db,
            "insert or ignore into PersonnelBasic (Personnel_id, Personnel_Name, Personnel_NameShort, Personnel_Section, "
            "Personnel_Stop, Personnel_Repair, Personnel_Group, Personnel_BZ, Personnel_Tc, Personnel_Tc_Je, Chain_Name) "
            "values (?, ?, ?, ?, 0, 0, '', ?, ?, ?, ?)",
            {text(e.id), text(e.name), text(e.shortName), text(e.section), text(e.note), num(e.mode),
             money(e.percent), text(e.chain)});
    for (const auto& e : kStaff) {
        // Checked per person and not per step: someone who already has any steps keeps them as
        // they are, and nobody gets a mix of old and demo ones.
        if (exists(db, "select 1 from Personnel_Tc where Personnel_id = ?", {text(e.id)})) continue;
        for (const auto& t : kTiers) {
            // The string_view makes this a comparison of characters; two plain pointers would
            // compare addresses.
            if (std::string_view(t.staffId) != e.id) continue;
            // Builds the readable form of the step, for example "销售额在10000.01至30000之间提成2%"; kind 1
            // ends in an amount in yuan instead.
            std::string note = "销售额在" + plainAmount(t.from) + "至" + plainAmount(t.to) + "之间" +
                               (t.kind == 0 ? "提成" + plainAmount(t.value) + "%" : "提成" + plainAmount(t.value) + "元");
            run(db, "insert into Personnel_Tc (Personnel_id, Personnel_Name, Tc_SX, Tc_XX, Tc_zt, Tc_JE, Tc_bz) "
                    "values (?, ?, ?, ?, ?, ?, ?)",
                {text(e.id), text(e.name), money(t.from), money(t.to), num(t.kind), money(t.value), text(note)});
        }
    }
}

// Has to follow seedNewAccountSet, because its updates only fill in rows that function creates:
// the head branch, the cash method and the company.
void addDemoShop(Database& db)
{
    // The second branch with its warehouse.
    run(db, "insert or ignore into Chain (Chain_ID, Chain_Name, Chain_Tel, Chain_Address, Chain_bz, Chain_Stop) "
            "values ('02', '万达分店', '025-83456789', '南京市建邺区江东中路98号万达广场B1层', '2019年开业', 0)");
    // The condition on the empty phone number keeps an address the shop has entered itself.
    run(db, "update Chain set Chain_Tel = '025-83211234', Chain_Address = '南京市鼓楼区中山北路168号' "
            "where Chain_ID = '01' and Chain_Tel = ''");
    run(db, "insert or ignore into WareBasic (W_Name, Chain_ID, Chain_Name) values (?, '02', '万达分店')", {text(kBranchWarehouse)});

    // Further payment methods.
    run(db, "insert or ignore into Settlement (Settlement, S_Money, jhqk, xsqk, dqje) values ('银行卡', 0, 0, 0, 0)");
    run(db, "insert or ignore into Settlement (Settlement, S_Money, jhqk, xsqk, dqje) values ('微信支付', 0, 0, 0, 0)");
    run(db, "insert or ignore into Settlement (Settlement, S_Money, jhqk, xsqk, dqje) values ('支付宝', 0, 0, 0, 0)");
    // Of the methods seeded here this is the one with jhqk and xsqk set to 1.
    run(db, "insert or ignore into Settlement (Settlement, S_Money, jhqk, xsqk, dqje) values ('挂账', 0, 1, 1, 0)");
    // Both amounts are set together, and only while both are still 0, so a cash balance already in
    // use is not replaced.
    run(db, "update Settlement set S_Money = 2000, dqje = 2000 where Settlement = ? and S_Money = 0 and dqje = 0",
        {text(seed_ids::kCash)});

    // The shop's own data, when the new account set left it empty.
    run(db, "update Company set C_Name = '贝贝乐母婴生活馆', C_Address = '南京市鼓楼区中山北路168号', C_PostalCode = '210009', "
            "C_Tel = '025-83211234', C_Fax = '025-83211235', C_Net = 'www.beibeile.com.cn' where C_Name = ''");

    // admin may use both warehouses.
    allowWarehouse(db, seed_ids::kAdminName, kBranchWarehouse);

    // More operators, each with the password "123".
    Operator clerk;
    clerk.id = "02";
    clerk.name = "李娜";
    clerk.password = "123";
    clerk.chainId = "01";
    clerk.chainName = "总店";
    clerk.rights.stock[17] = '0'; // U_Kc 18: not restricted to temporary transfers
    // One of the names in kStaff; those rows are added later, by addDemoPartners, so the link is
    // by text and is not checked here.
    clerk.defaultClerk = "陈静";
    clerk.discountLimit = 200;
    addOperator(db, clerk);
    // Permission is given after the operator is stored, and per warehouse; this operator gets
    // both.
    allowWarehouse(db, clerk.name, seed_ids::kMainWarehouse);
    allowWarehouse(db, clerk.name, kBranchWarehouse);

    Operator cashier;
    cashier.id = "03";
    cashier.name = "张敏";
    cashier.password = "123";
    // The till flag keeps its default of true, which leaves the till as the one place this
    // operator can work in.
    cashier.backOffice = false;
    cashier.chainId = "01";
    cashier.chainName = "总店";
    // Till only: no back-office or mobile right; at the till no price, discount-rate or warehouse change.
    auto denyAll = [](int positions) { return std::string(static_cast<std::size_t>(positions), '0'); };
    // These strings replace the all-granted defaults at the editor's length; addOperator then
    // lengthens them to the stored one.
    cashier.rights.setup = denyAll(kSetupRights);
    cashier.rights.purchase = denyAll(kPurchaseRights);
    cashier.rights.sale = denyAll(kSaleRights);
    cashier.rights.stock = denyAll(kStockRights);
    cashier.rights.money = denyAll(kMoneyRights);
    cashier.rights.other = denyAll(kOtherRights);
    cashier.rights.member = denyAll(kMemberRights);
    // Nine characters, one for each position in kPosRights; the zeros at positions 1, 2 and 4 are
    // the three denied changes.
    cashier.rights.pos = "001011111";
    cashier.rights.mobileSale = denyAll(kMobileSaleRights);
    cashier.rights.mobilePurchase = denyAll(kMobilePurchaseRights);
    cashier.rights.mobileStock = denyAll(kMobileStockRights);
    cashier.rights.mobileBasic = denyAll(kMobileBasicRights);
    cashier.defaultClerk = "孙悦";
    cashier.discountLimit = 50;
    addOperator(db, cashier);
    // Only the main warehouse, in line with the head branch set above.
    allowWarehouse(db, cashier.name, seed_ids::kMainWarehouse);

    Operator manager;
    manager.id = "04";
    manager.name = "王店长";
    manager.password = "123";
    // The mobile strings are already fully granted by default, so the flag is all that has to
    // change.
    manager.mobile = true;
    // Tied to the second branch, and accordingly given the branch warehouse alone.
    manager.chainId = "02";
    manager.chainName = "万达分店";
    // Index 17 counts from 0 and is position 18, the same right the clerk goes without.
    manager.rights.stock[17] = '0';
    manager.defaultClerk = "周婷";
    manager.discountLimit = 500;
    addOperator(db, manager);
    allowWarehouse(db, manager.name, kBranchWarehouse);
}

// Member types with their discount, points and upgrade ranges, and members of every kind a till meets.
struct DemoMemberType {
    const char* name;
    // rate multiplies the price, so 0.95 is 5 percent off. lower and upper bound the spending for
    // which the type applies and go to sx and xx in that order.
    double rate, yuanPerPoint, lower, upper;
    const char* rangeText;
};
// Neighbouring ranges share their border, 1000 and 5000. The staff card has 0 for both bounds and
// so takes no part in upgrading.
constexpr DemoMemberType kMemberTypes[] = {
    {"普通会员", 1.0, 1, 0, 1000, "升级区间为：0元至1000元"},
    {"银卡会员", 0.95, 1, 1000, 5000, "升级区间为：1000元至5000元"},
    {"金卡会员", 0.9, 1, 5000, 1000000, "升级区间为：5000元至1000000元"},
    {"员工卡", 0.85, 2, 0, 0, "无"},
};

// A member with balances already in place; points, balance and spending are written straight into
// the row.
struct DemoMember {
    const char* id;
    const char* name;
    // Must be spelled like a name in kMemberTypes, since the type is linked by its text.
    const char* type;
    const char* tel;
    const char* sex;
    // Month and day without a year, or empty when unknown.
    const char* birthday;
    int lunar;
    long long points;
    double balance, spending;
    // disabled goes to M_State and autoUpgrade to zdsj, each as 0 or 1.
    int disabled, autoUpgrade;
    const char* branch;
};
// The spending of each member with autoUpgrade lies in the range of its type, for example 2315
// between 1000 and 5000, so the list starts out consistent.
constexpr DemoMember kMembers[] = {
    {"880001", "刘晓梅", "金卡会员", "13851234567", "女", "03-15", 0, 1260, 500, 8650.5, 0, 1, "01"},
    {"880002", "陈雪", "银卡会员", "13905178812", "女", "07-22", 0, 420, 120, 2315, 0, 1, "01"},
    {"880003", "王磊", "普通会员", "13770665432", "男", "11-02", 1, 35, 0, 356.8, 0, 1, "01"},
    {"880004", "赵丽娟", "普通会员", "15951883321", "女", "05-09", 0, 0, 0, 0, 0, 1, "02"},
    {"880005", "孙静", "员工卡", "18652007788", "女", "01-28", 0, 80, 0, 640, 0, 0, "01"},
    {"880006", "周敏", "银卡会员", "13601589900", "女", "", 0, 150, 0, 1580, 1, 1, "02"},
};

void addDemoMembers(Database& db)
{
    // The check is part of the insert itself, which is why the name is bound twice: once as the
    // value and once for the search. An existing type keeps its own discount and bounds.
    for (const DemoMemberType& t : kMemberTypes)
        run(db, "insert into Member_Type (M_T_Name, Dzl, M_T_Jf, sx, xx, sjbz) select ?, ?, ?, ?, ?, ? "
                "where not exists (select 1 from Member_Type where M_T_Name = ?)",
            {text(t.name), t.rate, t.yuanPerPoint, money(t.lower), money(t.upper), text(t.rangeText), text(t.name)});
    // The short name is worked out by pinyinIndex here, while products and partners bring theirs
    // in the table. The joining date lies 400 days back, so the members count as long-standing
    // ones.
    for (const DemoMember& m : kMembers)
        run(db, "insert or ignore into Member (M_ID, M_Name, M_NameShort, M_Type, Add_RQ, M_Integral, M_Money, M_Consume, "
                "M_Pass, M_State, End_Data, M_Sex, BirState, M_Birthday, M_Tel, M_Credentials, M_Address, M_Bz, zdsj, "
                "End_Rq, Chain_ID, SrSMS_ZT) values (?, ?, ?, ?, ?, ?, ?, ?, '', ?, '', ?, ?, ?, ?, '', '', '', ?, '', ?, '')",
            {text(m.id), text(m.name), text(engine::pinyinIndex(m.name)), text(m.type), text(localDate(-400)), num(m.points), money(m.balance),
             money(m.spending), num(m.disabled), text(m.sex), num(m.lunar), text(m.birthday), text(m.tel),
             num(m.autoUpgrade), text(m.branch)});
}

} // namespace

// Builds the complete sample shop. It can be repeated on the same set, as the parts skip rows that
// exist, but it also adds sample rows to a set that holds real data.
void seedDemoData(Database& db)
{
    // Comes first because the later steps need its rows: the class roots, and the branch, cash and
    // company rows that addDemoShop updates. In the reverse order those updates would find nothing
    // to change.
    seedNewAccountSet(db);
    addDemoClasses(db);
    addDemoShop(db);
    addDemoPartners(db);
    addDemoProducts(db);
    addDemoMembers(db);
}

} // namespace server::store
