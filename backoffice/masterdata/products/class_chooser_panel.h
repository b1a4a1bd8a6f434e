#pragma once
// The drop panel of a class or type box: the class tree with "确定" and "取消". Opening it selects
// the first node (in tree order) whose caption equals the box's text, or expands the first node when
// the box is empty, and gives the tree the focus. "确定", a double click or Enter in the tree takes
// the selected node into the box and its code into the owner's code, unless no node or the root is
// selected; "取消" hides the panel.
#include <QFrame>
#include <QString>

class QLineEdit;
class TKeyMap;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

class TClassChooserPanel : public QFrame {
    Q_OBJECT
public:
    // The panel floats over `dialog` below `box`; `code` receives the chosen node's code.
    TClassChooserPanel(QWidget* dialog, QLineEdit* box, QString& code);

    QTreeWidget* RzTreeView1;
    QPushButton* BitBtn1; // 确定
    QPushButton* BitBtn2; // 取消
    QVBoxLayout* Layout() const { return layout_; }

    void Open();
    // Enter in the tree takes the selected node (in the key map of the dialog that holds the panel).
    void BindKeys(TKeyMap& keys);
    // Takes the selected node; false (and nothing changes) for no node or the root.
    bool TakeSelected();

signals:
    void Chosen();

private:
    QLineEdit* box_;
    QString& code_;
    QVBoxLayout* layout_;
};

// The first node in tree order whose caption (column 0) equals text; null when there is none.
QTreeWidgetItem* FindNodeByCaption(const QTreeWidget* tree, const QString& text);
