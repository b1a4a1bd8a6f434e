/*
 * Keeps products and their class tree in one SQLite file and hands them out as packets. The
 * methods share one connection and one mutex, so calls from several request threads run one after
 * another. A product's lx holds a class code, and Father_Num holds the code of the parent class;
 * the tables do not enforce either link, so callers must keep them matching. Prices are rounded on
 * the way in and leave product as Money.
 */
#include "server/catalogue/catalogue_store.h"

#include "server/store/result_packet.h"

#include <filesystem>
#include <vector>

namespace server::catalogue {

namespace {

// Runs at each opening, and "if not exists" leaves existing tables as they are, so a column
// changed here does not reach a database that already has the table. SQLite does not enforce the
// varchar lengths. With nocase, barcodes and class codes that differ only in ASCII case count as
// equal.
const char* kSchema = R"sql(
    create table if not exists Spxx (
        tm varchar(50) collate nocase not null primary key,
        pm varchar(200) collate nocase default '',
        gg varchar(50) collate nocase default '',
        cd varchar(200) collate nocase default '',
        dw varchar(50) collate nocase default '',
        jhj money real default 0,
        lsj money real default 0,
        lx varchar(50) collate nocase default ''
    );
    create table if not exists Splx (
        id integer primary key,
        Father_Num varchar(50) collate nocase default '',
        Child_Num varchar(50) collate nocase not null unique,
        NoteName varchar(100) collate nocase default ''
    );
)sql";

// EAN-13 check digit of twelve digits.
char checkDigit(const std::string& twelve)
{
    // Positions are weighted 1, 3, 1, 3 and so on. For 691200100001 the sum is 8 + 3 * 12 = 44, so
    // the digit is 6 and the barcode 6912001000016. The outer % 10 turns a 10 into 0 when the sum
    // is already a multiple of ten. The text must have at least twelve digits.
    int sum = 0;
    for (std::size_t i = 0; i < 12; ++i) sum += (twelve[i] - '0') * (i % 2 == 0 ? 1 : 3);
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

// Pads with zeros to eight digits: 10 becomes "00000010". Parents, children and products must all
// use this form, because codes are compared as text.
std::string classCode(int n)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%08d", n);
    return buffer;
}

// One article sold in several sizes; fillDemo makes one product of each size for each brand.
struct Line {
    const char* name;
    // The numeric id of a demo class, 10 to 25; classCode turns it into the code stored with the
    // product.
    int classId;
    const char* unit;
    // In rising order, because the position in the list sets the price.
    std::vector<const char*> sizes;
    double basePrice; // retail price of the smallest size
};

// The position in the brand list also enters the price, so moving a brand changes what its
// products cost.
struct Brand {
    const char* name;
    const char* origin;
    int company; // five digits of the barcode
};

} // namespace

CatalogueStore::CatalogueStore(const std::string& dataDir)
{
    // SQLite creates a missing database file but not a missing folder.
    std::filesystem::create_directories(dataDir);
    db_ = std::make_unique<store::Database>((std::filesystem::path(dataDir) / "catalogue.db").string());
    db_->exec(kSchema);
}

void CatalogueStore::addProduct(const CatalogueProduct& p)
{
    std::lock_guard lock(mutex_);
    // A second product with the same barcode replaces the whole row, so fields left empty in p are
    // emptied in the table too.
    store::Statement st(db_->handle(), "insert or replace into Spxx (tm, pm, gg, cd, dw, jhj, lsj, lx) values (?, ?, ?, ?, ?, ?, ?, ?)");
    st.bind(1, p.barcode).bind(2, p.name).bind(3, p.size).bind(4, p.origin).bind(5, p.unit);
    st.bind(6, engine::roundMoney(p.purchasePrice)).bind(7, engine::roundMoney(p.retailPrice)).bind(8, p.classCode);
    st.step();
}

void CatalogueStore::addClass(long long id, const std::string& fatherCode, const std::string& code, const std::string& caption)
{
    std::lock_guard lock(mutex_);
    // Both id and Child_Num are unique, so the new row removes an existing row that matches either
    // of them, which can be two different rows.
    store::Statement st(db_->handle(), "insert or replace into Splx (id, Father_Num, Child_Num, NoteName) values (?, ?, ?, ?)");
    st.bind(1, id).bind(2, fatherCode).bind(3, code).bind(4, caption);
    st.step();
}

long long CatalogueStore::productCount()
{
    std::lock_guard lock(mutex_);
    // scalar gives its value as text, hence the conversion.
    return std::stoll(db_->scalar("select count(*) from Spxx"));
}

