/*
 * Builds number entry boxes and reads them back as values. MoneyIn and CountIn keep two cases
 * apart: an empty box counts as zero, while a text that does not parse gives nullopt. Read turns
 * that nullopt into a message and a false result.
 */
#include "common/ui/number_boxes.h"

#include "common/ui/numeric_key_filter.h"
#include "common/ui/messages.h"

#include <QLineEdit>

QLineEdit* NewNumberBox(QWidget* parent, const char* name, int decimals, const QString& start)
{
    auto* box = new QLineEdit(start, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setAlignment(Qt::AlignRight);
    // The filter makes itself a child of the box and is deleted with it, so no pointer is kept
    // here.
    new TNumericKeyFilter(box, decimals);
    return box;
}

std::optional<engine::Money> MoneyIn(const QLineEdit* box)
{
    const QString text = box->text().trimmed();
    if (text.isEmpty()) return engine::Money();
    engine::Money m;
    if (!engine::Money::parse(text.toStdString(), m)) return std::nullopt;
    return m;
}

std::optional<int> CountIn(const QLineEdit* box)
{
    const QString text = box->text().trimmed();
    if (text.isEmpty()) return 0;
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok) return std::nullopt;
    return n;
}

namespace {

template <class T>
bool Read(QLineEdit* box, const std::optional<T>& value, T& out)
{
    if (value) {
        out = *value;
        return true;
    }
    // From here on `out` keeps the value the caller gave it.
    InfoBox(QStringLiteral("请输入正确的数字！"));
    box->setFocus();
    box->selectAll();
    return false;
}

} // namespace

bool ReadMoney(QLineEdit* box, engine::Money& out) { return Read(box, MoneyIn(box), out); }
bool ReadCount(QLineEdit* box, int& out) { return Read(box, CountIn(box), out); }
