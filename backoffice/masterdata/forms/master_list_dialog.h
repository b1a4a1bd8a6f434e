#pragma once
// TMasterListDialog: the modal list of a small master table (warehouses, payment methods, branches,
// operators): a row of buttons over the grid DBGridEh1 and a status line under it. The grid is styled
// and its layout restored when the list is created, and saved when it closes (Grid.ini, section = the
// form's name). Each button has its key; a double click on a row runs the "change" button.
#include "common/data/client_data_set.h"

#include <QDialog>
#include <QString>

#include <functional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class TDBGridEh;
class TKeyMap;

class TMasterListDialog : public QDialog {
    Q_OBJECT
public:
    ~TMasterListDialog() override;

    TClientDataSet CDS_List;  // the rows of the list
    TDBGridEh* DBGridEh1;
    QLabel* StatusLine;

    TKeyMap& Keys() const { return *keys_; }
    // Replaces the list with the rows of the query; false (and the list as it was) when it fails.
    bool Load(const QString& sql);
    bool HasCurrentRow() const { return CDS_List.Active() && !CDS_List.IsEmpty(); }
    QString CurrentText(const char* field) const;

protected:
    TMasterListDialog(const QString& formName, const QString& caption, const QString& statusText, QWidget* parent);

    // A button of the top row, pressed also by `key` (0 for none).
    QPushButton* AddButton(const QString& caption, const char* name, int key, std::function<void()> action);
    // The button a double click on a row presses.
    void SetDoubleClickButton(QPushButton* button);
    // Lays out the buttons, the grid and the status line; styles the grid and restores its layout.
    void FinishLayout(QWidget* extraTopControl = nullptr);

    void done(int result) override;

private:
    QHBoxLayout* buttons_;
    TKeyMap* keys_;
};