// The columns are filled in even when no row is found, so the caller gets the same layout for an
// unknown barcode.
engine::Packet CatalogueStore::product(const std::string& barcode)
{
    std::lock_guard lock(mutex_);
    // The column order must match the field list below, since values are placed by position. tm is
    // the primary key, so one row at most comes back.
    store::Statement st(db_->handle(), "select pm, gg, tm, cd, dw, jhj, lsj from Spxx where tm = ?");
    st.bind(1, barcode);
    engine::Packet packet;
    using engine::FieldType;
    packet.fields = {{"品名", FieldType::String, 200}, {"规格", FieldType::String, 50}, {"条码", FieldType::String, 50},
                     {"产地", FieldType::String, 200}, {"单位", FieldType::String, 50}, {"进货价", FieldType::Money, 0},
                     {"零售价", FieldType::Money, 0}};
    // Columns are numbered from 0 here, while bind counts from 1.
    if (st.step())
        packet.rows.push_back({st.text(0), st.text(1), st.text(2), st.text(3), st.text(4), engine::Money::fromDouble(st.real(5)),
                               engine::Money::fromDouble(st.real(6))});
    return packet;
}

engine::Packet CatalogueStore::classes()
{
    std::lock_guard lock(mutex_);
    return store::queryToPacket(*db_, "select id, Father_Num, Child_Num, NoteName from Splx order by id");
}

