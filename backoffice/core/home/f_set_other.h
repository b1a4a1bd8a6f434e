#pragma once
// TF_Set_Other (F_Set_Other): "其它设置", a modal dialog of buttons, each running another entry of the
// back office. Esc closes it.
#include "backoffice/core/screen_entries.h"

#include <QDialog>

class QPushButton;

class TF_Set_Other : public QDialog {
    Q_OBJECT
public:
    explicit TF_Set_Other(QWidget* parent = nullptr);
    ~TF_Set_Other() override;

    QPushButton* Button1 = nullptr;  // 修改密码
    QPushButton* Button2 = nullptr;  // 数据备份
    QPushButton* Button3 = nullptr;  // 数据恢复
    QPushButton* Button4 = nullptr;  // 本单位信息
    QPushButton* Button5 = nullptr;  // 参数设置
    QPushButton* Button6 = nullptr;  // 系统初始化
    QPushButton* Button7 = nullptr;  // 报表设计
    QPushButton* Button8 = nullptr;  // 查看日志
    QPushButton* Button9 = nullptr;  // 期初建账
    QPushButton* Button10 = nullptr; // 付款方式
    QPushButton* Button12 = nullptr; // 升级数据库

private:
    QPushButton* EntryButton(const char* name, const char* caption, TEntryId entry);
};

extern TF_Set_Other* F_Set_Other;
