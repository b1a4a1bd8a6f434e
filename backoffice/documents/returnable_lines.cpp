/*
 * Checks the lines of a return against what the original document still allows.
 * LinesWithinReturnable gathers the product codes, reads the remaining quantities with
 * ReturnableOfDocumentSql and hands both to ProductBeyondReturnable, which adds the lines up per
 * product in main units and gives back the first code that asks for too much. Because the
 * comparison is per product and not per line, two lines that would fit singly can be refused
 * together.
 */
#include "backoffice/documents/returnable_lines.h"

#include "common/core/sql_text.h"
#include "common/net/server_gateway.h"
#include "common/ui/messages.h"

#include <QRegularExpression>

#include <algorithm>
#include <map>

namespace {

// Slack for sums of doubles: 0.1 + 0.2 comes out slightly above 0.3 and would otherwise be
// refused.
constexpr double kReturnableEpsilon = 1e-6;

// Main units in one unit of a line, as the stock posting counts them.
double MainUnitsPerLineUnit(const TClientDataSet& product, const QString& unit)
{
    const QString main = product.FieldByName(QStringLiteral("P_Unit")).AsString();
    const QString aux = product.FieldByName(QStringLiteral("P_A_Unit")).AsString();
    const double connec = product.FieldByName(QStringLiteral("Unit_Connec")).AsFloat();
    // The factor applies when the line's unit is the auxiliary one, differs from the main one and
    // has a positive ratio. With 12 main units to the auxiliary one, a line of 2 counts as 24; an
    // empty or unknown unit counts as the main unit.
    const bool auxiliary = !unit.isEmpty() && !aux.isEmpty() && unit.compare(aux, Qt::CaseInsensitive) == 0 &&
                           aux.compare(main, Qt::CaseInsensitive) != 0 && connec > 0;
    return auxiliary ? connec : 1.0;
}

// Four decimals are written first, so the dot keeps the trimming away from the zeros of a whole
// number: 100.0000 becomes 100 and 2.5000 becomes 2.5.
QString QuantityText(double q) { return QString::number(q, 'f', 4).remove(QRegularExpression(QStringLiteral("\\.?0+$"))); }

} // namespace

QString ReturnableOfDocumentSql(const QString& documentId, int stockKind, const QStringList& productIds)
{
    QStringList quoted;
    for (const QString& id : productIds) quoted << QuotedStr(id);
    const QString id = QuotedStr(documentId);
    const QString tillRemark = QuotedStr(QStringLiteral("退货;原单:") + documentId);
    // If the document moved 10 of a product and returns carrying the remark took back 4, ksl is 6.
    // The remark in `bz` is the link between the two, so its text here must equal the stored one
    // exactly.
    return QStringLiteral("select p.P_ID, p.P_Name, coalesce(p.P_Unit, '') as P_Unit, coalesce(p.P_A_Unit, '') as P_A_Unit, "
                          "coalesce(p.Unit_Connec, 0) as Unit_Connec, "
                          "(select coalesce(sum(abs(s.Unit_SL)), 0) from StockChange s where s.id = %1 and s.Zt = %2 and "
                          "s.P_ID = p.P_ID and s.sl > 0) - "
                          "(select coalesce(sum(abs(s.Unit_SL)), 0) from StockChange s where s.bz = %3 and s.Zt = %2 and "
                          "s.P_ID = p.P_ID and s.sl < 0) as ksl from PartBasic p where p.P_ID in (%4)")
        .arg(id)
        .arg(stockKind)
        .arg(tillRemark, quoted.isEmpty() ? QStringLiteral("''") : quoted.join(QLatin1Char(',')));
}

QString ProductBeyondReturnable(const TClientDataSet& lines, const TClientDataSet& left, const QString& documentId, QString& message)
{
    struct Taking {
        QString name;
        double quantity = 0;
    };
    std::map<QString, Taking> taking; // by the product code in lower case, in the lines' order of codes
    QStringList order;
    TClientDataSet product;
    // Locate moves the cursor, so the search runs on a copy and `left` stays as the caller passed
    // it.
    product.CopyFrom(left);
    // The unit and the name may be missing from the lines: the quantity then counts in main units
    // and the code stands in for the name.
    const int idAt = lines.FieldIndex(QStringLiteral("P_ID")), unitAt = lines.FieldIndex(QStringLiteral("T_P_Unit")),
              slAt = lines.FieldIndex(QStringLiteral("sl")), nameAt = lines.FieldIndex(QStringLiteral("P_Name"));
    TClientDataSet line;
    line.CopyFrom(lines);
    for (line.First(); !line.Eof(); line.Next()) {
        const QString id = line.Field(idAt).AsString();
        const QString key = id.toLower();
        // The map sorts by code; this list keeps the order of first appearance, which decides the
        // product reported first.
        if (!taking.count(key)) order << id;
        Taking& t = taking[key];
        t.name = nameAt >= 0 ? line.Field(nameAt).AsString() : id;
        double factor = 1.0;
        if (product.Locate(QStringLiteral("P_ID"), id, loCaseInsensitive))
            factor = MainUnitsPerLineUnit(product, unitAt >= 0 ? line.Field(unitAt).AsString() : QString());
        t.quantity += line.Field(slAt).AsFloat() * factor;
    }
    for (const QString& id : order) {
        const Taking& t = taking[id.toLower()];
        // A product that the query did not return has nothing left, so a positive quantity of it
        // is refused.
        double ksl = 0;
        QString unit;
        if (product.Locate(QStringLiteral("P_ID"), id, loCaseInsensitive)) {
            ksl = std::max(0.0, product.FieldByName(QStringLiteral("ksl")).AsFloat());
            unit = product.FieldByName(QStringLiteral("P_Unit")).AsString();
        }
        if (t.quantity > ksl + kReturnableEpsilon) {
            message = QStringLiteral("商品[%1]的退货数量超过原单[%2]可退的数量（%3%4），请修改后再保存！")
                          .arg(t.name, documentId, QuantityText(ksl), unit);
            return id;
        }
    }
    return QString();
}

bool LinesWithinReturnable(TClientDataSet& lines, const QString& documentId, int stockKind)
{
    if (documentId.isEmpty() || lines.IsEmpty()) return true;
    QStringList ids;
    TClientDataSet copy;
    copy.CopyFrom(lines);
    for (copy.First(); !copy.Eof(); copy.Next()) ids << copy.FieldByName(QStringLiteral("P_ID")).AsString();
    TClientDataSet left;
    // A failed read counts as a refusal, because without the figures the lines cannot be judged.
    if (!Select_SQL(ReturnableOfDocumentSql(documentId, stockKind, ids), left)) return false;
    QString message;
    const QString beyond = ProductBeyondReturnable(lines, left, documentId, message);
    if (beyond.isEmpty()) return true;
    InfoBox(message);
    lines.Locate(QStringLiteral("P_ID"), beyond, loCaseInsensitive);
    return false;
}
