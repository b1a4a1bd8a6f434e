// The key filter of amount, price and quantity boxes, as keys typed one at a time.
#include "common/ui/numeric_key_filter.h"
#include "common/ui/ui_test_handler.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// What the box holds after typing `keys` one by one at the end (a leading '|' moves the caret home first).
QString Typed(const QString& start, const QString& keys, int decimals)
{
    QLineEdit box;
    new TNumericKeyFilter(&box, decimals);
    box.setText(start);
    for (QChar k : keys) {
        if (k == QLatin1Char('|')) { box.home(false); continue; }
        TypeText(&box, QString(k));
    }
    return box.text();
}

TEST(NumericKeyFilter, KeepsSignPointAndDecimalsInTheirPlaces)
{
    struct Case {
        const char* start;
        const char* keys;
        int decimals;
        const char* result;
    } cases[] = {
        {"", "-12.345", 2, "-12.34"},      // the third decimal is refused
        {"", "12+", 2, "12"},              // a sign after a digit
        {"", "-+1", 2, "-1"},              // a second sign
        {"12", "|-", 2, "-12"},            // a sign at the start of an unsigned text
        {"-12", "|+", 2, "-12"},
        {"1.5", ".", 2, "1.5"},            // a second point
        {"-12", "|.", 2, "-12"},           // a point in front of the sign
        {"1234", "|.", 3, "1234"},         // four digits would follow the point
        {"123", "|.", 3, ".123"},          // three may
        {"", "0.125", 3, "0.125"},
        {"", "0.1256", 3, "0.125"},
        {"", "1a2 b,3", 2, "123"},         // other characters never reach the box
        {"", "7.", 0, "7."},               // no decimal follows the point with zero decimals
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " + " + c.keys);
        EXPECT_EQ(Typed(QString::fromUtf8(c.start), QString::fromUtf8(c.keys), c.decimals), QString::fromUtf8(c.result));
    }
}

TEST(NumericKeyFilter, DigitsBeforeThePointAreFreeAndASelectionIsReplaced)
{
    QLineEdit box;
    new TNumericKeyFilter(&box, 2);
    box.setText(QStringLiteral("1.25"));
    box.setCursorPosition(1);
    TypeText(&box, QStringLiteral("9"));
    EXPECT_EQ(box.text(), QStringLiteral("19.25"));
    box.selectAll();
    TypeText(&box, QStringLiteral("-"));
    EXPECT_EQ(box.text(), QStringLiteral("-"));
}

TEST(NumericKeyFilter, LeavingAnEmptyOpeningAmountFillsItWithZero)
{
    QWidget form;
    auto* box = new QLineEdit(&form);
    new QLineEdit(&form); // somewhere for the focus to go
    new TNumericKeyFilter(box, 2, QStringLiteral("0.00"));
    form.show();
    box->setFocus();
    box->clear();
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(box, &out);
    EXPECT_EQ(box->text(), QStringLiteral("0.00"));
}

} // namespace
