#pragma once
// TF_SeTtitle "设置显示列": the column chooser. One entry per column of the grid, ticked when it shows;
// "保存" closes with OK, "退出" and Esc with cancel.
#include <QDialog>

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

class TF_SeTtitle : public QDialog {
    Q_OBJECT
public:
    explicit TF_SeTtitle(QWidget* parent = nullptr);
    ~TF_SeTtitle() override;

    void AddColumn(const QString& caption, bool visible);
    int ColumnCount() const;
    bool Checked(int index) const;
    void SetChecked(int index, bool checked);

    QGroupBox* GroupBox1;         // 设置下列要显示的列
    QListWidget* CheckListBox1;
    QLabel* Label1;               // the note, in blue
    QPushButton* Button1;         // 保存
    QPushButton* Button2;         // 退出
};

extern TF_SeTtitle* F_SeTtitle;
