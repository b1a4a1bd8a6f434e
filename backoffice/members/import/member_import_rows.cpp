/*
 * Converts the text cells of a sheet's row into a member save, and the server's batch answer into
 * outcomes per row. ImportedMember reads the cells by position through small converters.
 * Unreadable amounts and dates fall back to 0 or an empty text, while points that are not whole
 * raise an error. MemberImportOutcomes works on the way back and pairs answer rows with sent rows
 * by index alone, so both must keep the same order.
 */
#include "backoffice/members/import/member_import_rows.h"

#include "backoffice/masterdata/imports/excel_import_wizard.h"
#include "common/grid/change_date_time.h"
#include "common/members/f_memberbasic.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// The enumerators index the cell list, so they must stay in the order of MemberImportFields(): fId
// is 0 and fRemark is 13.
enum MemberImportField {
    fId, fName, fType, fPoints, fBalance, fSpending, fJoined, fSex, fBirthday, fExpiry, fTel, fCredentials, fAddress, fRemark
};

double ImportedAmount(const QString& cell)
{
    double value = 0;
    return CellNumber(cell, value) ? value : 0;
}

qint64 ImportedPoints(const QString& cell)
{
    double value = 0;
    if (!CellNumber(cell, value)) return 0;
    // 12.0 passes as 12, while 12.5 raises. The limit lies just below 2^53 (about 9.007e15), up to
    // which a double holds whole numbers exactly, so the cast below neither rounds nor overflows.
    if (value != std::trunc(value) || std::abs(value) > 9.0e15)
        throw EConvertError(QStringLiteral("会员积分必须是整数：") + cell.trimmed());
    return static_cast<qint64>(value);
}

} // namespace

QStringList MemberImportFields()
{
    return {QStringLiteral("会员编号"), QStringLiteral("会员姓名"), QStringLiteral("会员类型"), QStringLiteral("会员积分"),
            QStringLiteral("卡内金额"), QStringLiteral("累计消费"), QStringLiteral("加入日期"), QStringLiteral("性别"),
            QStringLiteral("会员生日"), QStringLiteral("到期日期"), QStringLiteral("联系电话"), QStringLiteral("证件号码"),
            QStringLiteral("联系地址"), QStringLiteral("备注")};
}

QString ImportedDate(const QString& cell)
{
    if (cell.trimmed().isEmpty()) return {};
    try {
        return ChangeDateTime(cell).date().toString(QStringLiteral("yyyy-MM-dd"));
    } catch (const EConvertError&) {
        return {};
    }
}

QString ImportedBirthday(const QString& cell)
{
    const QString text = cell.trimmed();
    if (text.isEmpty()) return {};
    int month = 0, day = 0;
    try {
        const QDate date = ChangeDateTime(text).date();
        month = date.month();
        day = date.day();
    } catch (const EConvertError&) {
        // Text that ChangeDateTime rejects gets a second reading as month and day: "3月5日" captures
        // 3 and 5.
        static const QRegularExpression monthDay(QStringLiteral("^(\\d{1,2})\\s*[-/.月]\\s*(\\d{1,2})\\s*日?$"));
        const QRegularExpressionMatch match = monthDay.match(text);
        if (!match.hasMatch()) return {};
        month = match.captured(1).toInt();
        day = match.captured(2).toInt();
    }
    // An invalid QDate reports month 0 and day 0, and a typed zero ends here too.
    if (month == 0 || day == 0) return {};
    return MemberBirthday(month, day).value_or(QString());
}

TMemberSave ImportedMember(const QStringList& c, bool remarkMapped, const QString& user, const QString& chainId)
{
    TMemberSave m;
    // value() gives an empty string past the end of the list, so a row with fewer cells still
    // yields a member.
    m.M_ID = c.value(fId).trimmed();
    m.M_Name = c.value(fName).trimmed();
    m.M_Type = c.value(fType);
    m.M_Integral = ImportedPoints(c.value(fPoints));
    m.M_Money = ImportedAmount(c.value(fBalance));
    m.M_Consume = ImportedAmount(c.value(fSpending));
    m.Add_RQ = ImportedDate(c.value(fJoined));
    m.M_Sex = c.value(fSex);
    m.M_Birthday = ImportedBirthday(c.value(fBirthday));
    m.End_Data = ImportedDate(c.value(fExpiry));
    m.M_Tel = c.value(fTel);
    m.M_Credentials = c.value(fCredentials);
    m.M_Address = c.value(fAddress);
    // An unmapped remark stays empty; a mapped one is marked as imported.
    m.M_Bz = remarkMapped ? QStringLiteral("导入会员；") + c.value(fRemark) : QString();
    m.M_State = false;
    m.zdsj = false;
    m.BirState = 0;
    m.ssje = 0;
    m.fkfs = QStringLiteral("现金");
    m.u_name = user;
    m.Chain_ID = chainId;
    return m;
}

std::vector<TImportOutcome> MemberImportOutcomes(std::size_t rows, bool called, const QString& callFailure,
                                                 const engine::Variant& answer, bool bare)
{
    // The outcomes start out as failures carrying callFailure, so a failed call can return them
    // unchanged.
    std::vector<TImportOutcome> outcomes(rows, TImportOutcome{false, callFailure});
    if (!called) return outcomes;
    const engine::Packet* packet = answer.packet.get();
    const int result = packet ? packet->fieldIndex("Result") : -1;
    const int reason = packet ? packet->fieldIndex("Result_Str") : -1;
    for (std::size_t i = 0; i < rows; ++i) {
        TImportOutcome& o = outcomes[i];
        // An answer shorter than the batch fails the unanswered rows: with 200 sent and 150
        // answered, indexes 150 to 199 get this reason. Testing the larger of the two field
        // indexes covers both reads below.
        if (result < 0 || reason < 0 || i >= packet->rows.size() ||
            packet->rows[i].size() <= static_cast<std::size_t>(std::max(result, reason))) {
            o.reason = QStringLiteral("服务器没有返回该行的结果");
            continue;
        }
        const engine::Row& row = packet->rows[i];
        // get_if gives null when the value has another type, so a Result that is not a 64-bit
        // integer leaves the row not stored.
        const auto* code = std::get_if<std::int64_t>(&row[static_cast<std::size_t>(result)]);
        const auto* text = std::get_if<std::string>(&row[static_cast<std::size_t>(reason)]);
        const QString why = text ? QString::fromStdString(*text) : QString();
        o.stored = code && *code == 0;
        if (o.stored) o.reason.clear();
        else if (bare) o.reason = why;
        else if (code && *code == -1) o.reason = QStringLiteral("本地提示：") + QChar(13) + why;
        else o.reason = QStringLiteral("服务器返回错误！") + why;
    }
    return outcomes;
}
