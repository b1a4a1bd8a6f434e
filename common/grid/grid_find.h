#pragma once
// The find dialog of the grids (Ctrl+F in any grid): a text, the columns to look in (all or one), how
// the text must match, and case. "查找下一个" moves the grid's cursor to the next cell that matches,
// after the current row and on from the top; the dialog stays open for the next one. Nothing found
// is said in a message.
#include <QDialog>
#include <QModelIndex>
#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class TDBGridEh;

enum class TFindMatch { AnyPart, WholeField, FieldStart };

struct TGridFindOptions {
    QString text;
    int column = -1;   // a model column; -1 looks in every visible column
    TFindMatch match = TFindMatch::AnyPart;
    bool caseSensitive = false;
};

// The first cell after the row of `from` (then from the top, ending with that row itself) whose text,
// as the grid shows it, matches; columns in the order the grid shows them. Invalid when none does.
QModelIndex FindInGrid(const TDBGridEh& grid, const TGridFindOptions& options, const QModelIndex& from);

class TGridFindDialog : public QDialog {
    Q_OBJECT
public:
    explicit TGridFindDialog(TDBGridEh* grid, QWidget* parent = nullptr);

    QLineEdit* Edit1 = nullptr;        // 查找内容
    QComboBox* AdvComboBox1 = nullptr; // 查找范围: 所有列, then the visible columns
    QComboBox* AdvComboBox2 = nullptr; // 匹配方式
    QCheckBox* CheckBox1 = nullptr;    // 区分大小写
    QPushButton* Button1 = nullptr;    // 查找下一个
    QPushButton* Button2 = nullptr;    // 取消

    TGridFindOptions Options() const;
    // "查找下一个": moves the grid to the next match; false (after the message) when there is none.
    bool FindNext();

private:
    TDBGridEh* grid_;
};

// Opens the find dialog of the grid (modal, through the ui layer).
void ShowGridFind(TDBGridEh* grid);
