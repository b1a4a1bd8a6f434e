#pragma once
// The condition panel of the follow-up lists: "查询条件：" with a choice of items, and under it the page
// of conditions of the chosen item (choosing an item shows its page and queries nothing).
#include "engine/common/money.h"

#include <QWidget>

#include <optional>

#include <initializer_list>

class QComboBox;
class QLineEdit;
class QStackedWidget;

class TConditionPanel : public QWidget {
    Q_OBJECT
public:
    TConditionPanel(QWidget* parent, const char* comboName, std::initializer_list<const char*> items);

    QComboBox* Items;
    QStackedWidget* Pages;

    // A page of controls in a row; texts between them are given as labels.
    QWidget* AddPage(std::initializer_list<QWidget*> controls);
    int Current() const;
};

// A plain caption between the controls of a condition.
QWidget* ConditionText(QWidget* parent, const char* text);

// The amount in the box, or nothing (after "请输入正确的数字！", the box focused) when it holds no number,
// an empty box included: typed text never becomes part of a statement.
std::optional<engine::Money> ReadTrackedAmount(QLineEdit* box);
// The whole number of days in the box (an empty box holds 0), or nothing after the same message.
std::optional<int> ReadTrackedDays(QLineEdit* box);
