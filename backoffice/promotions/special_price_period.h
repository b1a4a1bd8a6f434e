#pragma once
// The validity of a special price as the price dialogs show it: three buttons for the date mode
// (no limit, a date range, weekdays) over a stack with a page for each mode. A dialog inherits it, so
// the controls keep their names on the dialog (RadioButton1, DateTimePicker1, CBox1 ...), builds it
// once, places ModeRow and Notebook1 in its own layout, and checks, shows and stores the validity
// of a price rule (Part_Money rq_zt, rq1, rq2, rq3) through it.
#include <QString>

class QCheckBox;
class QDateEdit;
class QRadioButton;
class QStackedWidget;
class QWidget;
class TClientDataSet;

class TSpecialPricePeriod {
public:
    QWidget* ModeRow;           // the three buttons in a row
    QRadioButton* RadioButton1; // 无特价期限
    QRadioButton* RadioButton2; // 该商品按日期限特价
    QRadioButton* RadioButton3; // 该商品按指定星期特价
    QStackedWidget* Notebook1;  // a page per button
    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QCheckBox* CBox1;           // 星期日; CBox2 星期一 ... CBox7 星期六 (mask positions 1..7)
    QCheckBox* CBox2;
    QCheckBox* CBox3;
    QCheckBox* CBox4;
    QCheckBox* CBox5;
    QCheckBox* CBox6;
    QCheckBox* CBox7;

    int DateMode() const;        // SpecialPriceDateMode of the buttons
    QString WeekdayMask() const; // position 1 Sunday ... 7 Saturday

protected:
    enum class Look {
        Plain,     // plain texts, rows sharing out the width, dates set with the arrows
        Annotated, // grey notes, rows packed to the left, dates picked from a calendar
    };
    TSpecialPricePeriod() = default;
    ~TSpecialPricePeriod() = default;

    // Creates the controls as children of `parent`, no limit chosen and today in both dates.
    void BuildPeriod(QWidget* parent, Look look);
    void EnablePeriod(bool on);
    // A range must not end before it starts and a weekday mode needs a day: otherwise says so, puts
    // the focus on the control to mend and returns false.
    bool CheckPeriod();
    // From and into the current record of a price rule; the mask is stored only for a weekday
    // special price, the dates in every mode.
    void ShowPeriod(const TClientDataSet& rule);
    void StorePeriod(TClientDataSet& rule, bool special) const;
};