// Works in two stages: the 25 classes first, each through addClass, then the products in one
// transaction. An existing class tree makes it return 0 without touching the products.
int CatalogueStore::fillDemo()
{
    {
        // The braces end this lock before addClass is called; addClass locks the same mutex, which
        // is not recursive, and would wait for itself.
        std::lock_guard lock(mutex_);
        if (db_->scalar("select count(*) from Splx") != "0") return 0; // filled before
    }
    // The class tree: the root, eight kinds of goods, and their sorts.
    const char* kinds[][2] = {{"奶粉", ""}, {"纸尿裤", ""}, {"洗护用品", ""}, {"喂养用品", ""}, {"营养辅食", ""}, {"童装", ""},
                              {"玩具", ""}, {"孕妇用品", ""}};
    // The root names "0" as its father, a code no class here has. Ids run on from it: 1 for the
    // root, 2 to 9 for the kinds, 10 to 25 for the sorts.
    addClass(1, "0", classCode(1), "所有商品");
    for (int i = 0; i < 8; ++i) addClass(2 + i, classCode(1), classCode(2 + i), kinds[i][0]);
    const char* sorts[][2] = {{"婴儿奶粉", "2"}, {"成长奶粉", "2"}, {"羊奶粉", "2"}, {"纸尿裤", "3"}, {"拉拉裤", "3"},
                              {"沐浴露", "4"}, {"护肤霜", "4"}, {"湿巾", "4"}, {"奶瓶", "5"}, {"奶嘴", "5"},
                              {"米粉", "6"}, {"果泥", "6"}, {"连体衣", "7"}, {"袜子", "7"}, {"益智玩具", "8"},
                              {"防溢乳垫", "9"}};
    // The second text is the id of the parent kind: "2" becomes 00000002, which is 奶粉. The order
    // of this list gives the ids that the classId values below refer to.
    for (int i = 0; i < 16; ++i) addClass(10 + i, classCode(std::atoi(sorts[i][1])), classCode(10 + i), sorts[i][0]);

    // These lines have 75 sizes together, which with 32 brands makes 2,400 products. Inserting a
    // line or a size shifts the barcodes of everything after it.
    const std::vector<Line> lines = {
        {"婴儿配方奶粉1段", 10, "罐", {"400g", "800g", "900g", "1.2kg"}, 128}, {"婴儿配方奶粉2段", 10, "罐", {"400g", "800g", "900g", "1.2kg"}, 125},
        {"幼儿配方奶粉3段", 11, "罐", {"400g", "800g", "900g", "1.2kg"}, 118}, {"儿童成长奶粉4段", 11, "罐", {"400g", "800g", "900g"}, 108},
        {"婴儿羊奶粉1段", 12, "罐", {"400g", "800g"}, 168}, {"婴儿羊奶粉2段", 12, "罐", {"400g", "800g"}, 165},
        {"婴儿纸尿裤", 13, "包", {"NB码84片", "S码76片", "M码64片", "L码54片", "XL码44片", "XXL码38片"}, 99},
        {"超薄透气纸尿裤", 13, "包", {"S码58片", "M码50片", "L码42片", "XL码36片"}, 119},
        {"婴儿拉拉裤", 14, "包", {"L码48片", "XL码42片", "XXL码36片", "XXXL码32片"}, 109},
        {"婴儿洗发沐浴露", 15, "瓶", {"200ml", "300ml", "500ml"}, 39}, {"婴儿润肤乳", 16, "瓶", {"100ml", "200ml"}, 45},
        {"婴儿护臀膏", 16, "支", {"30g", "60g"}, 29}, {"婴儿手口湿巾", 17, "包", {"10片", "25片", "80片"}, 6.9},
        {"宽口径玻璃奶瓶", 18, "个", {"120ml", "180ml", "240ml", "300ml"}, 89}, {"PPSU奶瓶", 18, "个", {"160ml", "240ml", "300ml"}, 119},
        {"硅胶奶嘴", 19, "盒", {"S号2只", "M号2只", "L号2只", "Y字孔2只"}, 32},
        {"高铁米粉", 20, "盒", {"225g", "400g"}, 48}, {"有机米粉", 20, "盒", {"225g", "400g"}, 68},
        {"苹果泥", 21, "袋", {"90g", "100g"}, 12}, {"香蕉泥", 21, "袋", {"90g", "100g"}, 12},
        {"纯棉连体衣", 22, "件", {"59cm", "66cm", "73cm", "80cm", "90cm"}, 79}, {"婴儿袜子", 23, "双", {"0-6月", "6-12月", "1-3岁"}, 15},
        {"早教布书", 24, "本", {"动物", "颜色", "数字"}, 35}, {"防溢乳垫", 25, "盒", {"36片", "100片"}, 39},
    };
    const std::vector<Brand> brands = {
        {"贝乐滋", "江苏南京", 12001}, {"安婴宝", "黑龙江哈尔滨", 12002}, {"润禾", "内蒙古呼和浩特", 12003}, {"小鹿蓝蓝", "浙江杭州", 12004},
        {"童悦", "广东广州", 12005}, {"乐芽", "上海", 12006}, {"熊宝宝", "福建晋江", 12007}, {"禾嘉", "山东青岛", 12008},
        {"蓓康", "四川成都", 12009}, {"优尼贝", "天津", 12010}, {"启初乐", "湖北武汉", 12011}, {"爱诺宝", "北京", 12012},
        {"暖贝", "河北保定", 12013}, {"亲贝", "湖南长沙", 12014}, {"可米兔", "安徽合肥", 12015}, {"森林宝", "云南昆明", 12016},
        {"喜贝多", "江西南昌", 12017}, {"绿芽儿", "陕西西安", 12018}, {"甜心贝", "重庆", 12019}, {"蒂卡", "辽宁大连", 12020},
        {"宝贝计划", "河南郑州", 12021}, {"嘟嘟熊", "广西南宁", 12022}, {"米多奇", "吉林长春", 12023}, {"皇家贝", "新疆乌鲁木齐", 12024},
        {"小蜜蜂", "海南海口", 12025}, {"麦芽糖", "贵州贵阳", 12026}, {"云朵儿", "甘肃兰州", 12027}, {"幸福宝", "宁夏银川", 12028},
        {"慕贝", "山西太原", 12029}, {"花样年", "青海西宁", 12030}, {"欢喜熊", "西藏拉萨", 12031}, {"橙心贝", "浙江宁波", 12032},
    };
    std::lock_guard lock(mutex_);
    // Puts all the inserts into one commit; SQLite would otherwise commit each row by itself.
    store::Transaction tx(*db_);
    // "or ignore" keeps a product that already has the barcode, where addProduct would replace it.
    store::Statement st(db_->handle(), "insert or ignore into Spxx (tm, pm, gg, cd, dw, jhj, lsj, lx) values (?, ?, ?, ?, ?, ?, ?, ?)");
    int count = 0;
    for (std::size_t b = 0; b < brands.size(); ++b) {
        // Starts again for each brand; the company number keeps the barcodes of different brands
        // apart.
        int item = 0;
        for (const Line& line : lines) {
            for (std::size_t s = 0; s < line.sizes.size(); ++s) {
                char twelve[32];
                // 69, five company digits and five item digits make exactly the twelve that
                // checkDigit reads: the first product of 贝乐滋 is 691200100001.
                std::snprintf(twelve, sizeof twelve, "69%05d%05d", brands[b].company, ++item);
                const std::string barcode = std::string(twelve) + checkDigit(twelve);
                // Larger sizes cost more; brands differ by up to a fifth.
                const double retail = engine::roundMoney(line.basePrice * (1.0 + 0.45 * static_cast<double>(s)) * (0.9 + 0.2 * static_cast<double>(b % 7) / 6.0));
                const double purchase = engine::roundMoney(retail * 0.68);
                st.bind(1, barcode).bind(2, std::string(brands[b].name) + line.name).bind(3, line.sizes[s]).bind(4, brands[b].origin);
                st.bind(5, line.unit).bind(6, purchase).bind(7, retail).bind(8, classCode(line.classId));
                st.step();
                // Adds 1 for an inserted row and 0 for an ignored one, so the total counts only
                // new products. It must be read before the next statement changes the connection's
                // count.
                count += sqlite3_changes(db_->handle());
                // A stepped SQLite statement must be reset before new values can be bound to it.
                st.reset();
            }
        }
    }
    tx.commit();
    return count;
}

} // namespace server::catalogue
