#pragma once
// What the member screens read from their number boxes: the text parsed as a number, never passed on
// as typed. A box the key filter let through can still hold pasted text; such a text is refused.
#include "engine/common/money.h"

#include <optional>

class QLineEdit;
class QString;
class QWidget;

// A right-aligned box that takes only numbers with at most `decimals` decimals (TNumericKeyFilter).
QLineEdit* NewNumberBox(QWidget* parent, const char* name, int decimals, const QString& start);

// The amount in the box (at most four decimals); an empty box holds 0. Nothing for a text that is no number.
std::optional<engine::Money> MoneyIn(const QLineEdit* box);
// The whole number in the box; an empty box holds 0. Nothing for a text that is no whole number.
std::optional<int> CountIn(const QLineEdit* box);

// The same, refusing a text that is no number with "请输入正确的数字！" (系统信息) and the box focused.
bool ReadMoney(QLineEdit* box, engine::Money& out);
bool ReadCount(QLineEdit* box, int& out);
