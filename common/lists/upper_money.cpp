#include "common/lists/upper_money.h"

#include "engine/common/money.h"

#include <cmath>

namespace {

const QString kDigits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");

// Unit words by position, from −2 (fen) up; 千 and 十 as the system has always printed them.
const QString kUnits = QStringLiteral("分角元拾佰千万拾佰千亿十佰千万拾");
constexpr int kLowestPosition = -2;

// Below 10^14 yuan (positions up to 13) the amount fits the money type, which rounds it.
constexpr double kLargestAmount = 1e14;

} // namespace

QString UpperMoney(double small)
{
    const double magnitude = std::fabs(small);
    if (!std::isfinite(magnitude) || magnitude >= kLargestAmount) return QString();

    const QString formatted = QString::fromStdString(engine::Money::fromDouble(magnitude).toString(2));
    QString text;
    int position = kLowestPosition;
    for (qsizetype i = formatted.size() - 1; i >= 0; --i) {
        const QChar c = formatted.at(i);
        if (c == QLatin1Char('.')) continue;
        text.prepend(kUnits.at(position - kLowestPosition));
        text.prepend(kDigits.at(c.digitValue()));
        ++position;
    }
    text += QStringLiteral("整");
    const bool roundsToZero = formatted == QLatin1String("0.00");
    if (small < 0 && !roundsToZero) text.prepend(QStringLiteral("负"));
    return text;
}
