#pragma once
// What the member import makes of a sheet's row: the mapped cells, in the order of the mapping rows
// (会员编号, 会员姓名, 会员类型, 会员积分, 卡内金额, 累计消费, 加入日期, 性别, 会员生日, 到期日期, 联系电话,
// 证件号码, 联系地址, 备注), become one member save; the fixed values of an imported member fill the rest.
#include "backoffice/masterdata/imports/excel_import_wizard.h"
#include "common/members/member_save_packet.h"

#include "engine/packet/packet.h"

#include <QStringList>

#include <vector>

// The captions of the mapping rows, which are also the header texts that map them by themselves.
QStringList MemberImportFields();

// The member of a row; raises EConvertError for a points cell with a fraction (points are whole).
// `remarkMapped`: the remark row is mapped to a column (then even an empty cell is marked as imported).
TMemberSave ImportedMember(const QStringList& cells, bool remarkMapped, const QString& user, const QString& chainId);

// A date cell ("yyyy-mm-dd", with or without a time) as "yyyy-mm-dd"; empty when it is no date.
QString ImportedDate(const QString& cell);
// A birthday cell (a date, or month and day as "3-5", "03/05", "3月5日") as "mm-dd"; empty when it
// gives no month and day of the year.
QString ImportedBirthday(const QString& cell);

// The outcome of each of `rows` members sent in one ImportMembers call, from the call's answer (one row
// per member: Result 0 saved, -1 an error the row raised, else refused; Result_Str the reason). When the
// call itself failed (`called` false), every row failed with `callFailure`. `bare`: the reasons as the
// server gives them, without the message boxes' "服务器返回错误！" or "本地提示：".
std::vector<TImportOutcome> MemberImportOutcomes(std::size_t rows, bool called, const QString& callFailure,
                                                 const engine::Variant& answer, bool bare);
