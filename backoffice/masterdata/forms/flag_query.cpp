/*
 * Runs a select on the server and loads the answer into a data set, with the named columns turned
 * into booleans first. The conversion works on the packet, so the data set sees those columns as
 * Boolean from the start.
 */
#include "backoffice/masterdata/forms/flag_query.h"

#include "common/data/client_data_set.h"
#include "common/net/server_gateway.h"

bool SelectWithFlags(const QString& sql, TClientDataSet& list, const QStringList& flags, TFlagValues values)
{
    // A failed call returns false and leaves the list as it was.
    OleVariant data;
    if (!CallServer([&](TServerMethods1Client& server, QString& message) { return server.GetSearchData(Client_Database, message, sql, data); }))
        return false;
    if (!data.isPacket()) throw EServerError(QStringLiteral("服务器没有返回数据包"));
    // The answer's packet has no other owner: its rows are changed in place and moved in.
    engine::Packet packet = data.packet.use_count() == 1 ? std::move(const_cast<engine::Packet&>(*data.packet)) : *data.packet;
    for (const QString& flag : flags) {
        const int field = packet.fieldIndex(flag.toStdString());
        // A flag the statement did not select is skipped.
        if (field < 0) continue;
        const auto f = static_cast<std::size_t>(field);
        // The declared type and the cells change together.
        packet.fields[f].type = engine::FieldType::Boolean;
        for (engine::Row& row : packet.rows) {
            engine::Value& cell = row[f];
            // Cleared sets each row to false whatever was stored. Otherwise 1 becomes true and 0
            // or 0.0 false, while nulls and texts stay as they are.
            if (values == TFlagValues::Cleared) cell = false;
            else if (const auto* i = std::get_if<std::int64_t>(&cell)) cell = *i != 0;
            else if (const auto* d = std::get_if<double>(&cell)) cell = *d != 0;
        }
    }
    // Drops the earlier sorting before the new rows arrive.
    list.SetIndexName(QString());
    list.SetIndexFieldNames(QString());
    list.setData(std::move(packet));
    return true;
}
