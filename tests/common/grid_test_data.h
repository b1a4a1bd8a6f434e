#pragma once
// Data sets and grids shared by the grid service tests.
#include "common/data/client_data_set.h"
#include "common/grid/db_grid_eh.h"

#include <QString>

#include <string>

namespace grid_test {

inline engine::Money Money(const char* text)
{
    engine::Money m;
    engine::Money::parse(text, m);
    return m;
}

// P_ID text, P_Name text, sl float, je money, bz memo, P_SelectZt Boolean, n integer.
inline engine::Packet ProductsPacket()
{
    using engine::FieldType;
    using engine::Row;
    engine::Packet p;
    p.fields = {{"P_ID", FieldType::String, 20}, {"P_Name", FieldType::String, 50}, {"sl", FieldType::Float, 0},
                {"je", FieldType::Money, 0},     {"bz", FieldType::Memo, 0},        {"P_SelectZt", FieldType::Boolean, 0},
                {"n", FieldType::Integer, 0}};
    p.rows.push_back(Row{std::string("003"), std::string("婴儿奶粉"), 1.5, Money("12.3456"), std::string("b"), false, std::int64_t{3}});
    p.rows.push_back(Row{std::string("001"), std::string("纸尿裤 L码"), 2.25, Money("-0.5"), std::string("c"), true, std::int64_t{-7}});
    p.rows.push_back(Row{std::string("002"), std::string("奶瓶"), 0.125, Money("100"), std::string("a"), false, std::int64_t{10}});
    return p;
}

// n rows: P_ID "000001"..., P_Name "商品n", je n.25, sl n / 4.
inline engine::Packet ManyRowsPacket(int n)
{
    using engine::FieldType;
    engine::Packet p;
    p.fields = {{"P_ID", FieldType::String, 20}, {"P_Name", FieldType::String, 50}, {"sl", FieldType::Float, 0}, {"je", FieldType::Money, 0}};
    p.rows.reserve(static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i)
        p.rows.push_back(engine::Row{QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')).toStdString(),
                                     QStringLiteral("商品%1").arg(i).toStdString(), i / 4.0,
                                     engine::Money::fromRaw(std::int64_t{i} * 10000 + 2500)});
    return p;
}

// The product columns as a list screen declares them.
inline void AddProductColumns(TDBGridEh& grid)
{
    grid.AddColumn("P_ID", QStringLiteral("商品编号"), 80);
    grid.AddColumn("P_Name", QStringLiteral("商品名称"), 150);
    grid.AddColumn("sl", QStringLiteral("数量"), 60);
    grid.AddColumn("je", QStringLiteral("金额"), 70).SetFooter(TFooterKind::Sum);
    grid.AddColumn("bz", QStringLiteral("备注"), 90);
    grid.AddColumn("P_SelectZt", QStringLiteral("选择"), 40);
    grid.AddColumn("n", QStringLiteral("件数"), 50);
}

} // namespace grid_test
