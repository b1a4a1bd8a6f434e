/*
 * Holds the list of rights for each module of the back office, the till and the mobile side, and
 * brings stored rights strings to the length a module needs. A rights string has one character per
 * position, '1' for granted, and position n belongs to the caption numbered n. Some modules also
 * keep positions behind their captions with a value of their own. nothingGranted builds the
 * starting string from these, and fullLength lays the stored characters over it.
 */
#include "engine/rights/rights_table.h"

#include "engine/packet/packet.h" // equalsIgnoreCase

#include <algorithm>
#include <array>

namespace engine::rights {

namespace {

// The order is the storage format: a caption inserted or removed in the middle would shift the
// meaning of each later character in strings already stored. New captions belong at the end, but
// here positions 26, 29 and 30 are already taken by kSetupKept.
constexpr const char* kSetup[] = {
    "1、查看商品信息", "2、添加商品", "3、修改商品", "4、删除商品", "5、批量调价", "6、导出、打印商品信息",
    "7、供货商设置", "8、客户设置", "9、仓库设置", "10、员工设置", "11、操作员设置", "12、数据库备份",
    "13、数据库恢复", "14、报表设置", "15、设置本单位信息", "16、查看日志", "17、删除日志", "18、参数设置",
    "19、系统初始化", "20、期初建帐", "21、付款方式设置", "22、分店设置"};

constexpr const char* kPurchase[] = {
    "1、添加进货单", "2、进货时修改进货价", "3、添加退货单", "4、退货时修改退货价", "5、进退货查询",
    "6、供货商往来账务", "7、添加付款单", "8、保存进货单(无该权限时只能临时保存进货单)", "9、选择临时进货单",
    "10、保存退货单(无该权限时只能临时保存退货单)", "11、选择临时退货单", "12、添加采购订单",
    "13、修改、删除采购订单", "14、进货时导入订单", "15、查询采购订单", "16、反结账", "17、删除单据",
    "18、采购汇总表", "19、供货商商品销售查询", "20、供货商事件跟踪", "21、商品进价分析", "22、商品进货月分析",
    "23、修改进货单退货单日期"};

constexpr const char* kSale[] = {
    "1、添加销售单", "2、销售时修改销售价", "3、添加销售退货单", "4、退货时修改退货价", "5、销售查询",
    "6、客户往来账务", "7、添加收款单", "8、员工提成统计", "9、保存销售单(无该权限时只能临时保存销售单)",
    "10、选择临时销售单", "11、保存销售退货单(无该权限时只能临时保存退货单)", "12、选择临时退货单",
    "13、销售换货", "14、销售换货时修改单价", "15、添加销售订单", "16、修改、删除销售订单", "17、销售时导入订单",
    "18、查询销售订单", "19、反结账", "20、促销方案", "21、删除单据", "22、销售汇总报表", "23、商品销售跟踪分析",
    "24、客户销售跟踪分析", "25、客户消费能力排行", "26、滞销商品查询", "27、员工销售能力和提成",
    "28、客户事件跟踪", "29、销售日报", "30、销售月报", "31、商品销售月分析", "32、修改销售单退货单日期",
    "33、前台POS销售查询", "34、销售查询显示成本"};

// Going by its caption, position 18 limits the operator to temporary saving, so a '1' there
// narrows what may be done instead of widening it.
constexpr const char* kStock[] = {
    "1、添加库存调拔", "2、添加商品报损", "3、添加商品报溢", "4、录入库存盘点", "5、盘点时修正库存",
    "6、库存调拨查询", "7、报损报溢查询", "8、库存报警", "9、拆分商品", "10、捆绑商品", "11、库存综合查询",
    "12、库存分布情况", "13、进销存变动情况", "14、库存综合查询显示成本", "15、修改单据日期",
    "16、库存查询中查看明细(商品变动查询)", "17、商品移库", "18、库存调拨时只能临时保存(未审核)",
    "19、库存调拨审核", "20、调拨审核时可以修改删除商品"};

constexpr const char* kMoney[] = {
    "1、费用支出操作", "2、其它收入操作", "3、现金银行操作", "4、经营情况表查询", "5、修改费用支出",
    "6、删除费用支出", "7、修改其它收入", "8、删除其它收入", "9、修改出入款", "10、删除出入款"};

constexpr const char* kOther[] = {
    "1、经营历程查询", "2、红冲单据", "3、库存状况查询", "4、导出、打印库存信息", "5、调整商品均价",
    "6、营业报表查询", "7、导出、打印营业报表", "8、销售排行查询", "9、设置表格显示列", "10、会员交费统计",
    "11、会员消费统计", "12、商品调价"};

constexpr const char* kMember[] = {
    "1、会员类型设置", "2、会员积分方案", "3、增加会员", "4、修改会员", "5、删除会员", "6、导入导出打印会员",
    "7、会员储值管理", "8、会员积分管理", "9、会员换卡", "10、会员销售跟踪分析", "11、会员消费统计",
    "12、会员计次管理"};

// Nine captions, with position 10 held by kPosKept; a tenth caption would land on that position
// and be read by the stricter rule of fullLength.
constexpr const char* kPos[] = {
    "1、修改单价", "2、修改折扣率", "3、改变销售方式", "4、选择仓库", "5、小票设置", "6、结帐时输入优惠金额",
    "7、补打小票", "8、查看当班销售", "9、操作员交班"};

// The mobile lists number their rights from 1 again and share nothing with the back office lists,
// even where captions match. They keep no further positions, so their strings are as long as the
// lists.
constexpr const char* kMobileSale[] = {
    "1、销售订单", "2、销售订单删除", "3、批发销售", "4、销售退货", "5、零售销售", "6、销售查询", "7、会员充值",
    "8、客户账务", "9、销售排行", "10、营业报表", "11、修改单据日期", "12、销售查询显示利润"};

constexpr const char* kMobilePurchase[] = {
    "1、采购订单", "2、采购订单删除", "3、采购进货", "4、采购退货", "5、进退货查询", "6、供货商账务",
    "7、修改单据日期"};

constexpr const char* kMobileStock[] = {
    "1、库存调拨", "2、调拨审核", "3、库存盘点", "4、库存查询", "5、调拨查询", "6、库存分布",
    "7、库存查询时显示成本价"};

constexpr const char* kMobileBasic[] = {
    "1、商品信息", "2、添加商品", "3、修改商品", "4、删除商品", "5、客户信息", "6、添加客户", "7、修改客户",
    "8、删除客户", "9、供货商信息", "10、会员信息", "11、添加会员", "12、修改会员", "13、删除会员", "14、参数设置"};

// The deposit dialog's payment-method button (26) and the points credit and debit (29, 30): granted to
// every operator.
constexpr KeptPosition kSetupKept[] = {{26, '1'}, {29, '1'}, {30, '1'}};
// The member top-up at the till: granted to every operator.
constexpr KeptPosition kPosKept[] = {{10, '1'}};

// U_Setup has 22 captions but is stored with 30 characters because its last kept position is 30;
// the gaps at 23 to 25, 27 and 28 default to '0'.
const std::array<RightsModule, 7> kBackOffice = {{
    {"U_Setup", "一、系统设置", kSetup, kSetupKept},
    {"U_Purchase", "二、商品进货", kPurchase},
    {"U_Sale", "三、商品销售", kSale},
    {"U_Kc", "四、库存管理", kStock},
    {"U_Money", "五、钱流管理", kMoney},
    {"U_Other", "六、其它操作", kOther},
    {"U_Member", "七、会员管理", kMember},
}};

const RightsModule kTill = {"U_POS", "一、操作权限", kPos, kPosKept};

// The array size is written out: a new module needs it raised, and a size too large would leave an
// empty entry that findModule also visits.
const std::array<RightsModule, 4> kMobile = {{
    {"Mobile_Xsgl", "一、销售管理", kMobileSale},
    {"Mobile_Jhgl", "二、进货管理", kMobilePurchase},
    {"Mobile_Kcgl", "三、库存管理", kMobileStock},
    {"Mobile_Jbxx", "四、基本信息", kMobileBasic},
}};

} // namespace

// The tables live as long as the program, so spans, references and pointers handed out from here
// may be kept.
std::span<const RightsModule> backOfficeModules() { return kBackOffice; }
const RightsModule& tillModule() { return kTill; }
std::span<const RightsModule> mobileModules() { return kMobile; }

// Matches the column name without regard to case across all three groups. An unknown name gives
// null, which the caller has to test for.
const RightsModule* findModule(std::string_view column)
{
    const std::string name(column);
    for (const RightsModule& m : kBackOffice)
        if (equalsIgnoreCase(m.column, name)) return &m;
    if (equalsIgnoreCase(kTill.column, name)) return &kTill;
    for (const RightsModule& m : kMobile)
        if (equalsIgnoreCase(m.column, name)) return &m;
    return nullptr;
}

// Takes the last kept entry as the highest, so the kept lists must stay in ascending order;
// otherwise nothingGranted would write past the end of its string.
int RightsModule::storedLength() const { return kept.empty() ? length() : std::max(length(), kept.back().position); }

char RightsModule::defaultAt(int position) const
{
    for (const KeptPosition& k : kept)
        if (k.position == position) return k.value;
    return '0';
}

// A short string is filled up with defaults and a long one is cut. For the till, "101" becomes
// "1010000001": three stored characters, six zeros, and the kept '1' at position 10.
std::string fullLength(std::string_view rights, const RightsModule& module)
{
    std::string out = nothingGranted(module);
    for (std::size_t i = 0; i < out.size() && i < rights.size(); ++i) {
        // At a captioned position anything but '1' means not granted. At a later one only a real
        // '0' or '1' replaces the default, so a stored '0' withdraws a kept right while a blank
        // leaves it as it was.
        if (static_cast<int>(i) < module.length()) out[i] = rights[i] == '1' ? '1' : '0';
        else if (rights[i] == '0' || rights[i] == '1') out[i] = rights[i];
    }
    return out;
}

// Not all zeros where a module has kept positions: U_Setup gets '1' at 26, 29 and 30. Positions
// count from 1, hence the subtraction when writing them.
std::string nothingGranted(const RightsModule& module)
{
    std::string out(static_cast<std::size_t>(module.storedLength()), '0');
    for (const KeptPosition& k : module.kept) out[static_cast<std::size_t>(k.position - 1)] = k.value;
    return out;
}

} // namespace engine::rights
