#include "engine/posting/return_posting.h"

#include "engine/posting/temp_sheet.h"

#include <cctype>

namespace engine::posting {

const ReturnSource kSaleReturned{"PJ_CK", "th_zt", "销售单", DocIdPrefix::Exchange};
const ReturnSource kReceiptReturned{"PJ_RK", "TH_Zt", "进货单", nullptr};

namespace {

bool beginsWithPrefix(const std::string& text, const char* prefix)
{
    for (std::size_t i = 0; prefix[i]; ++i)
        if (i >= text.size() || std::toupper(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

} // namespace

std::string returnedDocument(Connection& db, const std::string& named, const std::string& oldId)
{
    if (!named.empty() || oldId.empty()) return named;
    return findTempDocument(db, oldId).sourceId;
}

void requireReturnable(Connection& db, const ReturnSource& source, const std::string& id)
{
    if (id.empty()) return;
    const std::string notSource = "单据[" + id + "]不是" + source.documentWord + "，不能退货！";
    if (source.excludedPrefix && beginsWithPrefix(id, source.excludedPrefix)) throw PostingRefused(notSource);
    Query& q = db.query(std::string("select Dj_zt, coalesce(") + source.flag + ", 0) from " + source.table + " where id = ?");
    q.bind(1, id);
    if (!q.step()) throw PostingRefused(std::string(source.documentWord) + "[" + id + "]不存在，不能退货！");
    const long long kind = q.integer(0), flag = q.integer(1);
    q.run();
    if (kind != 1) throw PostingRefused(notSource);
    if (flag == 1) throw PostingRefused(std::string("该") + source.documentWord + "[" + id + "]已经做过退货，不能重复退货！");
}

void markReturned(Connection& db, const ReturnSource& source, const std::string& id, const std::string& returnId)
{
    if (id.empty()) return;
    Query& mark = db.query(std::string("update ") + source.table + " set " + source.flag + " = 1 where id = ?");
    mark.bind(1, id);
    mark.run();
    Query& remember = db.query(std::string("update ") + source.table + " set TH_ID = ? where id = ?");
    remember.bind(1, id).bind(2, returnId);
    remember.run();
}

std::string rememberedSource(Connection& db, const ReturnSource& source, const std::string& returnId)
{
    Query& q = db.query(std::string("select coalesce(TH_ID, '') from ") + source.table + " where id = ?");
    q.bind(1, returnId);
    std::string id = q.step() ? q.text(0) : std::string();
    q.run();
    return id;
}

void clearReturnMark(Connection& db, const ReturnSource& source, const std::string& returnId)
{
    const std::string id = rememberedSource(db, source, returnId);
    if (id.empty()) return;
    Query& clear = db.query(std::string("update ") + source.table + " set " + source.flag + " = 0 where id = ?");
    clear.bind(1, id);
    clear.run();
}

} // namespace engine::posting
