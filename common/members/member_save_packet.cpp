/*
 * Turns one member record into a packet of a single row. A temporary data set gets its column
 * definitions, is created from them, receives one appended row and gives up its data after the
 * post. That order matters: the columns must be defined before the data set is created, and the
 * row posted before the packet is taken.
 */
#include "common/members/member_save_packet.h"

#include "common/data/client_data_set.h"

engine::Packet MemberSavePacket(const TMemberSave& m)
{
    using engine::FieldType;
    TClientDataSet cds;
    // The definitions are split into blocks only to keep the columns in the order of the members
    // of TMemberSave: five texts, the numbers and flags between, the six contact texts and the
    // rest, 24 in all. A new field needs a member, a definition and an assignment.
    const std::pair<const char*, int> texts[] = {{"M_ID", 50}, {"M_Name", 200}, {"M_NameShort", 200}, {"M_Type", 100}, {"Add_RQ", 50}};
    for (const auto& [name, size] : texts) cds.AddFieldDef(QString::fromLatin1(name), FieldType::String, size);
    cds.AddFieldDef(QStringLiteral("M_Integral"), FieldType::Integer);
    cds.AddFieldDef(QStringLiteral("M_Money"), FieldType::Float);
    cds.AddFieldDef(QStringLiteral("M_Consume"), FieldType::Float);
    cds.AddFieldDef(QStringLiteral("M_Pass"), FieldType::String, 50);
    cds.AddFieldDef(QStringLiteral("M_State"), FieldType::Boolean);
    cds.AddFieldDef(QStringLiteral("End_Data"), FieldType::String, 50);
    cds.AddFieldDef(QStringLiteral("M_Sex"), FieldType::String, 10);
    cds.AddFieldDef(QStringLiteral("BirState"), FieldType::Integer);
    const std::pair<const char*, int> contact[] = {{"M_Birthday", 10}, {"M_Tel", 50}, {"M_Credentials", 50}, {"M_Address", 250},
                                                   {"u_name", 50}, {"M_Bz", 250}};
    for (const auto& [name, size] : contact) cds.AddFieldDef(QString::fromLatin1(name), FieldType::String, size);
    cds.AddFieldDef(QStringLiteral("zdsj"), FieldType::Boolean);
    cds.AddFieldDef(QStringLiteral("End_Rq"), FieldType::String, 20);
    cds.AddFieldDef(QStringLiteral("Chain_ID"), FieldType::String, 20);
    cds.AddFieldDef(QStringLiteral("ssje"), FieldType::Float);
    cds.AddFieldDef(QStringLiteral("fkfs"), FieldType::String, 50);
    cds.CreateDataSet();
    // Every column is assigned below. A member the caller leaves untouched is still sent with its
    // default, 0, false or an empty text.
    cds.Append();
    // Finds the column by name, so the order of the assignments is free, but each name must match
    // a definition above.
    auto set = [&](const char* field, const QString& value) { cds.FieldByName(QString::fromLatin1(field)).SetAsString(value); };
    set("M_ID", m.M_ID);
    set("M_Name", m.M_Name);
    set("M_NameShort", m.M_NameShort);
    set("M_Type", m.M_Type);
    set("Add_RQ", m.Add_RQ);
    cds.FieldByName(QStringLiteral("M_Integral")).SetAsInteger(m.M_Integral);
    cds.FieldByName(QStringLiteral("M_Money")).SetAsFloat(m.M_Money);
    cds.FieldByName(QStringLiteral("M_Consume")).SetAsFloat(m.M_Consume);
    set("M_Pass", m.M_Pass);
    cds.FieldByName(QStringLiteral("M_State")).SetAsBoolean(m.M_State);
    set("End_Data", m.End_Data);
    set("M_Sex", m.M_Sex);
    cds.FieldByName(QStringLiteral("BirState")).SetAsInteger(m.BirState);
    set("M_Birthday", m.M_Birthday);
    set("M_Tel", m.M_Tel);
    set("M_Credentials", m.M_Credentials);
    set("M_Address", m.M_Address);
    set("u_name", m.u_name);
    set("M_Bz", m.M_Bz);
    cds.FieldByName(QStringLiteral("zdsj")).SetAsBoolean(m.zdsj);
    set("End_Rq", m.End_Rq);
    set("Chain_ID", m.Chain_ID);
    cds.FieldByName(QStringLiteral("ssje")).SetAsFloat(m.ssje);
    set("fkfs", m.fkfs);
    cds.Post();
    return cds.data();
}
