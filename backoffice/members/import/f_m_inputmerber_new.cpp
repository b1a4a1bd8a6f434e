/*
 * Turns the rows of a workbook into member saves and sends them to the server in batches, as the
 * member side of the import wizard. RowPacket makes one packet from a row's cells. StoreRows joins
 * a batch of these packets into one ImportMembers call, and MemberImportOutcomes splits the answer
 * into one outcome per row. StoreRow sends a single packet through Update_hyxx.
 */
#include "backoffice/members/import/f_m_inputmerber_new.h"

#include "backoffice/members/import/member_import_rows.h"
#include "common/core/public_globals.h"
#include "common/net/server_gateway.h"

TF_M_InputMerber_New* F_M_InputMerber_New = nullptr;

namespace {

// Zero-based place of 备注 in MemberImportFields(), the last of its 14 captions; reordering that
// list must move this number too.
constexpr int kRemarkRow = 13;
// Rows a call: one flushed commit serves them all, and the window waits for one call at a time.
constexpr int kMemberRowsPerCall = 200;

} // namespace

TF_M_InputMerber_New::TF_M_InputMerber_New(QWidget* parent)
    : TExcelImportWizard({QStringLiteral("导入会员信息"), MemberImportFields(), QStringLiteral("请选会员编号对应字段！"),
                          QStringLiteral("导入会员："), 1, QStringLiteral("导入会员完成；导入成功%1个，导入失败%2个"), -1, true},
                         parent)
{
    F_M_InputMerber_New = this;
    setObjectName(QStringLiteral("F_M_InputMerber_New"));
}

TF_M_InputMerber_New::~TF_M_InputMerber_New()
{
    // A newer window may have taken the pointer over, so it is cleared only by its current holder.
    if (F_M_InputMerber_New == this) F_M_InputMerber_New = nullptr;
}

engine::Packet TF_M_InputMerber_New::RowPacket(const QStringList& cells)
{
    return MemberSavePacket(ImportedMember(cells, Mapping()[kRemarkRow] > 0, U_Name, Chain_ID));
}

int TF_M_InputMerber_New::StoreRow(TServerMethods1Client& server, QString& message, const engine::Packet& packet)
{
    return server.Update_hyxx(Client_Database, message, engine::Variant::ofPacket(packet), 0);
}

int TF_M_InputMerber_New::RowsPerCall() const { return kMemberRowsPerCall; }

std::vector<TImportOutcome> TF_M_InputMerber_New::StoreRows(const std::vector<engine::Packet>& packets)
{
    engine::Packet members;
    // The first packet's fields stand for the whole batch, so the packets must share one layout
    // and the batch must not be empty.
    members.fields = packets.front().fields;
    for (const engine::Packet& p : packets) members.rows.insert(members.rows.end(), p.rows.begin(), p.rows.end());
    engine::Variant answer;
    QString failure;
    const bool called = StoreLogged(failure, BareReasons(), [&](TServerMethods1Client& server, QString& message) {
        return server.ImportMembers(Client_Database, message, engine::Variant::ofPacket(std::move(members)), answer);
    });
    return MemberImportOutcomes(packets.size(), called, failure, answer, BareReasons());
}
